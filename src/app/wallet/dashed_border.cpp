#include "wallet/dashed_border.h"

#include <QPainter>
#include <QPainterPath>

DashedBorder::DashedBorder(const QColor& colour, QWidget* parent) : QWidget(parent), m_colour(colour) {
    setObjectName(QStringLiteral("dashed_border"));
}

void DashedBorder::setColour(const QColor& colour) {
    if (colour == m_colour) return;
    m_colour = colour;
    update();
}

void DashedBorder::paint(QPainter& p, const QSizeF& size, const QColor& colour) {
    if (size.isEmpty()) return;
    const qreal w = size.width(), h = size.height();
    const qreal r = std::min({kRadius, w / 2, h / 2});
    QPainterPath path(QPointF(r, 0));
    path.lineTo(w - r, 0);
    path.arcTo(QRectF(w - 2 * r, 0, 2 * r, 2 * r), 90, -90);
    path.lineTo(w, h - r);
    path.arcTo(QRectF(w - 2 * r, h - 2 * r, 2 * r, 2 * r), 0, -90);
    path.lineTo(r, h);
    path.arcTo(QRectF(0, h - 2 * r, 2 * r, 2 * r), 270, -90);
    path.lineTo(0, r);
    path.arcTo(QRectF(0, 0, 2 * r, 2 * r), 180, -90);
    // Qt counts a dash pattern in pen widths.
    QPen pen(colour, kStroke, Qt::CustomDashLine, Qt::FlatCap);
    pen.setDashPattern({kDash / kStroke, kGap / kStroke});
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.restore();
}

void DashedBorder::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint(p, size(), m_colour);
}
