#include "art/pharaoh_art.h"

#include <QPainter>
#include <QPainterPath>

void paintEyeOfHorus(QPainter& canvas, QPointF centre, const QColor& color, double width) {
    QPainter& p = canvas;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(centre);
    p.scale(width, width);

    QPen pen(color, 0.085, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setBrush(Qt::NoBrush);

    QPainterPath brow;
    brow.moveTo(-0.44, -0.31);
    brow.quadTo(0, -0.47, 0.5, -0.33);
    p.strokePath(brow, pen);

    pen.setWidthF(0.07);
    QPainterPath eye;
    eye.moveTo(-0.44, -0.03);
    eye.quadTo(-0.06, -0.33, 0.3, -0.07);
    eye.lineTo(0.56, -0.07);
    eye.moveTo(-0.44, -0.03);
    eye.quadTo(-0.06, 0.17, 0.3, -0.07);
    p.strokePath(eye, pen);

    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(-0.07, -0.075), 0.105, 0.105);

    QPainterPath tear;
    tear.moveTo(-0.12, 0.11);
    tear.lineTo(-0.15, 0.44);
    p.strokePath(tear, pen);

    QPainterPath spiral;
    spiral.moveTo(0.06, 0.11);
    spiral.cubicTo(0.12, 0.36, 0.3, 0.46, 0.38, 0.34);
    spiral.cubicTo(0.43, 0.26, 0.34, 0.2, 0.29, 0.27);
    p.strokePath(spiral, pen);
    p.restore();
}
