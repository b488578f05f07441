#include "toolkit/segmented_control.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <algorithm>
#include <cmath>

#include "toolkit/style.h"

namespace {
constexpr int kHeight = 40;
constexpr int kPadding = 12;
// What a label may take of the padding before it is cut: "Otomatik" was cut
// to "Otoma…" in a segment with room for it.
constexpr int kTightPadding = 4;
constexpr int kGap = 8;
}  // namespace

SegmentedControl::SegmentedControl(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void SegmentedControl::setSegments(std::vector<Segment> segments) {
    const QString keep = currentValue();
    m_segments = std::move(segments);
    int next = m_segments.empty() ? -1 : 0;
    for (int i = 0; i < count(); ++i)
        if (!keep.isNull() && m_segments[size_t(i)].value == keep) next = i;
    const bool changed = next != m_current;
    m_current = next;
    m_pressed = -1;
    updateGeometry();
    update();
    if (changed) Q_EMIT currentChanged(m_current);
}

QString SegmentedControl::currentValue() const {
    return m_current >= 0 && m_current < count() ? m_segments[size_t(m_current)].value : QString();
}

void SegmentedControl::setCurrentIndex(int index) {
    if (index < 0 || index >= count() || index == m_current) return;
    m_current = index;
    update();
    Q_EMIT currentChanged(index);
}

void SegmentedControl::setCurrentValue(const QString& value) {
    for (int i = 0; i < count(); ++i)
        if (m_segments[size_t(i)].value == value) {
            setCurrentIndex(i);
            return;
        }
}

void SegmentedControl::setIconSize(int px) {
    m_iconSize = std::max(0, px);
    updateGeometry();
    update();
}

QRect SegmentedControl::segmentRect(int index) const {
    if (index < 0 || index >= count()) return {};
    // Equal shares of the width; the last takes the rounding remainder.
    const int n = count();
    const int x0 = index * width() / n;
    const int x1 = (index + 1) * width() / n;
    const QRect logical(x0, 0, x1 - x0, height());
    return QStyle::visualRect(layoutDirection(), rect(), logical);
}

int SegmentedControl::segmentAt(const QPoint& pos) const {
    for (int i = 0; i < count(); ++i)
        if (segmentRect(i).contains(pos)) return i;
    return -1;
}

QSize SegmentedControl::sizeHint() const {
    const QFontMetricsF fm(font());
    int widest = 0;
    for (const auto& s : m_segments) {
        int w = int(std::ceil(fm.horizontalAdvance(s.label))) + 2;
        if (!s.icon.isNull()) w += m_iconSize + kGap;
        widest = std::max(widest, w);
    }
    return {std::max(1, count()) * (widest + 2 * kPadding), std::max(kHeight, int(std::ceil(fm.height())) + 16)};
}

QSize SegmentedControl::minimumSizeHint() const {
    return {std::max(1, count()) * (2 * kPadding + m_iconSize), sizeHint().height()};
}

void SegmentedControl::choose(int index) {
    if (index < 0 || index >= count() || index == m_current) return;
    setCurrentIndex(index);
    Q_EMIT activated(index);
}

void SegmentedControl::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    m_pressed = segmentAt(e->position().toPoint());
    update();
}

void SegmentedControl::mouseMoveEvent(QMouseEvent* e) {
    update();
    QWidget::mouseMoveEvent(e);
}

void SegmentedControl::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    const int at = segmentAt(e->position().toPoint());
    if (at >= 0 && at == m_pressed) choose(at);
    m_pressed = -1;
    update();
}

void SegmentedControl::keyPressEvent(QKeyEvent* e) {
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    switch (e->key()) {
    case Qt::Key_Left:
        choose(m_current + (rtl ? 1 : -1));
        break;
    case Qt::Key_Right:
        choose(m_current + (rtl ? -1 : 1));
        break;
    case Qt::Key_Home:
        choose(0);
        break;
    case Qt::Key_End:
        choose(count() - 1);
        break;
    default:
        QWidget::keyPressEvent(e);
        return;
    }
}

void SegmentedControl::changeEvent(QEvent* e) {
    if (e->type() == QEvent::LayoutDirectionChange || e->type() == QEvent::FontChange) {
        updateGeometry();
        update();
    }
    QWidget::changeEvent(e);
}

void SegmentedControl::paintEvent(QPaintEvent*) {
    const Toolkit::Style& st = Toolkit::style();
    const QPalette& pal = palette();
    const QColor accent = st.accentFor(pal);
    QColor outline = st.segmentOutline;
    if (!outline.isValid()) {
        outline = accent;
        outline.setAlphaF(0.25f);
    }
    QColor fill = accent;
    fill.setAlphaF(0.16f);

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) p.setOpacity(0.38);
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal r = outer.height() / 2;
    QPainterPath shape;
    shape.addRoundedRect(outer, r, r);

    // The segment under the mouse, or the one held down, takes a light fill.
    const int hovered = isEnabled() && underMouse() ? segmentAt(mapFromGlobal(QCursor::pos())) : -1;
    const int lit = m_pressed >= 0 ? m_pressed : hovered;
    p.save();
    p.setClipPath(shape);
    if (m_current >= 0) p.fillRect(segmentRect(m_current), fill);
    if (lit >= 0) {
        QColor layer = pal.color(QPalette::WindowText);
        layer.setAlphaF(m_pressed >= 0 ? 0.16f : 0.08f);
        p.fillRect(segmentRect(lit), layer);
    }
    p.restore();
    p.setPen(QPen(outline, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    for (int i = 1; i < count(); ++i) {
        const QRect seg = segmentRect(i);
        // The divider sits on the segment's leading edge.
        const qreal x = layoutDirection() == Qt::RightToLeft ? seg.right() + 1 : seg.left();
        p.drawLine(QPointF(x, outer.top()), QPointF(x, outer.bottom()));
    }

    const QFontMetrics fm(font());
    p.setLayoutDirection(layoutDirection());
    for (int i = 0; i < count(); ++i) {
        const Segment& s = m_segments[size_t(i)];
        const QRect seg = segmentRect(i).adjusted(kTightPadding, 0, -kTightPadding, 0);
        const bool hasIcon = !s.icon.isNull() && m_iconSize > 0;
        const int iconSpace = hasIcon ? m_iconSize + kGap : 0;
        const QString text = fm.elidedText(s.label, Qt::ElideRight, std::max(0, seg.width() - iconSpace));
        const int contentW = iconSpace + fm.horizontalAdvance(text);
        // Icon before the label in reading order, the pair centred.
        QRect content(0, seg.top(), contentW, seg.height());
        content.moveLeft(seg.left() + std::max(0, (seg.width() - contentW) / 2));
        QRect iconRect(content.left(), seg.center().y() - m_iconSize / 2, m_iconSize, m_iconSize);
        QRect textRect(content.left() + iconSpace, seg.top(), contentW - iconSpace, seg.height());
        if (layoutDirection() == Qt::RightToLeft) {
            iconRect.moveRight(content.right());
            textRect.moveRight(content.right() - iconSpace);
        }
        if (hasIcon) s.icon.paint(&p, iconRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        p.setPen(pal.color(QPalette::WindowText));
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignHCenter | Qt::TextSingleLine, text);
    }

    if (hasFocus() && m_current >= 0) {
        p.setPen(QPen(st.focusRingFor(pal), 2));
        p.setBrush(Qt::NoBrush);
        p.setClipPath(shape);
        p.drawRect(QRectF(segmentRect(m_current)).adjusted(1, 1, -1, -1));
    }
}
