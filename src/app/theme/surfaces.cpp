#include "theme/surfaces.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "theme/glyphs.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"

void RoundCard::paint(QWidget* on, double radius) { paint(on, radius, Look()); }

void RoundCard::paint(QWidget* on, double radius, const Look& look) {
    QPainter p(on);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(look.opacity);
    const double w = look.borderWidth;
    p.setPen(QPen(look.border.value_or(ToviraTheme::border()), w));
    p.setBrush(look.fill.value_or(ToviraTheme::surface()));
    p.drawRoundedRect(QRectF(on->rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2), radius, radius);
}

void RoundCard::paintEvent(QPaintEvent*) { paint(this, m_radius, m_look); }

void Divider::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), ToviraTheme::border()); }

GradientButton::GradientButton(QWidget* parent) : GradientButton(QString(), parent) {}

GradientButton::GradientButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    // Hover is painted, so entering and leaving must repaint.
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
}

void GradientButton::setFill(const QColor& fill) {
    m_fill = fill;
    update();
}

void GradientButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    if (!isEnabled()) p.setOpacity(0.6);
    if (m_fill.isValid()) p.setBrush(m_fill);
    else p.setBrush(ToviraTheme::brandGradient(shape));
    p.drawRoundedRect(shape, Theme::radius(Radius::Card), Theme::radius(Radius::Card));
    if (isEnabled() && (isDown() || underMouse())) {
        p.setBrush(isDown() ? QColor(0, 0, 0, 48) : QColor(255, 255, 255, 36));
        p.drawRoundedRect(shape, Theme::radius(Radius::Card), Theme::radius(Radius::Card));
    }
    p.setOpacity(1);
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::white, 2));
        p.drawRoundedRect(shape.adjusted(3, 3, -3, -3), Theme::radius(Radius::Edge), Theme::radius(Radius::Edge));
    }
    if (text().isEmpty()) return;
    p.setPen(Qt::white);
    p.setFont(font());
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, std::max(0, width() - 24));
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, shown);
}

RowButton::RowButton(QWidget* parent) : QPushButton(parent) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(48);
}

void RowButton::setChevron(bool on) {
    m_chevron = on;
    updateGeometry();
    update();
}

void RowButton::setFill(const QColor& fill) {
    m_fill = fill;
    update();
}

QSize RowButton::sizeHint() const {
    const QFontMetrics fm(font());
    const int iconW = icon().isNull() ? 0 : iconSize().width() + 12;
    return {14 + iconW + fm.horizontalAdvance(text()) + (m_chevron ? 30 : 0) + 14,
            std::max(minimumHeight(), fm.height() + 16)};
}

QSize RowButton::minimumSizeHint() const { return {80, sizeHint().height()}; }

void RowButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) p.setOpacity(0.5);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, Theme::radius(Radius::Tile), Theme::radius(Radius::Tile));
    if (m_fill.isValid()) p.fillPath(shape, m_fill);
    if (isEnabled() && (isDown() || underMouse())) {
        QColor veil = ToviraTheme::ink();
        veil.setAlphaF(isDown() ? 0.10f : 0.05f);
        p.fillPath(shape, veil);
    }
    if (hasFocus()) {
        QPainterPath ring;
        ring.addRoundedRect(box.adjusted(1.5, 1.5, -1.5, -1.5), 12.5, 12.5);
        p.strokePath(ring, QPen(ToviraTheme::focusRing(), 2));
    }
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int w = width(), h = height();
    int start = 14, end = w - 14;
    if (!icon().isNull()) {
        const QSize is = iconSize();
        const QRect at(rtl ? end - is.width() : start, (h - is.height()) / 2, is.width(), is.height());
        icon().paint(&p, at, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        if (rtl) end -= is.width() + 12;
        else start += is.width() + 12;
    }
    if (m_chevron) {
        const QRectF at(rtl ? 14 : w - 14 - 18, (h - 18) / 2.0, 18, 18);
        paintGlyph(p, Glyph::Forward, at, ToviraTheme::muted(), rtl);
        if (rtl) start += 18 + 12;
        else end -= 18 + 12;
    }
    p.setFont(font());
    // A row kept left to right (a phone number) lays its text out so too.
    p.setLayoutDirection(layoutDirection());
    p.setPen(palette().color(QPalette::ButtonText));
    const QRect textBox(start, 0, std::max(0, end - start), h);
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, textBox.width());
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft), shown);
}
