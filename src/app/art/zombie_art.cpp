#include "art/zombie_art.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {

QColor withAlpha(QColor c, double a) {
    c.setAlphaF(float(a));
    return c;
}

// A circle as a fully rounded square: it winds like the rounded rectangles,
// so the non-zero fill unites it with them instead of cutting a hole.
void addCircle(QPainterPath& path, QPointF c, double r) {
    path.addRoundedRect(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), r, r);
}

}  // namespace

void paintSlime(QPainter& canvas, const QList<SlimeDrip>& drips, double thickness, double dripWidth, double left,
                double right, double top) {
    QPainter& p = canvas;
    const double a = thickness;
    const double b = dripWidth > 0 ? dripWidth : 0.6 * a;
    double longest = 0;
    for (int i = 0; i < drips.size(); ++i) longest = i == 0 ? drips[i].length : std::max(longest, drips[i].length);
    const double g = top + a;

    QPainterPath slime;
    slime.setFillRule(Qt::WindingFill);
    slime.addRoundedRect(QRectF(QPointF(left, top), QPointF(right, g)), a / 2, a / 2);
    for (const SlimeDrip& d : drips) {
        slime.addRoundedRect(QRectF(QPointF(d.x - b / 2, top + 0.4 * a), QPointF(d.x + b / 2, g + d.length)),
                             b / 2, b / 2);
        addCircle(slime, QPointF(d.x, g + d.length), 0.68 * b);
    }

    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(QPointF(left, top), QPointF(left, g + longest + b));
    fill.setColorAt(0.0, QColor(0xD9F99D));
    fill.setColorAt(0.4, QColor(0x84CC16));
    fill.setColorAt(1.0, QColor(0x4D7C0F));
    p.fillPath(slime, fill);

    QPen streak(withAlpha(Qt::white, 0.55), std::max(0.6, 0.2 * a));
    streak.setCapStyle(Qt::RoundCap);
    p.setPen(streak);
    p.drawLine(QPointF(left + a, top + 0.32 * a), QPointF(left + 0.3 * (right - left), top + 0.32 * a));

    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(Qt::white, 0.65));
    for (const SlimeDrip& d : drips)
        p.drawEllipse(QPointF(d.x - 0.22 * b, g + d.length - 0.2 * b), 0.17 * b, 0.17 * b);
    p.restore();
}
