#include "theme/icon_grid.h"

#include <algorithm>
#include <cmath>

namespace icon_grid {

QPainterPath line(std::initializer_list<QPointF> points, bool close) {
    QPainterPath p;
    bool first = true;
    for (const QPointF& pt : points) {
        if (first) p.moveTo(pt);
        else p.lineTo(pt);
        first = false;
    }
    if (close) p.closeSubpath();
    return p;
}

QPainterPath ring(QPointF centre, double radius) {
    QPainterPath p;
    p.addEllipse(centre, radius, radius);
    return p;
}

QPainterPath rounded(const QRectF& rect, double radius) {
    QPainterPath p;
    p.addRoundedRect(rect, radius, radius);
    return p;
}

QPainterPath eye() {
    QPainterPath p;
    p.moveTo(2.5, 12);
    p.quadTo(12, 2.5, 21.5, 12);
    p.quadTo(12, 21.5, 2.5, 12);
    p.closeSubpath();
    return p;
}

void paintOnGrid(QPainter& painter, const QRectF& box, bool mirror, const std::function<void(QPainter&)>& draw) {
    const double side = std::min(box.width(), box.height());
    if (!(side > 0)) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.center());
    const double s = side / 24.0;
    painter.scale(mirror ? -s : s, s);
    painter.translate(-12, -12);
    draw(painter);
    painter.restore();
}

QPixmap pixmap(int px, qreal devicePixelRatio, const std::function<void(QPainter&, const QRectF&)>& paint) {
    const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const int side = int(std::ceil(px * dpr));
    QPixmap pm(side, side);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paint(p, QRectF(0, 0, px, px));
    return pm;
}

}  // namespace icon_grid
