#include "art/art_canvas.h"

#include <QConicalGradient>
#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPathStroker>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Art {

QColor mix(const QColor& a, const QColor& b, double t) {
    if (!std::isfinite(t)) t = 0;
    auto lerp = [t](float x, float y) { return float(std::clamp(x + (y - x) * t, 0.0, 1.0)); };
    QColor out;
    out.setRgbF(lerp(a.redF(), b.redF()), lerp(a.greenF(), b.greenF()), lerp(a.blueF(), b.blueF()),
                lerp(a.alphaF(), b.alphaF()));
    return out;
}

namespace {
double degrees(double radians) { return radians * 180.0 / kPi; }
}  // namespace

void arcTo(QPainterPath& path, const QRectF& box, double start, double sweep, bool moveFirst) {
    if (moveFirst) path.arcMoveTo(box, -degrees(start));
    path.arcTo(box, -degrees(start), -degrees(sweep));
}

QPainterPath arc(const QRectF& box, double start, double sweep) {
    QPainterPath path;
    arcTo(path, box, start, sweep, true);
    return path;
}

QPainterPath pie(const QRectF& box, double start, double sweep) {
    QPainterPath path;
    path.moveTo(box.center());
    arcTo(path, box, start, sweep, false);
    path.closeSubpath();
    return path;
}

namespace {

// Qt's anti-aliasing rasteriser works in bands of a few dozen rows and walks
// every edge of a shape again for each band, and it splits curves finely:
// a tall shape or a curved one costs many times its area. A shape flattened
// to chords here and filled a band at a time gets the same coverage.
constexpr double kChordTolerance = 0.05;  // device pixels
constexpr int kBandRows = 32;
constexpr int kMaxChords = 256;

using Contour = std::vector<QPointF>;
using Contours = std::vector<Contour>;

bool onRaster(const QPainter& p) {
    const QPaintEngine* engine = p.paintEngine();
    return engine && engine->type() == QPaintEngine::Raster;
}

// Whether a fill can go through chords and bands: an anti-aliased raster
// target, a brush that does not depend on the shape's own box.
bool bandable(const QPainter& p, const QBrush& brush) {
    if (!onRaster(p) || !p.testRenderHint(QPainter::Antialiasing)) return false;
    if (p.viewTransformEnabled() || !p.device()) return false;
    if (p.brushOrigin() != QPointF(0, 0)) return false;
    const QGradient* g = brush.gradient();
    return !g || g->coordinateMode() == QGradient::LogicalMode;
}

QTransform deviceTransform(const QPainter& p) {
    const double dpr = p.device()->devicePixelRatioF();
    return p.worldTransform() * QTransform::fromScale(dpr, dpr);
}

void flatten(const QPainterPath& path, const QTransform& m, Contours& out) {
    QPointF last;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        if (e.isMoveTo()) {
            last = m.map(QPointF(e));
            out.push_back({last});
        } else if (e.isLineTo()) {
            last = m.map(QPointF(e));
            if (out.empty()) out.push_back({});
            out.back().push_back(last);
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            const QPointF p0 = last, p1 = m.map(QPointF(e)), p2 = m.map(QPointF(path.elementAt(i + 1))),
                          p3 = m.map(QPointF(path.elementAt(i + 2)));
            i += 2;
            // Chords of a cubic cut into n equal steps stray from it by at most
            // 3/4 of its largest second difference over n squared.
            const QPointF d1 = p0 - 2 * p1 + p2, d2 = p1 - 2 * p2 + p3;
            const double bend = std::max(std::hypot(d1.x(), d1.y()), std::hypot(d2.x(), d2.y()));
            const double steps = std::ceil(std::sqrt(0.75 * bend / kChordTolerance));
            // Clamped before it becomes an int: a huge bend would overflow it.
            const int n = std::isfinite(steps) ? int(std::clamp(steps, 1.0, double(kMaxChords))) : 1;
            if (out.empty()) out.push_back({p0});
            for (int k = 1; k <= n; ++k) {
                const double t = double(k) / n, u = 1 - t;
                out.back().push_back(u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3);
            }
            last = p3;
        }
    }
}

// Chords for a whole turn of a circle of `r` units drawn through `m`.
int chordsForTurn(double r, const QTransform& m) {
    // The largest stretch of the transform bounds the radius on the device.
    const double a = m.m11(), b = m.m12(), c = m.m21(), d = m.m22();
    const double s1 = a * a + b * b + c * c + d * d, det = a * d - b * c;
    const double stretch = std::sqrt(0.5 * (s1 + std::sqrt(std::max(0.0, s1 * s1 - 4 * det * det))));
    const double R = std::abs(r) * stretch;
    if (!(R > kChordTolerance)) return 8;
    const double n = std::ceil(kPi / std::acos(1 - kChordTolerance / R));
    return std::isfinite(n) ? int(std::clamp(n, 8.0, 4.0 * kMaxChords)) : 8;
}

// An arc of the ellipse about `c` from `from` sweeping `sweep` radians, `n`
// chords, through `m`.
void addArc(Contour& out, QPointF c, double rx, double ry, double from, double sweep, int n, const QTransform& m) {
    for (int k = 0; k <= n; ++k) {
        const double t = from + sweep * k / n;
        out.push_back(m.map(c + QPointF(rx * std::cos(t), ry * std::sin(t))));
    }
}

// The part of a closed contour on one side of a row or column (one pass of
// Sutherland-Hodgman). Clipped to a convex box, each contour keeps its
// winding inside it, so either fill rule gives the same coverage.
void clipSide(const Contour& in, bool vertical, double at, bool keepAbove, Contour& out) {
    out.clear();
    const size_t n = in.size();
    const auto coord = [vertical](QPointF q) { return vertical ? q.y() : q.x(); };
    const auto inside = [&](QPointF q) { return keepAbove ? coord(q) >= at : coord(q) <= at; };
    for (size_t i = 0; i < n; ++i) {
        const QPointF a = in[i], b = in[(i + 1) % n];
        const bool ina = inside(a), inb = inside(b);
        if (ina) out.push_back(a);
        if (ina != inb) {
            const double f = (at - coord(a)) / (coord(b) - coord(a));
            out.push_back(vertical ? QPointF(a.x() + (b.x() - a.x()) * f, at)
                                   : QPointF(at, a.y() + (b.y() - a.y()) * f));
        }
    }
}

void drawContours(QPainter& p, const Contours& contours, Qt::FillRule rule) {
    if (contours.size() == 1) {
        const Contour& only = contours[0];
        if (only.size() >= 3) p.drawPolygon(only.data(), int(only.size()), rule);
        return;
    }
    QPainterPath path;
    path.setFillRule(rule);
    for (const Contour& c : contours) {
        if (c.size() < 3) continue;
        path.moveTo(c[0]);
        for (size_t i = 1; i < c.size(); ++i) path.lineTo(c[i]);
        path.closeSubpath();
    }
    if (!path.isEmpty()) p.drawPath(path);
}

// Fills contours in device pixels with `brush` (in the painter's units),
// inside `within` (device pixels) when given. False when a point is not a
// finite number, so the caller can leave the shape to Qt.
bool fillDevice(QPainter& p, const Contours& contours, Qt::FillRule rule, const QBrush& brush,
                const QRectF* within = nullptr) {
    double top = INFINITY, bottom = -INFINITY;
    bool finite = true;
    for (const Contour& c : contours)
        for (const QPointF& pt : c) {
            finite = finite && std::isfinite(pt.x()) && std::isfinite(pt.y());
            top = std::min(top, pt.y());
            bottom = std::max(bottom, pt.y());
        }
    if (!finite) return false;
    if (!(top <= bottom)) return true;
    const double dpr = p.device()->devicePixelRatioF();
    // Only the device's rows (an image's height is in pixels, a widget's in
    // units), so a shape reaching far off it costs no more bands.
    double lowest = p.device()->height() * std::max(1.0, dpr) + 1;
    if (within) {
        top = std::max(top, within->top());
        lowest = std::max(-1.0, std::min(lowest, within->bottom()));
    }
    const QTransform world = p.worldTransform();
    const QPen pen = p.pen();
    const QBrush oldBrush = p.brush();
    QBrush deviceBrush = brush;
    if (brush.style() != Qt::SolidPattern) deviceBrush.setTransform(brush.transform() * deviceTransform(p));
    // Device pixels: the engine's own scale undone.
    p.setWorldTransform(QTransform::fromScale(1 / dpr, 1 / dpr));
    p.setPen(Qt::NoPen);
    p.setBrush(deviceBrush);
    if (!within && bottom - top <= kBandRows) {
        drawContours(p, contours, rule);
    } else {
        // Bands start on whole rows, so no pixel is shared by two of them.
        const int first = int(std::clamp(std::floor(top), -1.0, lowest)),
                  last = int(std::clamp(std::ceil(bottom), -1.0, lowest));
        Contour a, b;
        Contours band;
        for (int y = first; y < last; y += kBandRows) {
            band.clear();
            for (const Contour& c : contours) {
                clipSide(c, true, y, true, a);
                clipSide(a, true, std::min<double>(y + kBandRows, last), false, b);
                if (within) {
                    clipSide(b, false, within->left(), true, a);
                    clipSide(a, false, within->right(), false, b);
                }
                if (b.size() >= 3) band.push_back(b);
            }
            if (!band.empty()) drawContours(p, band, rule);
        }
    }
    p.setWorldTransform(world);
    p.setPen(pen);
    p.setBrush(oldBrush);
    return true;
}

// `path` in the painter's units, inside `within` (device pixels) if given.
void fillInBands(QPainter& p, const QPainterPath& path, const QBrush& brush, const QRectF* within) {
    if (brush.style() == Qt::NoBrush || path.isEmpty()) return;
    if (bandable(p, brush)) {
        Contours contours;
        flatten(path, deviceTransform(p), contours);
        if (fillDevice(p, contours, path.fillRule(), brush, within)) return;
    }
    p.save();
    if (within) {
        const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
        const QRectF local = QTransform::fromScale(1 / dpr, 1 / dpr).mapRect(*within);
        const QTransform world = p.worldTransform();
        p.setWorldTransform(QTransform());
        p.setClipRect(local, Qt::IntersectClip);
        p.setWorldTransform(world);
    }
    p.fillPath(path, brush);
    p.restore();
}

void fillEllipse(QPainter& p, QPointF c, double rx, double ry, const QBrush& brush) {
    // Left as drawEllipse would need them, which callers rely on.
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    if (brush.style() == Qt::NoBrush) return;
    if (bandable(p, brush)) {
        const QTransform m = deviceTransform(p);
        Contours contours(1);
        addArc(contours[0], c, rx, ry, 0, 2 * kPi, chordsForTurn(std::max(std::abs(rx), std::abs(ry)), m), m);
        contours[0].pop_back();
        if (fillDevice(p, contours, Qt::WindingFill, brush)) return;
    }
    p.drawEllipse(c, rx, ry);
}

}  // namespace

void fillPath(QPainter& p, const QPainterPath& path, const QBrush& brush) { fillInBands(p, path, brush, nullptr); }

void fillCircle(QPainter& p, QPointF c, double r, const QBrush& brush) { fillEllipse(p, c, r, r, brush); }

void fillOval(QPainter& p, const QRectF& box, const QBrush& brush) {
    fillEllipse(p, box.center(), box.width() / 2, box.height() / 2, brush);
}

void fillRoundedRect(QPainter& p, const QRectF& box, double rx, double ry, const QBrush& brush) {
    // Left as drawRoundedRect would need them, which callers rely on.
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    QPainterPath path;
    path.addRoundedRect(box, rx, ry);
    fillPath(p, path, brush);
}

void line(QPainter& p, QPointF a, QPointF b, const QBrush& brush, double width, bool roundCap) {
    // Left as drawLine would need them, which callers rely on.
    QPen pen(brush, width, Qt::SolidLine, roundCap ? Qt::RoundCap : Qt::FlatCap, Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Qt draws flat-capped lines on a fast path of its own.
    if (roundCap && width > 0 && brush.style() != Qt::NoBrush && bandable(p, brush)) {
        // A round-capped segment is a capsule: two half turns joined.
        const QTransform m = deviceTransform(p);
        const QLineF l(a, b);
        const double r = width / 2, along = std::atan2(b.y() - a.y(), b.x() - a.x());
        const int half = std::max(4, chordsForTurn(r, m) / 2);
        Contours contours(1);
        if (l.length() > 0) {
            addArc(contours[0], b, r, r, along - kPi / 2, kPi, half, m);
            addArc(contours[0], a, r, r, along + kPi / 2, kPi, half, m);
        } else {
            addArc(contours[0], a, r, r, 0, 2 * kPi, 2 * half, m);
            contours[0].pop_back();
        }
        if (fillDevice(p, contours, Qt::WindingFill, brush)) return;
    }
    p.drawLine(a, b);
}

namespace {

QPen strokePen(const QBrush& brush, double width, bool roundCap, bool roundJoin) {
    return QPen(brush, width, Qt::SolidLine, roundCap ? Qt::RoundCap : Qt::FlatCap,
                roundJoin ? Qt::RoundJoin : Qt::MiterJoin);
}

}  // namespace

void strokePath(QPainter& p, const QPainterPath& path, const QBrush& brush, double width, bool roundCap,
                bool roundJoin) {
    const QPen pen = strokePen(brush, width, roundCap, roundJoin);
    if (!(width > 0) || !bandable(p, brush)) {
        p.strokePath(path, pen);
        return;
    }
    QPainterPathStroker stroker(pen);
    fillInBands(p, stroker.createStroke(path), brush, nullptr);
}

KeptStroke::KeptStroke(QPainterPath path, double width, bool roundCap, bool roundJoin)
    : m_path(std::move(path)), m_pen(strokePen(Qt::black, width, roundCap, roundJoin)) {
    if (width > 0) m_outline = QPainterPathStroker(m_pen).createStroke(m_path);
}

void KeptStroke::paint(QPainter& p, const QBrush& brush) const {
    if (!(m_pen.widthF() > 0) || !bandable(p, brush)) {
        QPen pen = m_pen;
        pen.setBrush(brush);
        p.strokePath(m_path, pen);
        return;
    }
    fillInBands(p, m_outline, brush, nullptr);
}

double cubicEase(double x, double x1, double y1, double x2, double y2) {
    if (!std::isfinite(x) || x <= 0) return 0.0;
    if (x >= 1) return 1.0;
    auto bez = [](double a, double b, double s) {
        const double r = 1 - s;
        return 3 * r * r * s * a + 3 * r * s * s * b + s * s * s;
    };
    // The x of the curve rises monotonically with its parameter: bisect.
    double lo = 0, hi = 1, s = x;
    for (int i = 0; i < 40; ++i) {
        s = (lo + hi) / 2;
        if (bez(x1, x2, s) < x) lo = s;
        else hi = s;
    }
    return bez(y1, y2, (lo + hi) / 2);
}

namespace {

// One box pass along rows (horizontal) or columns, premultiplied ARGB.
void boxPass(QImage& img, int radius, bool horizontal) {
    if (radius < 1) return;
    const int w = img.width(), h = img.height();
    const int count = horizontal ? h : w, length = horizontal ? w : h;
    const qsizetype stride = img.bytesPerLine() / 4;
    quint32* base = reinterpret_cast<quint32*>(img.bits());
    std::vector<quint32> buf(static_cast<size_t>(length));
    const int window = 2 * radius + 1;
    for (int i = 0; i < count; ++i) {
        quint32* first = horizontal ? base + i * stride : base + i;
        const qsizetype step = horizontal ? 1 : stride;
        for (int j = 0; j < length; ++j) buf[size_t(j)] = first[j * step];
        int sum[4] = {0, 0, 0, 0};
        auto add = [&](int j, int sign) {
            if (j < 0 || j >= length) return;
            const quint32 px = buf[size_t(j)];
            sum[0] += sign * int(px & 0xff);
            sum[1] += sign * int((px >> 8) & 0xff);
            sum[2] += sign * int((px >> 16) & 0xff);
            sum[3] += sign * int(px >> 24);
        };
        for (int j = -radius; j < radius; ++j) add(j, 1);
        for (int j = 0; j < length; ++j) {
            add(j + radius, 1);
            quint32 out = 0;
            for (int c = 0; c < 4; ++c) out |= quint32(std::clamp(sum[c] / window, 0, 255)) << (8 * c);
            first[j * step] = out;
            add(j - radius, -1);
        }
    }
}

struct BlurEntry {
    QImage mask;  // white, premultiplied
    QPointF origin;
    double scale = 1;
    // The mask in the last plain colour it was drawn in, kept for the next.
    QImage tinted;
    QRgb tint = 0;
    bool tintKept = false;
    // For a turning sweep: where the mask shows, each pixel's offset and its
    // angle about the sweep's centre in steps of the colour table, worked out
    // once.
    std::vector<int> sweepAt;
    std::vector<float> sweepTurn;
    QPointF sweepCentre{qQNaN(), qQNaN()};
    QGradientStops sweepStops;
    std::vector<QRgb> sweepTable;
};

QHash<QString, BlurEntry>& blurCache() {
    static QHash<QString, BlurEntry> cache;
    return cache;
}

constexpr int kBlurCacheLimit = 96;
constexpr int kMaxMaskSide = 4096;

// Whether layers are kept (off in tests that compare with drawing directly).
bool layersKept();

}  // namespace

void blurImage(QImage& image, double sigmaPx) {
    if (!(sigmaPx > 0) || !std::isfinite(sigmaPx) || image.isNull()) return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Box widths whose three passes approximate the Gaussian.
    const int n = 3;
    const double ideal = std::sqrt(12.0 * sigmaPx * sigmaPx / n + 1.0);
    int wl = int(std::floor(ideal));
    if (wl % 2 == 0) --wl;
    wl = std::max(wl, 1);
    const int wu = wl + 2;
    const int m =
        int(std::lround((12.0 * sigmaPx * sigmaPx - n * wl * wl - 4.0 * n * wl - 3.0 * n) / (-4.0 * wl - 4.0)));
    for (int i = 0; i < n; ++i) {
        const int radius = ((i < m ? wl : wu) - 1) / 2;
        boxPass(image, radius, true);
        boxPass(image, radius, false);
    }
}

namespace {

// The 1024 premultiplied steps of `stops` from 0 to 1, as Qt's gradients
// look their colours up.
std::vector<QRgb> gradientTable(const QGradientStops& stops) {
    QImage strip(1024, 1, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QLinearGradient g(QPointF(0.5, 0), QPointF(1023.5, 0));
    g.setStops(stops);
    QPainter(&strip).fillRect(strip.rect(), g);
    const QRgb* row = reinterpret_cast<const QRgb*>(strip.constScanLine(0));
    return std::vector<QRgb>(row, row + 1024);
}

// A premultiplied colour times a / 255, rounded as Qt's compositing does.
inline QRgb timesAlpha(QRgb c, uint a) {
    uint rb = (c & 0xff00ff) * a;
    rb = ((rb + ((rb >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    uint ag = ((c >> 8) & 0xff00ff) * a;
    ag = (ag + ((ag >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return ag | rb;
}

// Tints the mask with a conical gradient that only turns from frame to
// frame: Qt works out an arc tangent for every pixel of every fill, so each
// pixel's angle is kept and a frame only looks its colour up. False, with
// nothing touched, for an angle past what Qt's own steps hold.
bool tintSweep(BlurEntry& e, const QConicalGradient& g, bool fresh) {
    // Qt scales the unwrapped share of a turn by 1023 and wraps the index by
    // 1024, so each whole turn of the start angle moves the colours by one
    // step: done the same way, the colours stay Qt's at every angle.
    const double start = (1 - g.angle() / 360) * 1023 + 0.5;
    if (!(std::abs(start) < 1e9)) return false;
    const QPointF centre = g.center();
    const int stride = int(e.mask.bytesPerLine() / 4);
    if (fresh || centre != e.sweepCentre) {
        e.tinted.fill(Qt::transparent);
        e.sweepAt.clear();
        e.sweepTurn.clear();
        for (int y = 0; y < e.mask.height(); ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(e.mask.constScanLine(y));
            const double dy = e.origin.y() + (y + 0.5) / e.scale - centre.y();
            for (int x = 0; x < e.mask.width(); ++x) {
                if (!qAlpha(row[x])) continue;
                const double dx = e.origin.x() + (x + 0.5) / e.scale - centre.x();
                e.sweepAt.push_back(y * stride + x);
                e.sweepTurn.push_back(float(std::atan2(dy, dx) / (2 * kPi) * 1023));
            }
        }
        e.sweepCentre = centre;
    }
    if (e.sweepTable.empty() || g.stops() != e.sweepStops) {
        e.sweepStops = g.stops();
        e.sweepTable = gradientTable(e.sweepStops);
    }
    const QRgb* mask = reinterpret_cast<const QRgb*>(e.mask.constBits());
    QRgb* out = reinterpret_cast<QRgb*>(e.tinted.bits());
    const QRgb* table = e.sweepTable.data();
    for (size_t i = 0; i < e.sweepAt.size(); ++i) {
        int step = int(start - double(e.sweepTurn[i])) % 1024;
        if (step < 0) step += 1024;
        const int at = e.sweepAt[i];
        out[at] = timesAlpha(table[step], qAlpha(mask[at]));
    }
    return true;
}

// The steepest slope of a shape blurred by `sigmaPx`, in levels per pixel, is
// its alpha over sigma times the root of two pi; half of it is what reading
// the nearest pixel can be off by.
bool softerThanALevel(const QBrush& brush, double sigmaPx) {
    double alpha = 1;
    if (brush.style() == Qt::SolidPattern) {
        alpha = brush.color().alphaF();
    } else if (const QGradient* g = brush.gradient()) {
        alpha = 0;
        for (const QGradientStop& stop : g->stops()) alpha = std::max(alpha, double(stop.second.alphaF()));
    }
    return 0.5 * alpha * 255 / (sigmaPx * std::sqrt(2 * kPi)) <= 1;
}

}  // namespace

void paintBlurredMask(QPainter& p, const QString& key, const QRectF& bounds, double sigma, const QBrush& brush,
                      const std::function<void(QPainter&)>& draw, const QRegion& only) {
    if (!(sigma > 0) || !std::isfinite(sigma) || bounds.isEmpty() || !bounds.isValid()) return;
    const QTransform world = p.worldTransform();
    const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    double scale = std::sqrt(std::abs(world.determinant())) * dpr;
    if (!(scale > 0) || !std::isfinite(scale)) return;
    // Steps of 1/32 keep a shape's mask while its scale only wobbles.
    scale = std::max(1.0 / 32, std::round(scale * 32) / 32);
    const double grow = 3 * sigma;
    const QRectF area = bounds.adjusted(-grow, -grow, grow, grow);
    const QSize px(int(std::ceil(area.width() * scale)), int(std::ceil(area.height() * scale)));
    if (px.isEmpty() || px.width() > kMaxMaskSide || px.height() > kMaxMaskSide) return;

    const QString full = QStringLiteral("%1|%2|%3|%4,%5,%6,%7")
                             .arg(key)
                             .arg(sigma, 0, 'g', 6)
                             .arg(scale, 0, 'g', 6)
                             .arg(area.x(), 0, 'f', 2)
                             .arg(area.y(), 0, 'f', 2)
                             .arg(area.width(), 0, 'f', 2)
                             .arg(area.height(), 0, 'f', 2);
    auto& cache = blurCache();
    auto it = cache.find(full);
    if (it == cache.end()) {
        if (cache.size() >= kBlurCacheLimit) cache.clear();
        BlurEntry e;
        e.origin = area.topLeft();
        e.scale = scale;
        e.mask = QImage(px, QImage::Format_ARGB32_Premultiplied);
        e.mask.fill(Qt::transparent);
        {
            QPainter mp(&e.mask);
            mp.setRenderHint(QPainter::Antialiasing);
            mp.scale(scale, scale);
            mp.translate(-area.topLeft());
            draw(mp);
        }
        blurImage(e.mask, sigma * scale);
        it = cache.insert(full, std::move(e));
    }
    BlurEntry& e = it.value();

    const bool fresh = e.tinted.size() != e.mask.size();
    if (fresh) e.tinted = QImage(e.mask.size(), QImage::Format_ARGB32_Premultiplied);
    if (brush.style() == Qt::SolidPattern) {
        // A plain colour scales the mask's alpha: a table of the 256 tints.
        const QRgb tint = qPremultiply(brush.color().rgba());
        if (fresh || !e.tintKept || e.tint != tint) {
            QRgb table[256];
            const auto times = [](int c, int a) { return (c * a + 127) / 255; };
            for (int a = 0; a < 256; ++a)
                table[a] = qRgba(times(qRed(tint), a), times(qGreen(tint), a), times(qBlue(tint), a),
                                 times(qAlpha(tint), a));
            // Both images are the same size and packed alike: one run over all.
            const QRgb* from = reinterpret_cast<const QRgb*>(e.mask.constBits());
            QRgb* to = reinterpret_cast<QRgb*>(e.tinted.bits());
            const qsizetype count = e.mask.sizeInBytes() / qsizetype(sizeof(QRgb));
            for (qsizetype i = 0; i < count; ++i) to[i] = table[qAlpha(from[i])];
            e.tint = tint;
            e.tintKept = true;
        }
    } else if (const QGradient* g = brush.gradient();
               g && g->type() == QGradient::ConicalGradient && g->coordinateMode() == QGradient::LogicalMode &&
               brush.transform().isIdentity() && layersKept() &&
               tintSweep(e, *static_cast<const QConicalGradient*>(g), fresh)) {
        e.tintKept = false;
    } else {
        std::memcpy(e.tinted.bits(), e.mask.constBits(), size_t(e.mask.sizeInBytes()));
        e.tintKept = false;
        QPainter tp(&e.tinted);
        tp.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tp.scale(e.scale, e.scale);
        tp.translate(-e.origin);
        if (!only.isEmpty()) tp.setClipRegion(only);
        tp.fillRect(area, brush);
    }
    const QImage& tinted = e.tinted;
    p.save();
    // Outside `only` the copy keeps the untinted mask: it is not drawn.
    if (!only.isEmpty()) p.setClipRegion(only, Qt::IntersectClip);
    // A blur soft enough that neighbouring pixels differ by under two levels
    // comes out the same, within a level, from the nearest pixel as from four
    // blended, and that costs half as much under a turn or a stretch.
    p.setRenderHint(QPainter::SmoothPixmapTransform, !softerThanALevel(brush, sigma * e.scale));
    p.translate(e.origin);
    p.scale(1 / e.scale, 1 / e.scale);
    p.drawImage(QPointF(0, 0), tinted);
    p.restore();
}

int blurCacheSize() { return int(blurCache().size()); }
void clearBlurCache() { blurCache().clear(); }

namespace {

struct LayerEntry {
    QImage image;
    // The boxes, a band of rows each, that hold all of the image's paint.
    std::vector<QRect> painted;
    qint64 bytes = 0;
};

constexpr int kPaintedBandRows = 16;

// A band's box runs from its leftmost to its rightmost pixel with any paint;
// bands with none are left out.
std::vector<QRect> paintedBoxes(const QImage& image) {
    std::vector<QRect> boxes;
    for (int top = 0; top < image.height(); top += kPaintedBandRows) {
        const int bottom = std::min(image.height(), top + kPaintedBandRows);
        int left = image.width(), right = -1;
        for (int y = top; y < bottom; ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            int x = 0;
            while (x < left && !qAlpha(row[x])) ++x;
            left = std::min(left, x);
            int r = image.width() - 1;
            while (r > right && !qAlpha(row[r])) --r;
            right = std::max(right, r);
        }
        if (right < left) continue;
        // A band as wide as the one just above it joins it.
        if (!boxes.empty() && boxes.back().bottom() == top - 1 && boxes.back().left() == left &&
            boxes.back().right() == right)
            boxes.back().setBottom(bottom - 1);
        else boxes.push_back(QRect(QPoint(left, top), QPoint(right, bottom - 1)));
    }
    return boxes;
}

struct LayerStep {
    QString stepped;  // the key with its step
    QString full;     // the entry's key
};

struct LayerCache {
    QHash<QString, LayerEntry> entries;
    QHash<QString, LayerStep> steps;  // a stepped layer's latest entry, by key
    qint64 bytes = 0;
    bool enabled = true;
};

LayerCache& layerCache() {
    static LayerCache cache;
    return cache;
}

// A few full-window layers of each scene at a pixel ratio of 2 and a spare size.
constexpr qint64 kLayerCacheBudget = qint64(64) << 20;
constexpr int kMaxLayerSide = 8192;

// Files `image` under `full`, emptying the cache first when it would pass
// its budget (a window being resized makes a new size each frame).
QHash<QString, LayerEntry>::iterator keepLayer(LayerCache& cache, const QString& full, QImage image) {
    LayerEntry e;
    e.bytes = image.sizeInBytes();
    e.painted = paintedBoxes(image);
    e.image = std::move(image);
    if (cache.bytes + e.bytes > kLayerCacheBudget) {
        cache.entries.clear();
        cache.steps.clear();
        cache.bytes = 0;
    }
    cache.bytes += e.bytes;
    return cache.entries.insert(full, std::move(e));
}

}  // namespace

namespace {

struct Placed {
    const QImage* image = nullptr;
    const std::vector<QRect>* painted = nullptr;
    QRect box;  // device pixels
    QTransform device;
    double dpr = 1;
};

// The layer's image and where it lies, drawn on first use; no image where the
// painter's transform turns or shears, or the cache is off.
Placed cachedImage(QPainter& p, const QString& key, const QRectF& area, const std::function<void(QPainter&)>& draw,
                   QString* fullKey = nullptr, QImage* spare = nullptr) {
    LayerCache& cache = layerCache();
    Placed out;
    out.dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    out.device = p.worldTransform() * QTransform::fromScale(out.dpr, out.dpr);
    const QTransform& device = out.device;
    if (!cache.enabled || device.type() > QTransform::TxScale || !area.isValid() || area.isEmpty()) return out;
    out.box = device.mapRect(area).toAlignedRect();
    if (out.box.isEmpty() || out.box.width() > kMaxLayerSide || out.box.height() > kMaxLayerSide) return out;
    // The image's pixels sit on the device's: only the fraction of a pixel
    // in the offset changes the picture.
    const QPointF shift(device.dx() - std::floor(device.dx()), device.dy() - std::floor(device.dy()));
    const QString full = QStringLiteral("%1|%2,%3|%4,%5|%6,%7,%8,%9")
                             .arg(key)
                             .arg(device.m11(), 0, 'g', 8)
                             .arg(device.m22(), 0, 'g', 8)
                             .arg(shift.x(), 0, 'f', 3)
                             .arg(shift.y(), 0, 'f', 3)
                             .arg(area.x(), 0, 'f', 2)
                             .arg(area.y(), 0, 'f', 2)
                             .arg(area.width(), 0, 'f', 2)
                             .arg(area.height(), 0, 'f', 2);
    if (fullKey) *fullKey = full;
    auto it = cache.entries.find(full);
    if (it == cache.entries.end()) {
        // A step's image takes over the one before when it fits: no fresh
        // pages to fault in several times a second.
        QImage image;
        if (spare && spare->size() == out.box.size() && spare->format() == QImage::Format_ARGB32_Premultiplied)
            image = std::move(*spare);
        else image = QImage(out.box.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter ip(&image);
            ip.setRenderHints(p.renderHints());
            ip.setPen(p.pen());
            ip.setBrush(p.brush());
            ip.setWorldTransform(device * QTransform::fromTranslate(-out.box.x(), -out.box.y()));
            draw(ip);
        }
        it = keepLayer(cache, full, std::move(image));
    }
    out.image = &it->image;
    out.painted = &it->painted;
    return out;
}

}  // namespace

namespace {

void blit(QPainter& p, const Placed& layer) {
    p.save();
    p.setWorldTransform(QTransform::fromScale(1 / layer.dpr, 1 / layer.dpr));
    // Only where the layer holds paint: a clear pixel changes nothing.
    for (const QRect& part : *layer.painted) p.drawImage(layer.box.topLeft() + part.topLeft(), *layer.image, part);
    p.restore();
}

}  // namespace

void paintCachedLayer(QPainter& p, const QString& key, const QRectF& area,
                      const std::function<void(QPainter&)>& draw) {
    const Placed layer = cachedImage(p, key, area, draw);
    if (!layer.image) {
        draw(p);
        return;
    }
    blit(p, layer);
}

void paintSteppedLayer(QPainter& p, const QString& key, long long step, const QRectF& area,
                       const std::function<void(QPainter&)>& draw) {
    LayerCache& cache = layerCache();
    const QString stepped = key + QStringLiteral("#%1").arg(step);
    // Only the latest step is kept: the one before goes before the next is made.
    QImage spare;
    if (auto last = cache.steps.find(key); last != cache.steps.end() && last->stepped != stepped) {
        if (auto old = cache.entries.find(last->full); old != cache.entries.end()) {
            cache.bytes -= old->bytes;
            spare = std::move(old->image);
            cache.entries.erase(old);
        }
        cache.steps.erase(last);
    }
    QString full;
    const Placed layer = cachedImage(p, stepped, area, draw, &full, &spare);
    if (!layer.image) {
        draw(p);
        return;
    }
    cache.steps.insert(key, LayerStep{stepped, full});
    blit(p, layer);
}

void paintBreathingGlow(QPainter& p, const QString& key, QPointF centre, double rest, double breath,
                        const QRectF& box, const QGradientStops& stops) {
    const long long step = breathStep(breath);
    const double r = rest * double(step) / kBreathSteps;
    const QRectF area = square(centre, r + 1).intersected(box);
    paintSteppedLayer(p, key, step, area, [&](QPainter& layer) {
        QRadialGradient glow(centre, r);
        glow.setStops(stops);
        // A glow that fades out by its rim fills its box with the same
        // pixels as its disc, and a box is Qt's quickest fill.
        if (!stops.isEmpty() && stops.last().first >= 1 && stops.last().second.alpha() == 0)
            layer.fillRect(area, glow);
        else fillCircle(layer, centre, r, glow);
    });
}

void fillPathThroughCachedBrush(QPainter& p, const QString& key, const QRectF& area, const QPainterPath& path,
                                const QBrush& brush) {
    const Placed layer = cachedImage(p, key, area, [&](QPainter& q) { q.fillRect(area, brush); });
    if (!layer.image) {
        p.fillPath(path, brush);
        return;
    }
    // In device pixels, where the image's pixels are the brush's own.
    p.save();
    p.setWorldTransform(QTransform::fromScale(1 / layer.dpr, 1 / layer.dpr));
    QBrush texture(*layer.image);
    texture.setTransform(QTransform::fromTranslate(layer.box.x(), layer.box.y()));
    const QRectF box(layer.box);
    fillInBands(p, layer.device.map(path), texture, &box);
    p.restore();
}

void paintScrim(QPainter& p, const QString& key, QSizeF size, quint32 color, double edge, double middle) {
    const QRectF box(0, 0, 0.7 * size.width(), size.height());
    QLinearGradient shade(QPointF(0, 0), QPointF(box.width(), 0));
    shade.setColorAt(0, withAlpha(color, edge));
    shade.setColorAt(0.55, withAlpha(color, middle));
    shade.setColorAt(1, withAlpha(color, 0));
    LayerCache& cache = layerCache();
    const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QTransform device = p.worldTransform() * QTransform::fromScale(dpr, dpr);
    const QRectF onDevice = device.mapRect(box);
    const int left = int(std::floor(onDevice.left())), right = int(std::ceil(onDevice.right()));
    if (!cache.enabled || device.type() > QTransform::TxScale || !onRaster(p) || !box.isValid() || right <= left ||
        right - left > kMaxLayerSide) {
        p.fillRect(box, shade);
        return;
    }
    // Every row of the shade is the same: one row is kept and repeated down
    // the box as a texture, so a frame reads no full-size layer.
    const QString full = QStringLiteral("%1|row|%2|%3|%4")
                             .arg(key)
                             .arg(device.m11(), 0, 'g', 8)
                             .arg(device.dx() - left, 0, 'f', 3)
                             .arg(box.width(), 0, 'f', 2);
    auto it = cache.entries.find(full);
    if (it == cache.entries.end()) {
        QImage image(right - left, 1, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter rp(&image);
            rp.setRenderHints(p.renderHints());
            rp.setWorldTransform(QTransform(device.m11(), 0, 0, 1, device.dx() - left, 0));
            rp.fillRect(QRectF(box.left(), -1, box.width(), 3), shade);
        }
        it = keepLayer(cache, full, std::move(image));
    }
    QBrush row(it->image);
    row.setTransform(QTransform::fromTranslate(left, 0));
    p.save();
    p.setWorldTransform(QTransform::fromScale(1 / dpr, 1 / dpr));
    p.fillRect(QRectF(left, onDevice.top(), right - left, onDevice.height()), row);
    p.restore();
}

qint64 layerCacheBytes() { return layerCache().bytes; }
void clearLayerCache() {
    layerCache().entries.clear();
    layerCache().steps.clear();
    layerCache().bytes = 0;
}
void setLayerCacheEnabledForTesting(bool on) { layerCache().enabled = on; }

namespace {
bool layersKept() { return layerCache().enabled; }
}  // namespace

QString sceneKey(const char* name, QSizeF size, bool rtl) {
    return QStringLiteral("%1|%2x%3|%4")
        .arg(QLatin1String(name))
        .arg(size.width(), 0, 'f', 2)
        .arg(size.height(), 0, 'f', 2)
        .arg(rtl ? QLatin1String("rtl") : QLatin1String("ltr"));
}

namespace {

// Whether what the painter draws lands on the device where its own transform
// says, give or take whole pixels: a widget painted at a fractional pixel
// ratio may sit half a pixel off.
bool onWholePixels(const QPainter& p) {
    if (!p.device()) return false;
    const double dpr = p.device()->devicePixelRatioF();
    const QTransform own = p.worldTransform() * QTransform::fromScale(dpr, dpr);
    const QTransform device = p.deviceTransform();
    const auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-6; };
    return qFuzzyCompare(own.m11(), device.m11()) && qFuzzyCompare(own.m22(), device.m22()) &&
           qFuzzyIsNull(own.m12() - device.m12()) && qFuzzyIsNull(own.m21() - device.m21()) &&
           whole(device.dx() - own.dx()) && whole(device.dy() - own.dy());
}

// Runs `work` on a free thread of Qt's global pool and waits for it; in
// place from a pool thread or when none is free.
void runOnPoolThread(const std::function<void()>& work) {
    QThreadPool* pool = QThreadPool::globalInstance();
    QSemaphore done;
    if (!pool->contains(QThread::currentThread()) && pool->tryStart([&] {
            work();
            done.release();
        })) {
        done.acquire();
        return;
    }
    work();
}

bool& poolPainting() {
    static bool on = true;
    return on;
}

}  // namespace

void setPoolPaintingEnabledForTesting(bool on) { poolPainting() = on; }

void paintOnPoolThread(QPainter& target, const std::function<void()>& paint) {
    if (poolPainting() && onRaster(target)) runOnPoolThread(paint);
    else paint();
}

QImage* rasterImage(QPainter& p) {
    QPaintEngine* engine = p.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice() ||
        engine->paintDevice()->devType() != QInternal::Image)
        return nullptr;
    return static_cast<QImage*>(engine->paintDevice());
}

void PooledFrame::paint(QPainter& target, QSize size, const std::function<void(QPainter&)>& draw) {
    if (size.isEmpty()) return;
    // A raster engine draws with no state of its own thread: the frame goes
    // straight through the target, with no image to clear and copy, where
    // the target's origin lies on a whole device pixel, as the layers kept
    // for the frame expect.
    if (onRaster(target) && onWholePixels(target)) {
        paintOnPoolThread(target, [&] {
            target.save();
            draw(target);
            target.restore();
        });
        return;
    }
    const qreal dpr = target.device() ? target.device()->devicePixelRatioF() : 1.0;
    const QSize pixels(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr)));
    if (!m_image || m_image->size() != pixels) {
        m_image = std::make_shared<QImage>(pixels, QImage::Format_ARGB32_Premultiplied);
    }
    m_image->setDevicePixelRatio(dpr);
    QImage& image = *m_image;
    const auto render = [&image, &draw] {
        image.fill(Qt::transparent);
        QPainter p(&image);
        draw(p);
    };
    // The copy into a raster target is one more fill of the whole frame, so
    // it is made on the pool thread too.
    if (onRaster(target)) {
        paintOnPoolThread(target, [&] {
            render();
            target.drawImage(QPointF(0, 0), image);
        });
        return;
    }
    runOnPoolThread(render);
    target.drawImage(QPointF(0, 0), image);
}

const QImage& PooledFrame::image() const {
    static const QImage none;
    return m_image ? *m_image : none;
}

}  // namespace Art
