#include "toolkit/chip.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <cmath>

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
    if (isDown()) bg = bg.darker(110);
    p.setPen(selected ? Qt::NoPen : QPen(st.outlineFor(pal), 1));
    p.setBrush(bg);
    p.drawRoundedRect(r, rad, rad);

    const QColor fg = selected ? st.onAccentFor(pal) : pal.color(QPalette::ButtonText);
    const QRect inner = rect().adjusted(kPadX, 0, -kPadX, 0);
    QRect textRect = inner;
    if (!icon().isNull()) {
        const QRect logicalIcon(inner.left(), inner.center().y() - kIcon / 2, kIcon, kIcon);
        icon().paint(&p, QStyle::visualRect(layoutDirection(), inner, logicalIcon));
        textRect = QStyle::visualRect(layoutDirection(), inner, inner.adjusted(kIcon + kGap, 0, 0, 0));
    }
    p.setPen(fg);
    p.setLayoutDirection(layoutDirection());
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width());
    p.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, shown);

    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(st.accentFor(pal), 2));
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), rad - 1, rad - 1);
    }
}
