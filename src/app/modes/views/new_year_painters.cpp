#include "modes/views/new_year_painters.h"

#include <QConicalGradient>
#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QVector>
#include <algorithm>
#include <cmath>

#include "art/art_canvas.h"
#include "theme/text_roles.h"
#include "toolkit/seeded_random.h"

using namespace Art;

namespace {

constexpr quint32 kGold = 0xFFFBBF24;
constexpr quint32 kAmber = 0xFFF59E0B;

QColor gold(double alpha = 1) { return withAlpha(argb(kGold), alpha); }

double deviceRatio(const QPainter& p) { return p.device() ? p.device()->devicePixelRatioF() : 1.0; }

// The number drawn once per second and pixel ratio, large enough for the
// biggest it is shown at, then only scaled and faded while it pops.
const QImage& numberImage(int second, double dpr) {
    static QHash<QString, QImage> cache;
    const QFont font = Theme::font(TextRole::CountdownNumber);
    const QString key = QStringLiteral("%1|%2|%3").arg(second).arg(dpr).arg(font.key());
    if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    if (cache.size() > 64) cache.clear();
    QPainterPath text;
    text.addText(0, 0, font, QString::number(second));
    const QRectF bounds = text.boundingRect().adjusted(-2, -2, 2, 2);
    const double scale = dpr * countdownPopScale(0);
    QImage image((bounds.size() * scale).toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        p.translate(-bounds.topLeft());
        QLinearGradient fill(bounds.topLeft(), bounds.bottomLeft());
        fill.setColorAt(0, Qt::white);
        fill.setColorAt(1, argb(kGold));
        p.fillPath(text, fill);
    }
    image.setDevicePixelRatio(scale);
    return *cache.insert(key, image);
}

// A spark's head: a disc of `radius` in `colour`, drawn once for each tenth
// of a pixel of radius and each pixel ratio.
const QImage& discImage(quint32 colour, double radius, double dpr) {
    static QHash<QString, QImage> cache;
    const int tenths = int(std::lround(radius * 10));
    const QString key = QStringLiteral("%1|%2|%3").arg(colour).arg(tenths).arg(dpr);
    if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    if (cache.size() > 512) cache.clear();
    const double r = tenths / 10.0;
    const int side = int(std::ceil((2 * r + 2) * dpr));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter ip(&image);
        ip.setRenderHint(QPainter::Antialiasing);
        ip.setPen(Qt::NoPen);
        ip.setBrush(argb(colour));
        ip.drawEllipse(QPointF(side / 2.0, side / 2.0), r * dpr, r * dpr);
    }
    image.setDevicePixelRatio(dpr);
    return *cache.insert(key, image);
}

}  // namespace

void paintCountdownBackdrop(QPainter& canvas, QSizeF size) {
    if (!drawable(size)) return;
    const QRectF area(QPointF(0, 0), size);
    paintCachedLayer(canvas, QStringLiteral("ny_backdrop|%1x%2").arg(size.width()).arg(size.height()), area,
                     [&](QPainter& p) {
                         QLinearGradient g(area.topLeft(), area.bottomLeft());
                         g.setColorAt(0, withAlpha(argb(0xFF0F1B4D), 0.97));
                         g.setColorAt(1, withAlpha(argb(0xFF4C1D95), 0.97));
                         p.fillRect(area, g);
                     });
}

void RingPainter::paint(QPainter& canvas, QSizeF size) const {
    if (!drawable(size)) return;
    QPainter& p = canvas;
    const QPointF c(size.width() / 2, size.height() / 2);
    const double r = size.width() / 2 - 10;
    if (r <= 0) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The track and the glow never move: drawn once per size.
    paintCachedLayer(p, QStringLiteral("ny_ring|%1x%2").arg(size.width()).arg(size.height()),
                     QRectF(QPointF(0, 0), size), [&](QPainter& layer) {
                         layer.setRenderHint(QPainter::Antialiasing);
                         layer.setBrush(Qt::NoBrush);
                         layer.setPen(QPen(withAlpha(Qt::white, 0.12), 10));
                         layer.drawEllipse(c, r, r);
                     });
    const double fraction = std::clamp(orZero(m_fraction), 0.0, 1.0);
    if (fraction > 0) {
        // The sweep runs clockwise from 3 o'clock; Qt's the other way.
        QConicalGradient sweep(c, 0);
        sweep.setColorAt(0, argb(kAmber));
        sweep.setColorAt(1.0 / 3, Qt::white);
        sweep.setColorAt(2.0 / 3, argb(kGold));
        sweep.setColorAt(1, argb(kAmber));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QBrush(sweep), 10, Qt::SolidLine, Qt::RoundCap));
        // Qt's arcs run counter-clockwise in sixteenths of a degree.
        p.drawArc(square(c, r), 90 * 16, -int(std::lround(fraction * 360 * 16)));
    }
    paintCachedLayer(p, QStringLiteral("ny_glow|%1x%2").arg(size.width()).arg(size.height()),
                     QRectF(QPointF(0, 0), size), [&](QPainter& layer) {
                         QRadialGradient glow(c, 0.8 * r);
                         glow.setColorAt(0, gold(0.18));
                         glow.setColorAt(1, gold(0));
                         layer.fillRect(square(c, 0.8 * r), glow);
                     });
    p.restore();
}

double countdownPopOpacity(double pop) { return std::clamp(0.65 * easeOutBack(pop) + 0.35, 0.0, 1.0); }
double countdownPopScale(double pop) { return 1.5 - 0.5 * easeOutBack(pop); }

void paintCountdownNumber(QPainter& canvas, const QRectF& box, int second, double pop) {
    if (box.isEmpty()) return;
    pop = std::clamp(orZero(pop), 0.0, 1.0);
    const QImage& image = numberImage(second, deviceRatio(canvas));
    const QSizeF shown = image.deviceIndependentSize();
    canvas.save();
    canvas.setRenderHint(QPainter::SmoothPixmapTransform);
    canvas.setOpacity(canvas.opacity() * countdownPopOpacity(pop));
    canvas.translate(box.center());
    // The image holds the number at its largest.
    const double s = countdownPopScale(pop) / countdownPopScale(0);
    canvas.scale(s, s);
    canvas.drawImage(QPointF(-shown.width() / 2, -shown.height() / 2), image);
    canvas.restore();
}

std::pair<int, int> FireworksPainter::liveBursts(double t) {
    if (!std::isfinite(t) || t < 0) return {0, -1};
    const int first = std::max(0, int(std::floor((t - kLife) / kEvery)));
    const int last = int(std::floor(t / kEvery));
    return {first, last};
}

void FireworksPainter::paint(QPainter& canvas, QSizeF size) const {
    if (!drawable(size)) return;
    const double w = size.width(), h = size.height(), t = m_seconds;
    const auto [first, last] = liveBursts(t);
    if (last < first) return;
    static const quint32 colours[] = {kGold, 0xFFF472B6, 0xFF22D3EE, 0xFFFFFFFF, 0xFFA78BFA};
    QPainter& p = canvas;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    // Round-capped trails, drawn as flat-capped lines (Qt's quick path; a
    // round-capped pen is stroked as a path, many times slower) with a disc
    // at each end: the head's dot covers its end, the tail has a disc of
    // half the stroke. The discs are images drawn once per colour and size.
    QPen pen(Qt::white, 1, Qt::SolidLine, Qt::FlatCap);
    QVector<QLineF> trails;
    QVector<QPointF> heads;
    QVector<QPointF> tails;
    const double dpr = deviceRatio(p);
    for (int i = first; i <= last; ++i) {
        const double a = t - kEvery * i;
        if (a < 0 || a > kLife) continue;
        SplitMix64 rng(qint64(i) * 7919);
        const double x = (rng.nextDouble() * 0.76 + 0.12) * w;
        const double y = (rng.nextDouble() * 0.45 + 0.10) * h;
        const quint32 colour = colours[rng.nextInt(5)];
        const int n = 22 + rng.nextInt(10);
        const double speed = rng.nextDouble() * 60 + 70;
        const double fade = std::clamp(1 - a / kLife, 0.0, 1.0);
        const double dot = 1.4 * fade + 0.6;
        const double stroke = 2.4 * fade + 0.6;
        const double fall = 22 * a * a, tailFall = 0.9 * fall;
        const double distance = speed * a * (1 - 0.3 * a), tailDistance = 0.82 * distance;
        trails.clear();
        heads.clear();
        tails.clear();
        for (int k = 0; k < n; ++k) {
            const double angle = 2 * kPi * k / n + 0.2 * rng.nextDouble();
            const double cs = std::cos(angle), sn = std::sin(angle);
            const QPointF head(x + cs * distance, y + sn * distance + fall);
            const QPointF tail(x + cs * tailDistance, y + sn * tailDistance + tailFall);
            trails.append(QLineF(tail, head));
            heads.append(head);
            tails.append(tail);
        }
        const QColor c = withAlpha(argb(colour), fade);
        pen.setColor(c);
        pen.setWidthF(stroke);
        p.setPen(pen);
        p.drawLines(trails);
        const double opacity = p.opacity();
        p.setOpacity(opacity * fade);
        const auto discs = [&](const QVector<QPointF>& at, double radius) {
            const QImage& disc = discImage(colour, radius, dpr);
            const QSizeF half = disc.deviceIndependentSize() / 2;
            for (const QPointF& centre : at) p.drawImage(centre - QPointF(half.width(), half.height()), disc);
        };
        discs(tails, stroke / 2);
        discs(heads, dot);
        p.setOpacity(opacity);
    }
    p.restore();
}

double GiftPainter::shakeFor(double s) { return std::sin(2 * kPi * 14 * s) * 0.09 * (s + 0.3); }

void GiftPainter::paint(QPainter& canvas, QSizeF size) const {
    if (!drawable(size)) return;
    QPainter& p = canvas;
    const double W = size.width(), H = size.height();
    const QPointF c(W / 2, 0.56 * H);
    const double g = 0.42 * W, f = 0.3 * W;
    const double glow = orZero(m_glow), progress = orZero(m_progress),
                 opening = std::clamp(orZero(m_opening), 0.0, 1.0);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    QRadialGradient halo(c, 0.48 * W);
    halo.setColorAt(0, gold(0.28 + 0.18 * glow + 0.3 * opening));
    halo.setColorAt(1, gold(0));
    fillCircle(p, c, 0.48 * W, halo);

    if (progress > 0 && progress < 1) {
        for (int i = 0; i < 10; ++i) {
            const double angle = i * kPi / 5 + 6 * kPi * progress;
            const double distance = (0.36 + 0.04 * std::sin(i + 20 * progress)) * W;
            const QColor colour = i % 2 ? withAlpha(Qt::white, 0.9) : gold(0.9);
            fillCircle(p, c + polar(distance, angle), 2 + i % 3, colour);
        }
        strokePath(p, arc(square(c, 0.44 * W), -kPi / 2, progress * 2 * kPi), gold(0.85), 4, true);
    }

    p.translate(c);
    p.rotate(orZero(m_shake) * 180 / kPi);
    const QRectF box(-g / 2, 0.25 * f - f / 2, g, f);
    QLinearGradient red(box.topLeft(), box.bottomLeft());
    red.setColorAt(0, argb(0xFFF43F5E));
    red.setColorAt(1, argb(0xFFBE123C));
    fillRoundedRect(p, box, 10, 10, red);

    if (opening > 0) {
        const double m = 0.6 * g * opening;
        const QPointF at(0, -0.3 * f);
        QRadialGradient light(at, 1 + m);
        light.setColorAt(0, withAlpha(Qt::white, 0.9 * opening));
        light.setColorAt(1, gold(0));
        fillCircle(p, at, m, light);
    }

    p.fillRect(QRectF(-0.08 * g, box.top(), 0.16 * g, f), argb(kGold));

    p.save();
    p.translate(0.35 * g * opening, -1.6 * f * opening);
    p.rotate(0.7 * opening * 180 / kPi);
    const QRectF lid(-0.56 * g, -0.32 * f - 0.15 * f, 1.12 * g, 0.3 * f);
    QLinearGradient pink(lid.topLeft(), lid.bottomLeft());
    pink.setColorAt(0, argb(0xFFFB7185));
    pink.setColorAt(1, argb(0xFFE11D48));
    fillRoundedRect(p, lid, 8, 8, pink);
    p.fillRect(QRectF(-0.08 * g, lid.top(), 0.16 * g, 0.3 * f), argb(kGold));
    for (const double side : {-1.0, 1.0}) {
        QPainterPath bow;
        bow.addEllipse(oval(QPointF(side * 0.16 * g, -0.6 * f), 0.3 * g, 0.32 * f));
        strokePath(p, bow, argb(kGold), 0.035 * W);
    }
    fillCircle(p, QPointF(0, -0.55 * f), 0.03 * W, argb(kAmber));
    p.restore();

    p.restore();
}

void DotFieldPainter::paint(QPainter& canvas, QSizeF size) const {
    if (!drawable(size)) return;
    SplitMix64 rng(m_seed);
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < m_count; ++i) {
        const double x = size.width() * rng.nextDouble();
        const double y = size.height() * rng.nextDouble();
        const bool isGold = i % 4 == 0;
        const double opacity = m_minOpacity + 0.45 * rng.nextDouble();
        const double radius = isGold ? m_goldRadius : 0.6 + 0.9 * rng.nextDouble();
        fillCircle(canvas, QPointF(x, y), radius, withAlpha(isGold ? argb(kGold) : QColor(Qt::white), opacity));
    }
    canvas.restore();
}
