#pragma once

#include <QPainter>
#include <QWidget>

#include "modes/views/new_year_countdown_model.h"
#include "modes/views/new_year_painters.h"
#include "toolkit/frame_ticker.h"

namespace countdown_detail {

// The ring and the second, redrawn only when the second changes and while
// it pops in.
class Dial : public QWidget {
public:
    Dial(NewYearCountdownModel* model, QWidget* parent) : QWidget(parent), m_model(model) {
        setObjectName(QStringLiteral("ny_cd_dial"));
        setFixedSize(250, 250);
        setLayoutDirection(Qt::LeftToRight);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        RingPainter(m_model->fraction()).paint(p, QSizeF(size()));
        if (m_model->second() > 0)
            paintCountdownNumber(p, QRectF(rect()), m_model->second(), m_model->pop()->value());
    }

private:
    NewYearCountdownModel* m_model;
};

}  // namespace countdown_detail
