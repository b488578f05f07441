#pragma once

#include <QBrush>
#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <QSizeF>
#include <QString>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

class QImage;
class QPainter;

// Small helpers every painter of the artwork shares.
namespace Art {

inline constexpr double kPi = std::numbers::pi;

// A floored remainder in [0, b): negative inputs wrap round instead of going
// negative (C++'s % and fmod keep the sign of a). Not-a-number or a b of 0
// gives 0, so no colour list is ever indexed out of range.
inline double mod(double a, double b) {
    if (!std::isfinite(a) || !std::isfinite(b) || b == 0) return 0.0;
    double r = std::fmod(a, b);
    if (r < 0) r += std::abs(b);
    return r >= std::abs(b) ? 0.0 : r;
}
inline int mod(long long a, int b) {
    if (b == 0) return 0;
    const long long r = a % b;
    return int(r < 0 ? r + std::abs(b) : r);
}

// Whether a painter has anything to draw into: finite and above zero on both
// sides. Every painter returns at once otherwise.
inline bool drawable(QSizeF size) {
    return std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() > 0 && size.height() > 0;
}
// The value, or 0 when it is not a finite number.
inline double orZero(double v) { return std::isfinite(v) ? v : 0.0; }

// 0xAARRGGBB. withAlpha also takes 0xAARRGGBB (through QColor's QRgb form,
// whose alpha it replaces anyway).
inline QColor argb(quint32 v) { return QColor::fromRgba(v); }
inline QColor withAlpha(QColor c, double a) {
    c.setAlphaF(float(std::clamp(std::isfinite(a) ? a : 0.0, 0.0, 1.0)));
    return c;
}
// Channel by channel, alpha included; t = 0 gives a.
QColor mix(const QColor& a, const QColor& b, double t);
inline QColor mix(quint32 a, quint32 b, double t) { return mix(argb(a), argb(b), t); }

// Calls each(x) for x = 0, w/n, 2w/n, ... while x <= limit. An integer index
// counts the samples, so a width of 0 or not-a-number ends the loop at once.
template <class F>
void sampleAcross(double w, int n, double limit, F&& each) {
    for (int i = 0; i <= 4 * n; ++i) {
        const double x = w * i / n;
        if (!(x <= limit)) break;
        each(x);
    }
}
// Calls each(x) for x = from, from + step, ... while x < to (at most 4000 times).
template <class F>
void stepAcross(double from, double step, double to, F&& each) {
    if (!(step > 0) || !(to > from)) return;
    const int n = int(std::min(4000.0, std::ceil((to - from) / step)));
    for (int i = 0; i < n; ++i) {
        const double x = from + step * i;
        if (!(x < to)) break;
        each(x);
    }
}

inline QPointF polar(double length, double angle) { return {length * std::cos(angle), length * std::sin(angle)}; }

// Angles here run from +x towards +y (clockwise on screen), Qt's the other
// way. Arcs of the ellipse in `box` from `start` sweeping `sweep`, radians.
void arcTo(QPainterPath& path, const QRectF& box, double start, double sweep, bool moveFirst);
QPainterPath arc(const QRectF& box, double start, double sweep);
// A closed pie through the centre.
QPainterPath pie(const QRectF& box, double start, double sweep);
// An oval `w` wide and `h` tall around `c`.
inline QRectF oval(QPointF c, double w, double h) { return {c.x() - w / 2, c.y() - h / 2, w, h}; }
inline QRectF square(QPointF c, double r) { return {c.x() - r, c.y() - r, 2 * r, 2 * r}; }

// Fills and strokes with a fresh pen or brush each, anti-aliased. On a raster
// target every shape is flattened and filled in bands of rows, which Qt's
// rasteriser draws several times faster than the shape whole.
void fillPath(QPainter& p, const QPainterPath& path, const QBrush& brush);
void fillCircle(QPainter& p, QPointF c, double r, const QBrush& brush);
void fillOval(QPainter& p, const QRectF& box, const QBrush& brush);
void fillRoundedRect(QPainter& p, const QRectF& box, double rx, double ry, const QBrush& brush);
void line(QPainter& p, QPointF a, QPointF b, const QBrush& brush, double width, bool roundCap = true);
void strokePath(QPainter& p, const QPainterPath& path, const QBrush& brush, double width, bool roundCap = true,
                bool roundJoin = false);

// A stroke of a path that never changes, drawn as strokePath draws it: its
// outline is worked out once instead of on every frame.
class KeptStroke {
public:
    KeptStroke(QPainterPath path, double width, bool roundCap = true, bool roundJoin = false);
    void paint(QPainter& p, const QBrush& brush) const;

private:
    QPainterPath m_path;
    QPen m_pen;
    QPainterPath m_outline;
};

// The standard cubic easing curves, as cubic Beziers from (0, 0) to (1, 1).
double cubicEase(double x, double x1, double y1, double x2, double y2);
inline double easeIn(double x) { return cubicEase(x, 0.42, 0, 1, 1); }
inline double easeOutBack(double x) { return cubicEase(x, 0.175, 0.885, 0.32, 1.275); }
// Rises with an overshoot until `up`, holds until `hold`, sinks over `down`
// (all on u's scale), then stays at 0.
inline double riseHoldSink(double u, double up, double hold, double down) {
    if (u < up) return easeOutBack(u / up);
    if (u < hold) return 1;
    if (u < hold + down) return 1 - easeIn((u - hold) / down);
    return 0;
}

// A pixel sprite: text rows, and a palette of one-character keys. Characters
// the palette lacks stay transparent.
struct SpriteColor {
    char key;
    QColor color;
};

// A Gaussian blur of `sigmaPx` device pixels on a premultiplied image, done as
// three box passes per axis.
void blurImage(QImage& image, double sigmaPx);

// Draws what `draw` paints, blurred by a Gaussian of `sigma` local units (a
// mask filter, which QPainter lacks). `bounds` is the drawing's extent in
// local units. The drawing is rendered white at the painter's device scale,
// blurred once and kept under `key`; each later call only tints it with
// `brush` and draws it through the current transform, so no blur runs per
// frame. A key must name one shape: callers put into it every number the
// shape depends on. A non-empty `only` (local units) limits the tint and the
// drawing to where the blurred shape lies, so that a gradient over a ring is
// not worked out over the hole inside it.
void paintBlurredMask(QPainter& p, const QString& key, const QRectF& bounds, double sigma, const QBrush& brush,
                      const std::function<void(QPainter&)>& draw, const QRegion& only = QRegion());
inline void fillBlurred(QPainter& p, const QString& key, const QPainterPath& path, double sigma,
                        const QBrush& brush) {
    paintBlurredMask(p, key, path.boundingRect(), sigma, brush, [&](QPainter& m) { m.fillPath(path, Qt::white); });
}
// Entries held by the blur cache (for tests and the benchmark).
int blurCacheSize();
void clearBlurCache();

// Draws a layer that depends only on what `key` names (callers put into it
// every input the layer reads: size, direction, a state that changes in steps)
// and on the painter's transform. It is drawn once into an image at device
// resolution over `area` (local units; the drawing must stay inside it) and
// blitted on every later call, so a frame redraws only what moves. Where the
// transform turns or shears, `draw` paints directly.
void paintCachedLayer(QPainter& p, const QString& key, const QRectF& area,
                      const std::function<void(QPainter&)>& draw);
// A layer that changes in steps (a glow breathing in steps small enough to
// leave every pixel within a level of the exact picture), kept like the
// others but only at its latest step: a frame redraws it only when `step`
// changes.
void paintSteppedLayer(QPainter& p, const QString& key, long long step, const QRectF& area,
                       const std::function<void(QPainter&)>& draw);
// The step of a breathing size, given as a factor of its rest size, in
// 1/kBreathSteps of the rest: rounded to the nearest, the scenes' glows
// move a colour by under 0.4 of a level, and a full-size glow is redrawn
// only a few times a second.
inline constexpr int kBreathSteps = 128;
inline long long breathStep(double breath) {
    return std::isfinite(breath) ? std::llround(breath * kBreathSteps) : kBreathSteps;
}
// A round glow of `stops` about `centre` whose radius breathes (`breath`
// times `rest`), drawn inside `box` in steps and redrawn only when it takes
// one.
void paintBreathingGlow(QPainter& p, const QString& key, QPointF centre, double rest, double breath,
                        const QRectF& box, const QGradientStops& stops);
// Fills `path` with `brush` as fillPath does, the brush read from an image of
// it over `area` kept like a layer: for a costly brush that stands still while
// the shape it fills moves (a fixed gradient under a swinging beam). The path
// must stay inside `area`.
void fillPathThroughCachedBrush(QPainter& p, const QString& key, const QRectF& area, const QPainterPath& path,
                                const QBrush& brush);
// The shade the banner's text sits on, over the leading 70 % of `size`:
// `color` at `edge` alpha, `middle` at 55 % of the way, none at its end. It
// stands still, so it is kept like a layer under `key`.
void paintScrim(QPainter& p, const QString& key, QSizeF size, quint32 color, double edge, double middle);
// Bytes of the layer cache (for tests and the benchmark); emptied in full
// past its budget, as a window being resized makes a new size each frame.
qint64 layerCacheBytes();
void clearLayerCache();
// Off: every layer paints directly (tests compare the two).
void setLayerCacheEnabledForTesting(bool on);
// The key of a scene's layer: its name, box and direction.
QString sceneKey(const char* name, QSizeF size, bool rtl);

// Qt splits every fill of more than about a hundred spans over its global
// thread pool and waits for the pieces, unless the painting thread is one of
// that pool's own. On a busy machine the hand-offs cost several times the
// fill. A frame drawn on a pool thread keeps all its fills there: one
// hand-off a frame instead of dozens, and the same pixels. The painting
// thread waits, so `draw` may read what it reads when painting directly (a
// widget's size, a clock's value); it must not change a widget or make a
// pixmap.
class PooledFrame {
public:
    // Draws `draw` (local units, origin at the top left) on a pool thread:
    // straight through a raster target whose origin sits on a whole device
    // pixel, else into a cleared image of `size` at the target's pixel ratio,
    // then copied to the target's origin.
    void paint(QPainter& target, QSize size, const std::function<void(QPainter&)>& draw);
    const QImage& image() const;

private:
    std::shared_ptr<QImage> m_image;
};

// Runs `paint`, which draws through `target`, on a thread of Qt's global
// pool while the calling thread waits, so none of its fills is split (see
// above); on the calling thread when it is a pool thread already, the target
// is not a raster one, or no pool thread is free.
void paintOnPoolThread(QPainter& target, const std::function<void()>& paint);
// Off, paintOnPoolThread paints where it is asked (tests compare the two).
void setPoolPaintingEnabledForTesting(bool on);

// The image a raster painter paints into, for writing or copying its pixels
// directly; nullptr for any other engine or target.
QImage* rasterImage(QPainter& p);

}  // namespace Art
