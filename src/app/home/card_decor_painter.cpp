/*
 * Draws one of three faint backdrops straight from shapes placed as fractions of the given size,
 * so any card size works. The painter object holds only its mode flags; paint() checks the size,
 * picks the scene, mirrors it if needed and leaves the canvas state as it found it. The view keeps
 * one such painter, swaps it through setPainter() and hands it the widget's size on each paint
 * event, clipped to the rounded outline.
 */
#include "home/card_decor_painter.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <numbers>

#include "art/pharaoh_art.h"
#include "art/zombie_art.h"

namespace {

QColor white(double alpha) {
    QColor c(Qt::white);
    c.setAlphaF(float(alpha));
    return c;
}

QColor withAlpha(QRgb rgb, double alpha) {
    QColor c = QColor::fromRgba(rgb);
    c.setAlphaF(float(alpha));
    return c;
}

void disc(QPainter& p, QPointF c, double r, const QBrush& brush) {
    QPainterPath path;
    path.addEllipse(c, r, r);
    p.fillPath(path, brush);
}

constexpr QRgb kLime = 0xFFA3E635;
constexpr QRgb kGold = 0xFFF2C14E;

}  // namespace

void CardDecorPainter::paint(QPainter& canvas, QSizeF size) const {
    const double w = size.width(), h = size.height();
    // Written as negated comparisons so that NaN is turned away along with zero and negative
    // sizes; infinity needs its own test.
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h)) return;
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    // The plain circles return before the mirroring, so they look the same in both directions.
    if (!m_pharaoh && !m_zombie) {
        paintNormal(canvas, w, h);
        canvas.restore();
        return;
    }
    // The two steps together send x to w - x: a moon centred at 0.93 w lands at 0.07 w. Everything
    // drawn afterwards, the stone layer included, is flipped with it.
    if (m_rtl) {
        canvas.translate(w, 0);
        canvas.scale(-1, 1);
    }
    // With both flags set, the pharaoh scene wins.
    if (m_pharaoh) paintPharaoh(canvas, w, h);
    else paintZombie(canvas, w, h);
    canvas.restore();
}

// Centres follow both sides but radii follow the height alone, so the circles stay round on a wide
// card. Some centres lie outside the card, leaving just an arc in view.
void CardDecorPainter::paintNormal(QPainter& p, double w, double h) const {
    disc(p, {0.92 * w, -0.12 * h}, 0.62 * h, white(0.09));
    disc(p, {0.08 * w, 1.18 * h}, 0.55 * h, white(0.06));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(white(0.12), 1.2));
    p.drawEllipse(QPointF(0.72 * w, 0.18 * h), 0.34 * h, 0.34 * h);
}

void CardDecorPainter::paintZombie(QPainter& p, double w, double h) const {
    const QPointF m(0.93 * w, 0.02 * h);
    const double glowR = 0.5 * h;
    QRadialGradient glow(m, glowR);
    // Fades to the same lime at zero alpha, so the glow ends without a visible rim at its radius.
    glow.setColorAt(0, withAlpha(kLime, 0.16));
    glow.setColorAt(1, withAlpha(kLime, 0));
    disc(p, m, glowR, glow);
    disc(p, m, 0.25 * h, white(0.13));
    disc(p, m + QPointF(-0.08 * h, 0.08 * h), 0.05 * h, white(0.07));
    disc(p, m + QPointF(0.02 * h, 0.15 * h), 0.035 * h, white(0.07));

    struct Bat {
        double x, y, s;
    };
    // Each bat is drawn at the origin of its own moved and scaled system; the save and restore
    // keep one bat's transform from adding to the next.
    for (const Bat& b : {Bat{0.66, 0.22, 0.75}, Bat{0.74, 0.12, 0.55}, Bat{0.58, 0.33, 0.6}}) {
        p.save();
        p.translate(b.x * w, b.y * h);
        p.scale(b.s, b.s);
        paintBat(p, 1.1, white(0.16), withAlpha(kLime, 0.5));
        p.restore();
    }

    // The stones share one layer so that where they overlap they still show
    // at 0.12 together, not darker.
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // Sized in device pixels and rounded up, so the stones stay sharp and no edge is cut: 100.3
    // wide at ratio 2 gives 201 pixels.
    QImage layer(QSize(int(std::ceil(w * dpr)), int(std::ceil(h * dpr))), QImage::Format_ARGB32_Premultiplied);
    // An image that can't be allocated is null; the scene then goes without stones and keeps what
    // is already drawn.
    if (layer.isNull()) return;
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    {
        // The block ends this painter before the layer is drawn, as the image must not be read
        // while it is still being painted on.
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::Antialiasing);
        struct Stone {
            double x, height;
            int style;
            double tilt;
        };
        for (const Stone& s : {Stone{0.62, 0.2, 0, 0.06}, Stone{0.74, 0.15, 1, -0.08}, Stone{0.86, 0.22, 2, 0.04},
                               Stone{0.96, 0.14, 0, -0.1}})
            paintTombstone(lp, {s.x * w, 1.02 * h}, s.style, s.tilt, s.height * h);
    }
    p.save();
    p.setOpacity(0.12);
    p.drawImage(QRectF(0, 0, w, h), layer);
    p.restore();
}

void CardDecorPainter::paintPharaoh(QPainter& p, double w, double h) const {
    const QPointF s(0.95 * w, -0.1 * h);
    disc(p, s, 0.3 * h, white(0.09));
    const QColor gold = withAlpha(kGold, 0.2);
    // Nine rays fan from straight down (0.5 pi, as y grows downwards) to just past level left
    // (1.02 pi). They start at 0.36 h, clear of the 0.3 h sun, and alternate between long and
    // short, each ending in a dot.
    for (int i = 0; i < 9; ++i) {
        const double a = (0.5 + 0.065 * i) * std::numbers::pi;
        const double len = i % 2 == 0 ? 0.57 : 0.5;
        const QPointF dir(std::cos(a), std::sin(a));
        const QPointF from = s + 0.36 * h * dir, to = s + len * h * dir;
        p.setPen(QPen(gold, 1.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(from, to);
        p.setPen(Qt::NoPen);
        disc(p, to, 1.9, gold);
    }
    // Both faces share the apex and the edge down to 0.17 w, so they meet without a gap, and the
    // base lies below the card's bottom edge.
    const QPointF apex(0.1 * w, 0.44 * h);
    const double base = 1.08 * h;
    QPainterPath shaded;
    shaded.moveTo(apex);
    shaded.lineTo(-0.2 * w, base);
    shaded.lineTo(0.17 * w, base);
    shaded.closeSubpath();
    p.fillPath(shaded, white(0.05));
    QPainterPath lit;
    lit.moveTo(apex);
    lit.lineTo(0.17 * w, base);
    lit.lineTo(0.42 * w, base);
    lit.closeSubpath();
    p.fillPath(lit, white(0.09));
    p.setPen(QPen(white(0.07), 1.0));
    // The courses end on the slanted sides because they use the same offsets: -0.3 w and +0.32 w
    // from the apex at the base. For k = 3, t is 0.5, so the line runs from -0.05 w to 0.26 w at
    // 0.76 h.
    for (int k = 1; k <= 5; ++k) {
        const double t = k / 6.0;
        const double y = 0.44 * h + t * 0.64 * h;
        p.drawLine(QPointF(0.1 * w - 0.3 * w * t, y), QPointF(0.1 * w + 0.32 * w * t, y));
    }
    p.setPen(Qt::NoPen);
    paintEyeOfHorus(p, {0.8 * w, 0.47 * h}, withAlpha(kGold, 0.16), 0.3 * h);
}

CardDecorView::CardDecorView(double radius, QWidget* parent) : QWidget(parent), m_radius(radius) {
    setObjectName(QStringLiteral("card_decor"));
    // The decoration lets clicks through to whatever lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CardDecorView::setPainter(const CardDecorPainter& painter) {
    // Compared before the assignment, since afterwards both sides would be equal and no change
    // would ever be seen.
    const bool again = painter.shouldRepaint(m_painter);
    m_painter = painter;
    if (again) {
        ++m_repaintsAsked;
        update();
    }
}

void CardDecorView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A radius of zero skips the clip and fills the plain rectangle.
    if (m_radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        p.setClipPath(clip);
    }
    m_painter.paint(p, size());
}
