#pragma once

#include <QScrollArea>

namespace gift_detail {

// The chips' row: scrolls sideways when the chips are wider than the page.
class ChipStrip : public QScrollArea {
public:
    explicit ChipStrip(QWidget* strip, QWidget* parent = nullptr) : QScrollArea(parent) {
        setObjectName(QStringLiteral("gift_chips"));
        setFrameShape(QFrame::NoFrame);
        setWidget(strip);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFocusPolicy(Qt::NoFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        viewport()->setAutoFillBackground(false);
        strip->setAutoFillBackground(false);
    }
    QSize sizeHint() const override { return {200, widget()->sizeHint().height() + 4}; }
    QSize minimumSizeHint() const override { return sizeHint(); }
};

}  // namespace gift_detail
