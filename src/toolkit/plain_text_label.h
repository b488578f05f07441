#pragma once

#include <QLabel>
#include <optional>

#include "toolkit/toolkit_export.h"

// A label of plain text that lays a wrapped text out once per width: QLabel
// lays it out again for every height-for-width question, and a layout asks
// many. The answer is kept until the text, font, margins or wrapping change.
// Unwrapped, its size hints come from one layout of the line, where QLabel
// makes three that give the same box.
class TOOLKIT_EXPORT PlainTextLabel : public QLabel {
    Q_OBJECT
public:
    explicit PlainTextLabel(QWidget* parent = nullptr);

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* e) override;

private:
    struct Asked {
        int width = -1;
        int height = 0;
        QString text;
        QMargins margins;
        int margin = 0;
        int indent = 0;
        bool wrap = false;
        Qt::Alignment alignment;
    };
    bool stillHolds(const Asked& a, int width) const;
    // The box of the one line, where QLabel's would be the same: no wrapping,
    // no frame, picture, buddy or selectable text.
    std::optional<QSize> lineSize() const;
    mutable Asked m_asked[2];
    mutable int m_next = 0;
    mutable Asked m_line;
    mutable QSize m_lineMinimum;
    mutable QSize m_lineSize;
};
