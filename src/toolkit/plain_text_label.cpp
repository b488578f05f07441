#include "toolkit/plain_text_label.h"

#include <QEvent>
#include <QStyle>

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
        e->type() == QEvent::LayoutDirectionChange) {
        for (Asked& a : m_asked) a.width = -1;
        m_line.width = -1;
    }
    QLabel::changeEvent(e);
}

// QLabel's own sum: the text's box, its margin on each side, an indent on the
// side it is aligned to, the contents margins, at least the minimum size.
std::optional<QSize> PlainTextLabel::lineSize() const {
    constexpr Qt::TextInteractionFlags kSelectable =
        Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable;
    if (wordWrap() || textFormat() != Qt::PlainText || text().isEmpty() || frameWidth() > 0 || buddy() ||
        !pixmap().isNull() || !picture().isNull() || movie() || (textInteractionFlags() & kSelectable))
        return std::nullopt;
    ensurePolished();
    // Kept under width 0 (-1 drops it), with the minimum size, the one more
    // thing the sum reads.
    if (m_lineMinimum == minimumSize() && stillHolds(m_line, 0)) return m_lineSize;
    const QMargins cm = contentsMargins();
    int hextra = 2 * margin();
    int vextra = hextra;
    const auto align =
        int(QStyle::visualAlignment(text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight, alignment()));
    if (indent() > 0) {
        if (align & (Qt::AlignLeft | Qt::AlignRight)) hextra += indent();
        if (align & (Qt::AlignTop | Qt::AlignBottom)) vextra += indent();
    }
    const int flags = align & ~(Qt::AlignVCenter | Qt::AlignHCenter);
    const int w = 2000 - (hextra + cm.left() + cm.right());
    const QRect box = fontMetrics().boundingRect(0, 0, w, 2000, flags, text());
    m_lineSize = (QSize(box.width() + hextra, box.height() + vextra) +
                  QSize(cm.left() + cm.right(), cm.top() + cm.bottom()))
                     .expandedTo(minimumSize());
    m_line = {0, 0, text(), cm, margin(), indent(), false, alignment()};
    m_lineMinimum = minimumSize();
    return m_lineSize;
}

QSize PlainTextLabel::sizeHint() const {
    if (const std::optional<QSize> s = lineSize()) return *s;
    return QLabel::sizeHint();
}

QSize PlainTextLabel::minimumSizeHint() const {
    if (const std::optional<QSize> s = lineSize()) return *s;
    return QLabel::minimumSizeHint();
}
