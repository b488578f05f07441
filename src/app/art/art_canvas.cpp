#include "art/art_canvas.h"

#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <cmath>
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

void fillCircle(QPainter& p, QPointF c, double r, const QBrush& brush) {
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    p.drawEllipse(c, r, r);
}

void fillOval(QPainter& p, const QRectF& box, const QBrush& brush) {
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    p.drawEllipse(box);
}

void line(QPainter& p, QPointF a, QPointF b, const QBrush& brush, double width, bool roundCap) {
    QPen pen(brush, width, Qt::SolidLine, roundCap ? Qt::RoundCap : Qt::FlatCap, Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawLine(a, b);
}

void strokePath(QPainter& p, const QPainterPath& path, const QBrush& brush, double width, bool roundCap,
                bool roundJoin) {
    QPen pen(brush, width, Qt::SolidLine, roundCap ? Qt::RoundCap : Qt::FlatCap,
             roundJoin ? Qt::RoundJoin : Qt::MiterJoin);
    p.strokePath(path, pen);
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
};

QHash<QString, BlurEntry>& blurCache() {
    static QHash<QString, BlurEntry> cache;
    return cache;
}

constexpr int kBlurCacheLimit = 96;
constexpr int kMaxMaskSide = 4096;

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

void paintBlurredMask(QPainter& p, const QString& key, const QRectF& bounds, double sigma, const QBrush& brush,
                      const std::function<void(QPainter&)>& draw) {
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
    const BlurEntry& e = it.value();

    QImage tinted = e.mask;
    {
        QPainter tp(&tinted);
        tp.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tp.scale(e.scale, e.scale);
        tp.translate(-e.origin);
        tp.fillRect(area, brush);
    }
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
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
    qint64 bytes = 0;
};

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

}  // namespace

namespace {

struct Placed {
    const QImage* image = nullptr;
    QRect box;  // device pixels
    QTransform device;
    double dpr = 1;
};

// The layer's image and where it lies, drawn on first use; no image where the
// painter's transform turns or shears, or the cache is off.
Placed cachedImage(QPainter& p, const QString& key, const QRectF& area, const std::function<void(QPainter&)>& draw,
                   QString* fullKey = nullptr) {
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
        LayerEntry e;
        e.image = QImage(out.box.size(), QImage::Format_ARGB32_Premultiplied);
        e.image.fill(Qt::transparent);
        {
            QPainter ip(&e.image);
            ip.setRenderHints(p.renderHints());
            ip.setPen(p.pen());
            ip.setBrush(p.brush());
            ip.setWorldTransform(device * QTransform::fromTranslate(-out.box.x(), -out.box.y()));
            draw(ip);
        }
        e.bytes = e.image.sizeInBytes();
        if (cache.bytes + e.bytes > kLayerCacheBudget) {
            cache.entries.clear();
            cache.bytes = 0;
        }
        cache.bytes += e.bytes;
        it = cache.entries.insert(full, std::move(e));
    }
    out.image = &it->image;
    return out;
}

}  // namespace

namespace {

void blit(QPainter& p, const Placed& layer) {
    p.save();
    p.setWorldTransform(QTransform::fromScale(1 / layer.dpr, 1 / layer.dpr));
    p.drawImage(layer.box.topLeft(), *layer.image);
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
    if (auto last = cache.steps.find(key); last != cache.steps.end() && last->stepped != stepped) {
        if (auto old = cache.entries.find(last->full); old != cache.entries.end()) {
            cache.bytes -= old->bytes;
            cache.entries.erase(old);
        }
        cache.steps.erase(last);
    }
    QString full;
    const Placed layer = cachedImage(p, stepped, area, draw, &full);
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
    paintSteppedLayer(p, key, step, square(centre, r + 1).intersected(box), [&](QPainter& p) {
        QRadialGradient glow(centre, r);
        glow.setStops(stops);
        fillCircle(p, centre, r, glow);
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
    p.setClipRect(layer.box, Qt::IntersectClip);
    QBrush texture(*layer.image);
    texture.setTransform(QTransform::fromTranslate(layer.box.x(), layer.box.y()));
    // Only the part inside the image is rasterised.
    QPainterPath inside = layer.device.map(path);
    if (!QRectF(layer.box).contains(inside.boundingRect())) {
        QPainterPath box;
        box.addRect(QRectF(layer.box));
        inside = inside.intersected(box);
    }
    p.fillPath(inside, texture);
    p.restore();
}

qint64 layerCacheBytes() { return layerCache().bytes; }
void clearLayerCache() {
    layerCache().entries.clear();
    layerCache().steps.clear();
    layerCache().bytes = 0;
}
void setLayerCacheEnabledForTesting(bool on) { layerCache().enabled = on; }

QString sceneKey(const char* name, QSizeF size, bool rtl) {
    return QStringLiteral("%1|%2x%3|%4")
        .arg(QLatin1String(name))
        .arg(size.width(), 0, 'f', 2)
        .arg(size.height(), 0, 'f', 2)
        .arg(rtl ? QLatin1String("rtl") : QLatin1String("ltr"));
}

void PooledFrame::paint(QPainter& target, QSize size, const std::function<void(QPainter&)>& draw) {
    if (size.isEmpty()) return;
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
    QThreadPool* pool = QThreadPool::globalInstance();
    QSemaphore done;
    if (pool->contains(QThread::currentThread()) || !pool->tryStart([&] {
            render();
            done.release();
        })) {
        render();
    } else {
        done.acquire();
    }
    target.drawImage(QPointF(0, 0), image);
}

const QImage& PooledFrame::image() const {
    static const QImage none;
    return m_image ? *m_image : none;
}

}  // namespace Art
