#pragma once

#include <QLabel>

#include "toolkit/toolkit_export.h"

// A label of plain text that lays a wrapped text out once per width: QLabel
// lays it out again for every height-for-width question, and a layout asks
// many. The answer is kept until the text, font, margins or wrapping change.
class TOOLKIT_EXPORT PlainTextLabel : public QLabel {
    Q_OBJECT
public:
    explicit PlainTextLabel(QWidget* parent = nullptr);

    int heightForWidth(int width) const override;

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
    mutable Asked m_asked[2];
    mutable int m_next = 0;
};
