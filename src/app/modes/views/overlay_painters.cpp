#include "modes/views/overlay_painters.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "art/art_canvas.h"
#include "art/pharaoh_art.h"
#include "toolkit/overlay_layer.h"
#include "toolkit/seeded_random.h"

using namespace Art;

std::vector<OverlayPixel> makePixels() {
    SplitMix64 g(1337);
    std::vector<OverlayPixel> out;
    for (int i = 0; i < 30; ++i) {
        OverlayPixel p{};
        p.plus = i % 6 == 0;
        p.x = g.nextDouble();
        p.y = g.nextDouble();
        p.speed = 10 + 20 * g.nextDouble();
        p.size = 2 + 2.4 * g.nextDouble();
        p.sway = 4 + 10 * g.nextDouble();
        p.swayRate = 0.3 + 0.7 * g.nextDouble();
        p.phase = 2 * kPi * g.nextDouble();
        p.hue = g.nextDouble();
        out.push_back(p);
    }
    return out;
}

std::vector<OverlayGrain> makeGrains() {
    SplitMix64 g(3100);
    std::vector<OverlayGrain> out;
    for (int i = 0; i < 44; ++i) {
        OverlayGrain q{};
        q.glint = i % 9 == 0;
        q.x = g.nextDouble();
        q.y = g.nextDouble();
        q.drift = 26 + 46 * g.nextDouble();
        q.fall = 3 + 9 * g.nextDouble();
        q.thickness = 0.7 + 1.5 * g.nextDouble();
        q.wobble = 4 + 12 * g.nextDouble();
        q.wobbleRate = 0.4 + 0.9 * g.nextDouble();
        q.phase = 2 * kPi * g.nextDouble();
        q.opacity = 0.35 + 0.5 * g.nextDouble();
        out.push_back(q);
    }
    return out;
}

std::vector<OverlaySpore> makeSpores() {
    SplitMix64 g(666);
    std::vector<OverlaySpore> out;
    for (int i = 0; i < 30; ++i) {
        OverlaySpore s{};
        s.x = g.nextDouble();
        s.y = g.nextDouble();
        s.rise = 8 + 18 * g.nextDouble();
        s.radius = 1.1 + 2.1 * g.nextDouble();
        s.sway = 6 + 14 * g.nextDouble();
        s.swayRate = 0.3 + 0.8 * g.nextDouble();
        s.phase = 2 * kPi * g.nextDouble();
        s.bright = 0.45 + 0.45 * g.nextDouble();
        out.push_back(s);
    }
    return out;
}

namespace {

// Each particle's place and reach at time t, shared by its paint and its area.
QPointF pixelCentre(const OverlayPixel& px, double W, double H, double t) {
    const double cycle = H + 30;
    return {px.x * W + std::sin(px.swayRate * t + px.phase) * px.sway,
            cycle - mod(px.y * cycle + px.speed * t, cycle) - 15};
}
QRectF pixelBox(const OverlayPixel& px, QPointF c) { return square(c, (px.plus ? 1.5 : 0.5) * px.size); }

QPointF grainCentre(const OverlayGrain& g, double W, double H, double t) {
    return {mod(g.x * (W + 40) + g.drift * t, W + 40) - 20,
            mod(g.y * (H + 20) + g.fall * t, H + 20) - 10 + std::sin(g.wobbleRate * t + g.phase) * g.wobble};
}
double glintPulse(const OverlayGrain& g, double t) { return 0.5 + 0.5 * std::sin(g.phase + 2.4 * t); }
double glintSize(double pulse) { return 2.2 + 2.2 * pulse; }
// A streak runs 3.2 thicknesses back from its centre, with round caps.
constexpr double kStreakLength = 3.2;
QRectF grainBox(const OverlayGrain& g, QPointF c, double t) {
    if (g.glint) return square(c, glintSize(glintPulse(g, t)));
    const double th = g.thickness;
    return {c.x() - (kStreakLength + 0.5) * th, c.y() - th / 2, (kStreakLength + 1) * th, th};
}

QPointF sporeCentre(const OverlaySpore& s, double W, double H, double t) {
    const double cycle = H + 30;
    return {s.x * W + std::sin(s.swayRate * t + s.phase) * s.sway,
            cycle - mod(s.y * cycle + s.rise * t, cycle) - 15};
}
constexpr double kSporeGlow = 2.6;

// The tiles under each particle's box, with two pixels of slack for
// antialiased edges.
template <class Particle, class Box>
QRegion tilesUnder(const std::vector<Particle>& field, QSizeF size, Box box) {
    std::vector<QRectF> boxes;
    boxes.reserve(field.size());
    for (const Particle& particle : field) boxes.push_back(box(particle).adjusted(-2, -2, 2, 2));
    return OverlayLayer::tilesUnder(boxes, QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))));
}

}  // namespace

void PixelPainter::paint(QPainter& canvas, QSizeF size) const {
    if (!drawable(size)) return;
    const double W = size.width(), H = size.height(), t = orZero(m_t);
    canvas.save();
    canvas.setPen(Qt::NoPen);
    for (const OverlayPixel& px : *m_field) {
        const QPointF c = pixelCentre(px, W, H, t);
        const double cx = c.x(), cy = c.y();
        const double s = std::abs(std::sin(px.phase + 2.4 * t));
        QColor colour = QColor::fromHsvF(float(mod(px.hue + 0.03 * t, 1.0)), m_dark ? 0.6f : 0.85f, 1.0f).toRgb();
        colour.setAlphaF(float((m_dark ? 0.75 : 0.6) * (0.45 + 0.55 * s)));
        const double e = px.size;
        if (px.plus) {
            canvas.fillRect(QRectF(cx - e / 2, cy - 1.5 * e, e, 3 * e), colour);
            canvas.fillRect(QRectF(cx - 1.5 * e, cy - e / 2, 3 * e, e), colour);
        } else {
            canvas.fillRect(QRectF(cx - e / 2, cy - e / 2, e, e), colour);
        }
    }
    canvas.restore();
}

QRegion PixelPainter::area(QSizeF size) const {
    if (!drawable(size)) return {};
    const double W = size.width(), H = size.height(), t = orZero(m_t);
    return tilesUnder(*m_field, size,
                      [&](const OverlayPixel& px) { return pixelBox(px, pixelCentre(px, W, H, t)); });
}

void SandPainter::paint(QPainter& canvas, QSizeF size) const {
    if (!drawable(size)) return;
    const double W = size.width(), H = size.height(), t = orZero(m_t);
    const QColor streak = argb(m_dark ? 0xFFF0CD8A : 0xFFC08A3E);
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    QPen pen(streak, 1, Qt::SolidLine, Qt::RoundCap);
    for (const OverlayGrain& g : *m_field) {
        const QPointF c = grainCentre(g, W, H, t);
        if (g.glint) {
            const double pulse = glintPulse(g, t);
            paintGlint(canvas, c, withAlpha(Pharaoh::gold, (m_dark ? 0.75 : 0.85) * pulse), glintSize(pulse));
            continue;
        }
        pen.setColor(withAlpha(streak, g.opacity * (m_dark ? 0.7 : 0.65)));
        pen.setWidthF(g.thickness);
        canvas.setPen(pen);
        canvas.drawLine(c - QPointF(kStreakLength * g.thickness, 0), c);
    }
    canvas.restore();
}

QRegion SandPainter::area(QSizeF size) const {
    if (!drawable(size)) return {};
    const double W = size.width(), H = size.height(), t = orZero(m_t);
    return tilesUnder(*m_field, size,
                      [&](const OverlayGrain& g) { return grainBox(g, grainCentre(g, W, H, t), t); });
}

void SporePainter::paint(QPainter& canvas, QSizeF size) const {
    if (!drawable(size)) return;
    const double W = size.width(), H = size.height(), t = orZero(m_t);
    const QColor core = argb(m_dark ? 0xFFD9F99D : 0xFF65A30D), glow = argb(m_dark ? 0xFFA3E635 : 0xFF84CC16);
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setPen(Qt::NoPen);
    for (const OverlaySpore& s : *m_field) {
        const QPointF c = sporeCentre(s, W, H, t);
        const double a = s.bright * (0.65 + 0.35 * std::sin(s.phase + 2.2 * t)) * (m_dark ? 1.0 : 0.8);
        canvas.setBrush(withAlpha(glow, 0.3 * a));
        canvas.drawEllipse(c, kSporeGlow * s.radius, kSporeGlow * s.radius);
        canvas.setBrush(withAlpha(core, a));
        canvas.drawEllipse(c, s.radius, s.radius);
    }
    canvas.restore();
}

QRegion SporePainter::area(QSizeF size) const {
    if (!drawable(size)) return {};
    const double W = size.width(), H = size.height(), t = orZero(m_t);
    return tilesUnder(*m_field, size, [&](const OverlaySpore& s) {
        return square(sporeCentre(s, W, H, t), kSporeGlow * s.radius);
    });
}

namespace {
constexpr int kLayerSizes[3] = {420, 230, 84};
constexpr double kDensity[3] = {70, 28, 10};
constexpr double kWind[3] = {0.5, 0.85, 1.25};
constexpr double kDiameter[3][2] = {{1.5, 2.2}, {3.1, 4.1}, {5.4, 7.0}};
constexpr double kOpacity[3][2] = {{0.42, 0.55}, {0.68, 0.8}, {0.85, 0.94}};
}  // namespace

Snowfall::Snowfall() {
    SplitMix64 g(2027);
    static constexpr double fall[3][2] = {{12, 14}, {26, 22}, {52, 36}};
    static constexpr double sway[3][2] = {{4, 8}, {8, 12}, {12, 18}};
    for (int l = 0; l < 3; ++l) {
        layers[size_t(l)].reserve(size_t(kLayerSizes[l]));
        for (int i = 0; i < kLayerSizes[l]; ++i) {
            SnowFlake f{};
            f.crystal = l == 2 && i % 3 == 0;
            f.x = g.nextDouble();
            f.y = g.nextDouble();
            f.fall = fall[l][0] + fall[l][1] * g.nextDouble();
            f.sway = sway[l][0] + sway[l][1] * g.nextDouble();
            f.swayRate = 0.3 + 0.7 * g.nextDouble();
            f.phase = 2 * kPi * g.nextDouble();
            f.arm = 3.6 + 2.2 * g.nextDouble();
            layers[size_t(l)].push_back(f);
        }
    }
    for (auto& dots : m_dots) dots.reserve(420);
    m_lines.reserve(84);
}

int Snowfall::visibleCount(int layer, QSizeF size) {
    if (layer < 0 || layer > 2 || !drawable(size)) return 0;
    const double want = std::round(size.width() * size.height() / 100000.0 * kDensity[layer]);
    return int(std::min<double>(want, kLayerSizes[layer]));
}

// Each kind of dot rendered once per device scale and look, at kPhases x
// kPhases sub-pixel offsets, so a frame only copies small images: no dot is
// rasterised per frame.
struct SnowSprites {
    static constexpr int kPhases = 4;
    double scale = 0;
    bool dark = false;
    int cell = 0, half = 0;
    std::array<QImage, 6> atlas;
};

namespace {

void buildSprites(SnowSprites& s, double scale, bool dark, const QColor& snow, double k) {
    s.scale = scale;
    s.dark = dark;
    s.half = int(std::ceil(kDiameter[2][1] * scale / 2)) + 1;
    s.cell = 2 * s.half + 1;
    for (int l = 0; l < 3; ++l)
        for (int b = 0; b < 2; ++b) {
            QImage& img = s.atlas[size_t(2 * l + b)];
            img = QImage(s.cell * SnowSprites::kPhases, s.cell * SnowSprites::kPhases,
                         QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(withAlpha(snow, kOpacity[l][b] * k));
            const double r = kDiameter[l][b] * scale / 2;
            for (int j = 0; j < SnowSprites::kPhases; ++j)
                for (int i = 0; i < SnowSprites::kPhases; ++i)
                    p.drawEllipse(QPointF(s.cell * i + s.half + double(i) / SnowSprites::kPhases,
                                          s.cell * j + s.half + double(j) / SnowSprites::kPhases),
                                  r, r);
        }
}

}  // namespace

void SnowPainter::paint(QPainter& canvas, QSizeF size) const {
    if (!drawable(size)) return;
    const double W = size.width(), H = size.height(), t = orZero(m_t);
    const double wind = 16 * std::sin(0.23 * t) + 8 * std::sin(0.61 * t + 2);
    const QColor snow = m_dark ? QColor(Qt::white) : argb(0xFF9DB4DD);
    const double k = m_dark ? 1.0 : 0.85;
    const double dpr = canvas.device() ? canvas.device()->devicePixelRatioF() : 1.0;
    const QTransform device = canvas.worldTransform() * QTransform::fromScale(dpr, dpr);
    // Sprites need a plain scale; a turned canvas draws the dots as points.
    const bool sprites = device.type() <= QTransform::TxScale && device.m11() > 0 &&
                         std::abs(device.m11() - device.m22()) < 1e-9 && device.m11() < 16;
    if (sprites) {
        auto& cache = m_field->m_sprites;
        if (!cache) cache = std::make_shared<SnowSprites>();
        if (cache->scale != device.m11() || cache->dark != m_dark)
            buildSprites(*cache, device.m11(), m_dark, snow, k);
    }
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    QPen pen(snow, 1, Qt::SolidLine, Qt::RoundCap);
    auto& lines = m_field->m_lines;
    lines.clear();
    for (int l = 0; l < 3; ++l) {
        const std::vector<SnowFlake>& flakes = m_field->layers[size_t(l)];
        auto& even = m_field->m_dots[size_t(2 * l)];
        auto& odd = m_field->m_dots[size_t(2 * l + 1)];
        even.clear();
        odd.clear();
        const int n = Snowfall::visibleCount(l, size);
        for (int i = 0; i < n; ++i) {
            const SnowFlake& f = flakes[size_t(i)];
            const double y = mod(f.y * (H + 24) + f.fall * t, H + 24);
            const double x =
                mod(f.x * (W + 24) + std::sin(f.swayRate * t + f.phase) * f.sway + kWind[l] * wind, W + 24);
            const QPointF c(x - 12, y - 12);
            if (f.crystal) {
                for (int a = 0; a < 3; ++a) {
                    const QPointF d = polar(f.arm, f.phase + 0.5 * t + a * kPi / 3);
                    lines.emplace_back(c - d, c + d);
                }
            } else {
                (i % 2 == 0 ? even : odd).push_back(c);
            }
        }
        for (int b = 0; b < 2; ++b) {
            const auto& dots = b == 0 ? even : odd;
            if (dots.empty()) continue;
            if (sprites) {
                const SnowSprites& s = *m_field->m_sprites;
                const QImage& atlas = s.atlas[size_t(2 * l + b)];
                constexpr int P = SnowSprites::kPhases;
                canvas.save();
                canvas.setWorldTransform(QTransform::fromScale(1 / dpr, 1 / dpr));
                for (const QPointF& c : dots) {
                    const QPointF d = device.map(c);
                    const int qx = int(std::lround(d.x() * P)), qy = int(std::lround(d.y() * P));
                    const int ix = int(std::floor(double(qx) / P)), iy = int(std::floor(double(qy) / P));
                    const int px = qx - ix * P, py = qy - iy * P;
                    canvas.drawImage(QPointF(ix - s.half, iy - s.half), atlas,
                                     QRectF(s.cell * px, s.cell * py, s.cell, s.cell));
                }
                canvas.restore();
                continue;
            }
            pen.setWidthF(kDiameter[l][b]);
            pen.setColor(withAlpha(snow, kOpacity[l][b] * k));
            canvas.setPen(pen);
            canvas.drawPoints(dots.data(), int(dots.size()));
        }
    }
    if (!lines.empty()) {
        pen.setWidthF(1.2);
        pen.setColor(withAlpha(snow, 0.9 * k));
        canvas.setPen(pen);
        // A crystal at a time: one stroke over the whole field has so many
        // spans that Qt hands it to its thread pool, which costs more than it saves.
        for (size_t i = 0; i + 3 <= lines.size(); i += 3) canvas.drawLines(lines.data() + i, 3);
    }
    canvas.restore();
}

void EyeMarkPainter::paint(QPainter& canvas, QSizeF size) const {
    if (!drawable(size)) return;
    paintEyeOfHorus(canvas, {size.width() / 2, 0.48 * size.height()}, argb(Pharaoh::gold), size.width());
}

void ZombieFacePainter::paint(QPainter& canvas, QSizeF size) const {
    if (!drawable(size)) return;
    const double s = size.width();
    QPainter& p = canvas;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF head(0.06 * s, 0.12 * s, 0.88 * s, 0.82 * s);
    QLinearGradient g(head.topLeft(), head.bottomRight());
    g.setColorAt(0, argb(0xFFB9EC8E));
    g.setColorAt(0.5, argb(0xFF93D46A));
    g.setColorAt(1, argb(0xFF5E9A3A));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(head, 0.32 * s, 0.32 * s);
    QPainterPath hair;
    static constexpr double pts[][2] = {{0.18, 0.26}, {0.30, 0.02}, {0.42, 0.20}, {0.56, 0},
                                        {0.64, 0.20}, {0.80, 0.06}, {0.84, 0.28}};
    hair.moveTo(pts[0][0] * s, pts[0][1] * s);
    for (const auto& pt : pts) hair.lineTo(pt[0] * s, pt[1] * s);
    hair.closeSubpath();
    p.fillPath(hair, argb(0xFF2A1F3D));
    fillCircle(p, {0.34 * s, 0.5 * s}, 0.13 * s, Qt::white);
    fillCircle(p, {0.32 * s, 0.52 * s}, 0.055 * s, argb(0xFF1B1226));
    line(p, {0.6 * s, 0.42 * s}, {0.74 * s, 0.56 * s}, argb(0xFF1B1226), 0.07 * s);
    line(p, {0.74 * s, 0.42 * s}, {0.6 * s, 0.56 * s}, argb(0xFF1B1226), 0.07 * s);
    const QColor stitch = argb(0xFF2F4A20);
    line(p, {0.3 * s, 0.76 * s}, {0.72 * s, 0.74 * s}, stitch, 0.05 * s);
    for (const double x : {0.36, 0.46, 0.56, 0.66}) line(p, {x * s, 0.7 * s}, {x * s, 0.8 * s}, stitch, 0.05 * s);
    p.restore();
}
