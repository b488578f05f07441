#include "theme/surfaces.h"

#include <QPainter>

#include "theme/tovira_theme.h"

void RoundCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ToviraTheme::border(), 1));
    p.setBrush(ToviraTheme::surface());
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
}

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
    p.drawRoundedRect(shape, 16, 16);
    if (isEnabled() && (isDown() || underMouse())) {
        p.setBrush(isDown() ? QColor(0, 0, 0, 48) : QColor(255, 255, 255, 36));
        p.drawRoundedRect(shape, 16, 16);
    }
    p.setOpacity(1);
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::white, 2));
        p.drawRoundedRect(shape.adjusted(3, 3, -3, -3), 13, 13);
    }
    if (text().isEmpty()) return;
    p.setPen(Qt::white);
    p.setFont(font());
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, std::max(0, width() - 24));
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, shown);
}
