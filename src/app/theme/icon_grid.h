#pragma once

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>
#include <QRectF>
#include <functional>
#include <initializer_list>

// The drawing kit of every icon set of the app: shapes on a 24-unit grid,
// mapped onto any box, so each set only says what its icons look like.
namespace icon_grid {

QPainterPath line(std::initializer_list<QPointF> points, bool close = false);
QPainterPath ring(QPointF centre, double radius);
QPainterPath rounded(const QRectF& rect, double radius);
// The almond of an eye from edge to edge, closed.
QPainterPath eye();

// Round-capped strokes of one colour with a set default width.
class Stroker {
public:
    Stroker(QPainter& painter, const QColor& color, double width)
        : m_painter(painter), m_pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin), m_width(width) {}
    void operator()(const QPainterPath& path) { (*this)(path, m_width); }
    void operator()(const QPainterPath& path, double width) {
        m_pen.setWidthF(width);
        m_painter.strokePath(path, m_pen);
    }
    void setColor(const QColor& color) { m_pen.setColor(color); }

private:
    QPainter& m_painter;
    QPen m_pen;
    double m_width;
};

// Runs `draw` with the 24-unit grid filling the largest square of `box`,
// mirrored left to right when `mirror` is set; nothing for an empty box.
void paintOnGrid(QPainter& painter, const QRectF& box, bool mirror, const std::function<void(QPainter&)>& draw);

// A transparent `px` square at `devicePixelRatio` that `paint` fills.
QPixmap pixmap(int px, qreal devicePixelRatio, const std::function<void(QPainter&, const QRectF&)>& paint);

}  // namespace icon_grid
