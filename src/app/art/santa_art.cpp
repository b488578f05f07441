#include "art/santa_art.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <numbers>

namespace {

QColor withAlpha(QColor c, double a) {
    c.setAlphaF(float(a));
    return c;
}

}  // namespace

void paintSantaHat(QPainter& canvas, QPointF position, double scale, double rotation) {
    QPainter& p = canvas;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.translate(position);
    p.rotate(rotation * 180.0 / std::numbers::pi);
    p.scale(scale, scale);

    QPainterPath cone;
    cone.moveTo(-0.44, -0.06);
    cone.cubicTo(-0.4, -0.52, -0.05, -0.9, 0.3, -0.86);
    cone.cubicTo(0.5, -0.84, 0.66, -0.64, 0.62, -0.42);
    cone.quadTo(0.48, -0.56, 0.36, -0.58);
    cone.cubicTo(0.4, -0.42, 0.46, -0.24, 0.44, -0.06);
    cone.closeSubpath();
    QLinearGradient red(QPointF(-0.5, -0.9), QPointF(0.7, 0));
    red.setColorAt(0.0, QColor(0xF43F5E));
    red.setColorAt(0.5, QColor(0xE11D48));
    red.setColorAt(1.0, QColor(0xBE123C));
    p.fillPath(cone, red);

    QPainterPath highlight;
    highlight.moveTo(-0.33, -0.1);
    highlight.cubicTo(-0.29, -0.46, -0.04, -0.76, 0.22, -0.8);
    highlight.cubicTo(0, -0.7, -0.17, -0.44, -0.21, -0.1);
    highlight.closeSubpath();
    p.fillPath(highlight, withAlpha(Qt::white, 0.16));

    QPainterPath fold;
    fold.moveTo(0.36, -0.58);
    fold.quadTo(0.48, -0.56, 0.62, -0.42);
    fold.quadTo(0.5, -0.5, 0.4, -0.48);
    fold.closeSubpath();
    p.fillPath(fold, withAlpha(QColor(0x881337), 0.35));

    QPainterPath brim;
    brim.addRoundedRect(QRectF(QPointF(-0.5, -0.13), QPointF(0.5, 0.15)), 0.14, 0.14);
    p.fillPath(brim, Qt::white);
    p.save();
    p.setClipPath(brim);
    p.fillRect(QRectF(QPointF(-0.5, 0.05), QPointF(0.5, 0.15)), withAlpha(QColor(0xE2E8F0), 0.85));
    p.restore();

    p.setBrush(QColor(0xE2E8F0));
    p.drawEllipse(QPointF(0.655, -0.37), 0.135, 0.135);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(0.64, -0.385), 0.12, 0.12);
    p.restore();
}
