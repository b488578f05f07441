#include "toolkit/chip.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <cmath>

#include "toolkit/control_style.h"
#include "toolkit/style.h"

namespace {
constexpr int kHeight = 32;
constexpr int kPadX = 12;
constexpr int kIcon = 18;
constexpr int kGap = 6;
}  // namespace

Chip::Chip(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize Chip::sizeHint() const {
    // Fractional advances: rounding down would make the label elide itself.
    const QFontMetricsF fm(font());
    int w = 2 * kPadX + int(std::ceil(fm.horizontalAdvance(text()))) + 2;
    if (!icon().isNull()) w += kIcon + kGap;
    return {w, std::max(kHeight, int(std::ceil(fm.height())) + 12)};
}

void Chip::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange || e->type() == QEvent::LayoutDirectionChange) updateGeometry();
    QAbstractButton::changeEvent(e);
}

void Chip::paintEvent(QPaintEvent*) {
    const Toolkit::Style& st = Toolkit::style();
    const QPalette& pal = palette();
    const bool selected = isCheckable() && isChecked();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) p.setOpacity(0.38);

    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal rad = r.height() / 2;
    QColor bg = selected ? st.accentFor(pal)
                         : (st.chipBackground.isValid() ? st.chipBackground : pal.color(QPalette::Button));
    const QColor fgBase = selected ? st.onAccentFor(pal) : pal.color(QPalette::ButtonText);
    // Hover and press lay the label's colour over the fill.
    if (isEnabled() && isDown()) bg = Toolkit::blend(bg, fgBase, 0.2);
    else if (isEnabled() && underMouse()) bg = Toolkit::blend(bg, fgBase, 0.1);
    p.setPen(selected ? Qt::NoPen : QPen(underMouse() && isEnabled() ? fgBase : st.outlineFor(pal), 1));
    p.setBrush(bg);
    p.drawRoundedRect(r, rad, rad);

    const QColor fg = fgBase;
    const QRect inner = rect().adjusted(kPadX, 0, -kPadX, 0);
    QRect textRect = inner;
    if (!icon().isNull()) {
        const QRect logicalIcon(inner.left(), inner.center().y() - kIcon / 2, kIcon, kIcon);
        // A checked chip takes the icon's On pixmap, drawn for its fill.
        icon().paint(&p, QStyle::visualRect(layoutDirection(), inner, logicalIcon), Qt::AlignCenter,
                     isEnabled() ? QIcon::Normal : QIcon::Disabled, selected ? QIcon::On : QIcon::Off);
        textRect = QStyle::visualRect(layoutDirection(), inner, inner.adjusted(kIcon + kGap, 0, 0, 0));
    }
    p.setPen(fg);
    p.setLayoutDirection(layoutDirection());
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width());
    p.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, shown);

    if (hasFocus()) {
        // Inside the shape, in a colour that reads on the fill.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(selected ? st.onAccentFor(pal) : st.focusRingFor(pal), 2));
        p.drawRoundedRect(r.adjusted(2, 2, -2, -2), rad - 2, rad - 2);
    }
}
