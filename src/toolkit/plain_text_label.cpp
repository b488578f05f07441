#include "toolkit/plain_text_label.h"

#include <QEvent>

PlainTextLabel::PlainTextLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

bool PlainTextLabel::stillHolds(const Asked& a, int width) const {
    return a.width == width && a.wrap == wordWrap() && a.margin == margin() && a.indent == indent() &&
           a.alignment == alignment() && a.margins == contentsMargins() && a.text == text();
}

// Two widths are kept: a layout often asks for the one it has and the one it
// is about to give.
int PlainTextLabel::heightForWidth(int width) const {
    for (const Asked& a : m_asked)
        if (stillHolds(a, width)) return a.height;
    Asked& a = m_asked[m_next];
    m_next = 1 - m_next;
    a = {width,      QLabel::heightForWidth(width), text(), contentsMargins(), margin(), indent(), wordWrap(),
         alignment()};
    return a.height;
}

void PlainTextLabel::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange ||
        e->type() == QEvent::LayoutDirectionChange)
        for (Asked& a : m_asked) a.width = -1;
    QLabel::changeEvent(e);
}
