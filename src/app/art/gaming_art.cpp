/*
 * Draws pixel sprites, coins, a neon grid in perspective, a gamepad and a headset, and an arena
 * scene that combines all of these but the headset. The gamepad and the headset use fixed
 * coordinates of their own, and the caller moves and scales the canvas to place them. The arena
 * keeps its sky glow, beam light and city between frames and draws stars, antenna lights, grid
 * rows and figures anew over them. Seeds are fixed, so the kept skyline and the lights drawn live
 * above it agree.
 */
#include "art/gaming_art.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <array>
#include <cmath>

#include "toolkit/seeded_random.h"

using namespace Art;

namespace {

// The outline is symmetric about x = 0, so a change to one half needs its mirror in the other. Its
// side points lie at -62 and 62, and the arena's scale relies on that width of 124.
QPainterPath gamepadBody() {
    QPainterPath b;
    b.moveTo(-34, -26);
    b.cubicTo(-18, -32, 18, -32, 34, -26);
    b.cubicTo(50, -26, 60, -4, 62, 14);
    b.cubicTo(63.5, 26, 54, 43, 40, 36);
    b.cubicTo(30, 31, 20, 16, 14, 16);
    b.lineTo(-14, 16);
    b.cubicTo(-20, 16, -30, 31, -40, 36);
    b.cubicTo(-54, 43, -63.5, 26, -62, 14);
    b.cubicTo(-60, -4, -50, -26, -34, -26);
    b.closeSubpath();
    return b;
}

constexpr QPointF kSticks[2] = {QPointF(-16, 8), QPointF(16, 8)};

QLinearGradient rainbowAcross(double x0, double x1, double y, double hue) {
    QLinearGradient g(QPointF(x0, y), QPointF(x1, y));
    const QList<QColor> hues = gmRainbow(hue);
    // gmRainbow answers seven colours, so the stops fall at 0, 1/6 and so on up to 1, and the
    // gradient ends on the colour it began with.
    for (int i = 0; i < hues.size(); ++i) g.setColorAt(double(i) / (hues.size() - 1), hues[i]);
    return g;
}

QLinearGradient cyanMagentaCyan(double x0, double x1, double y) {
    QLinearGradient g(QPointF(x0, y), QPointF(x1, y));
    g.setColorAt(0, argb(Neon::cyan));
    g.setColorAt(0.5, argb(Neon::magenta));
    g.setColorAt(1, argb(Neon::cyan));
    return g;
}

}  // namespace

QColor gmHue(double t, double saturation) {
    const double h = mod(t, 1.0);
    // t counts turns of the colour wheel, so 0.25 and 1.25 give the same hue. The clamps are
    // needed because Qt answers an invalid colour for components outside 0 to 1.
    return QColor::fromHsvF(float(std::clamp(h, 0.0, 1.0)), float(std::clamp(saturation, 0.0, 1.0)), 1.0f).toRgb();
}

QList<QColor> gmRainbow(double t) {
    QList<QColor> colors;
    for (int i = 0; i <= 6; ++i) colors.append(gmHue(i / 6.0 + t));
    // Hue 1 and hue 0 are the same colour; the HSV conversion may round them
    // apart, so the closing colour is the opening one.
    colors[6] = colors[0];
    return colors;
}

// Draws a square for each character that has a palette entry; characters without one, such as the
// dots in the slime, leave the canvas as it was. If a key occurs twice, the first entry wins. An
// empty sprite or a cell size that is not positive and finite draws nothing.
void paintPixels(QPainter& canvas, const QStringList& rows, const PixelPalette& palette, double cell, QPointF at) {
    if (!std::isfinite(cell) || cell <= 0 || rows.isEmpty()) return;
    canvas.save();
    canvas.setPen(Qt::NoPen);
    // Each square reaches 0.35 units into the next cell, so no seams show between neighbours when
    // the cell size is not a whole number of pixels.
    const double side = cell + 0.35;
    for (int i = 0; i < rows.size(); ++i) {
        const QString& row = rows[i];
        for (int j = 0; j < row.size(); ++j) {
            const QChar ch = row[j];
            for (const SpriteColor& sc : palette) {
                if (QChar(sc.key) != ch) continue;
                // A run of one opaque colour is one rectangle: the cells
                // overlap, so the picture is the same with a fraction of
                // the fills.
                int last = j;
                // Cells of a translucent colour stay separate: their overlaps blend twice, which a
                // single rectangle would not reproduce.
                if (sc.color.alpha() == 255)
                    while (last + 1 < row.size() && row[last + 1] == ch) ++last;
                // For the row "..XXXXXXXX.." the run goes from j = 2 to last = 9, so the width is
                // 7 cells plus one side: eight cells and the overlap.
                canvas.fillRect(QRectF(at.x() + j * cell, at.y() + i * cell, (last - j) * cell + side, side),
                                sc.color);
                // Resumes behind the run; without this its cells would be filled again.
                j = last;
                break;
            }
        }
    }
    canvas.restore();
}

const QStringList& slimeSprite() {
    // Ten rows of twelve cells. The arena counts on the ten rows when it sets the slime's feet on
    // the ground, so a change of height has to be made there too.
    static const QStringList rows = {
        ".....AA.....", "......A.....", "...XXXXXX...", "..XXXXXXXX..", ".XWWXXXXWWX.",
        ".XWKXXXXWKX.", "XXXXXXXXXXXX", "XXXXMMMMXXXX", ".XXXXXXXXXX.", "..XX....XX..",
    };
    return rows;
}

PixelPalette slimePalette(const QColor& body) {
    return {{'X', body}, {'A', body}, {'W', Qt::white}, {'K', argb(Neon::ink)}, {'M', argb(Neon::ink)}};
}

void paintCoin(QPainter& canvas, QPointF centre, double r, double spin) {
    if (!std::isfinite(r) || r <= 0) return;
    QPainter& p = canvas;
    // The spin is shown by squeezing the coin sideways by the cosine of its angle. At a quarter
    // turn the cosine is 0, and the lower limit of 0.12 keeps a thin edge in view.
    const double sx = std::clamp(std::abs(std::cos(orZero(spin))), 0.12, 1.0);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(centre);
    p.scale(sx, 1);
    fillCircle(p, {0, 0}, 1.6 * r, withAlpha(Neon::yellow, 0.18));
    fillCircle(p, {0, 0}, r, argb(0xFFD97706));
    fillCircle(p, {0, 0}, 0.82 * r, argb(Neon::yellow));
    p.fillRect(QRectF(-0.16 * r, -0.45 * r, 0.32 * r, 0.9 * r), argb(0xFFD97706));
    fillCircle(p, {-0.35 * r, -0.35 * r}, 0.18 * r, withAlpha(Qt::white, 0.85));
    p.restore();
}

// Split in two because the rays take no time: a caller can keep them in a layer and draw only the
// rows for each frame, as the arena does.
void paintNeonGrid(QPainter& canvas, const QRectF& rect, double t, double alpha, double lines, double speed) {
    paintNeonGridRays(canvas, rect, alpha, lines);
    paintNeonGridRows(canvas, rect, t, alpha, lines, speed);
}

namespace {

// Saves `p` antialiased and clipped to the grid's box; false for a box too
// small to draw in.
bool enterGrid(QPainter& p, const QRectF& rect) {
    if (!rect.isValid() || !drawable(rect.size())) return false;
    // Saved only after the checks, so the caller owes a restore when the answer is true and none
    // when it is false.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(rect, Qt::IntersectClip);
    return true;
}

}  // namespace

void paintNeonGridRays(QPainter& canvas, const QRectF& rect, double alpha, double lines) {
    QPainter& p = canvas;
    if (!enterGrid(p, rect)) return;
    const double h = rect.height(), cx = rect.center().x();
    // The rays meet a quarter of the height above the box, where the clip hides the meeting point.
    // Their lower ends are a tenth of the width apart; those with i from -5 to 5 reach the bottom
    // edge and the others leave through the sides.
    const QPointF v(cx, rect.top() - 0.25 * h);
    p.setPen(QPen(withAlpha(Neon::magenta, 0.75 * alpha), lines));
    for (int i = -16; i <= 16; ++i) p.drawLine(v, QPointF(cx + i * 0.1 * rect.width(), rect.bottom()));
    p.restore();
}

void paintNeonGridRows(QPainter& canvas, const QRectF& rect, double t, double alpha, double lines, double speed) {
    paintNeonGridRowLines(canvas, rect, t, alpha, lines, speed);
    paintNeonGridFade(canvas, rect);
}

void paintNeonGridRowLines(QPainter& canvas, const QRectF& rect, double t, double alpha, double lines,
                           double speed) {
    QPainter& p = canvas;
    if (!enterGrid(p, rect)) return;
    const double h = rect.height();
    const double m = mod(t * speed, 1.0);
    for (int k = 1; k <= 18; ++k) {
        // c is the row's distance. With m = 0 the first row has c = 1.3 and lies at 0.42 h; as m
        // nears 1 it slides to the bottom edge, while the second row arrives at 0.42 h. When m
        // wraps to 0 each row takes over the place of the next, so the movement shows no jump.
        const double c = 0.55 + 0.75 * (k - m);
        const double y = rect.top() + 0.55 / c * h;
        // A level line across the clipped box is the box of its pen's width:
        // filled as one, with none of the stroker's work for each line.
        p.fillRect(QRectF(rect.left(), y - lines / 2, rect.width(), lines),
                   withAlpha(Neon::magenta, alpha * std::min(1.1 / c, 1.0)));
    }
    p.restore();
}

void paintNeonGridFade(QPainter& canvas, const QRectF& rect) {
    QPainter& p = canvas;
    if (!enterGrid(p, rect)) return;
    const double h = rect.height();
    // Lies over the top 35 % of the box, where the far rows crowd together, and so has to come
    // after them.
    QLinearGradient fade(QPointF(0, rect.top()), QPointF(0, rect.top() + 0.35 * h));
    fade.setColorAt(0, withAlpha(Neon::magenta, 0.35));
    fade.setColorAt(1, withAlpha(Neon::magenta, 0));
    p.fillRect(QRectF(rect.left(), rect.top(), rect.width(), 0.35 * h), fade);
    p.restore();
}

// Draws the pad around the origin in the units of gamepadBody(), back to front. Parts that keep
// their shape are static, built on the first call and used by all later ones, so nothing in them
// may depend on hue.
void paintGamepad(QPainter& canvas, double hue) {
    QPainter& p = canvas;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    static const QPainterPath body = gamepadBody();

    fillBlurred(p, QStringLiteral("gamepad-body"), body, 10, withAlpha(gmHue(hue), 0.35));

    QLinearGradient fill(QPointF(0, -32), QPointF(0, 42));
    fill.setColorAt(0.0, argb(0xFF353060));
    fill.setColorAt(0.5, argb(0xFF1E1A3C));
    fill.setColorAt(1.0, argb(0xFF110E26));
    fillPath(p, body, fill);

    // The sheen, an oval's top inside the body, is the same shape on every
    // frame: cut once (at 64 times the size, so the cut's chords stay far
    // finer than a pixel) and filled, which costs a fraction of a clip.
    static const QPainterPath sheen = [] {
        const QTransform up = QTransform::fromScale(64, 64);
        QPainterPath oval;
        oval.addEllipse(QRectF(QPointF(-50, -40), QPointF(50, -8)));
        return up.inverted().map(up.map(oval).intersected(up.map(gamepadBody())));
    }();
    fillPath(p, sheen, withAlpha(Qt::white, 0.08));

    static const KeptStroke outline(body, 1.2, false);
    outline.paint(p, argb(0xFF4B4590));

    static const QPainterPath bar = [] {
        QPainterPath b;
        b.moveTo(-30, -24.5);
        b.cubicTo(-14, -29, 14, -29, 30, -24.5);
        return b;
    }();
    static const KeptStroke barStroke(bar, 3);
    const QLinearGradient rainbow = rainbowAcross(-30, 30, -26, hue);
    barStroke.paint(p, rainbow);
    // The box is widened by 4 because the stroke is 7 wide and so reaches 3.5 beyond the path. The
    // bar and its glow share one gradient and change colour together.
    paintBlurredMask(p, QStringLiteral("gamepad-bar"), bar.boundingRect().adjusted(-4, -4, 4, 4), 4, rainbow,
                     [&](QPainter& m) { strokePath(m, bar, Qt::white, 7); });

    p.setPen(Qt::NoPen);
    p.setBrush(argb(0xFF0E0C20));
    // Each bar starts at the centre less half its size, so the two cross at (-36, -3), the mirror
    // of (36, -3), around which the four buttons sit.
    fillRoundedRect(p, QRectF(-36 - 10, -3 - 3.5, 20, 7), 2, 2, p.brush());
    fillRoundedRect(p, QRectF(-36 - 3.5, -3 - 10, 7, 20), 2, 2, p.brush());
    fillCircle(p, QPointF(-36, -3), 2, argb(0xFF2B2752));

    struct Button {
        QPointF at;
        quint32 color;
    };
    static constexpr Button buttons[] = {
        {{36, -11}, Neon::yellow},
        {{44, -3}, Neon::rose},
        {{36, 5}, Neon::green},
        {{28, -3}, Neon::cyan},
    };
    for (const Button& b : buttons) {
        fillCircle(p, b.at, 7, withAlpha(b.color, 0.28));
        fillCircle(p, b.at, 4.6, argb(b.color));
        fillCircle(p, b.at + QPointF(-1.4, -1.4), 1.4, withAlpha(Qt::white, 0.75));
    }

    static const std::array<KeptStroke, 2> rings = [] {
        const auto ring = [](QPointF at) {
            QPainterPath r;
            r.addEllipse(at, 6.0, 6.0);
            return KeptStroke(r, 1, false);
        };
        // Same order as kSticks, since the loop below pairs the two by index.
        return std::array<KeptStroke, 2>{ring(kSticks[0]), ring(kSticks[1])};
    }();
    for (int i = 0; i < 2; ++i) {
        fillCircle(p, kSticks[i], 8.5, argb(0xFF0E0C20));
        fillCircle(p, kSticks[i], 6, argb(0xFF2E2A5A));
        rings[size_t(i)].paint(p, argb(0xFF5A54A8));
    }

    // Half a turn round the colour wheel from the body's glow: with hue 0 the glow is red and this
    // light is cyan.
    fillCircle(p, QPointF(0, -10), 4.5, withAlpha(gmHue(hue + 0.5), 0.35));
    fillCircle(p, QPointF(0, -10), 2.6, gmHue(hue + 0.5));
    p.restore();
}

// All lengths, pen widths and blur radii are fractions of a unit box, so the caller must scale the
// canvas first, as HeadsetPainter does. In a box 200 units square, the band's stroke of 0.11 comes
// out 22 wide.
void paintHeadset(QPainter& canvas) {
    QPainter& p = canvas;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF band(QPointF(0.02, -0.06), QPointF(0.98, 0.9));

    const QPainterPath shadow = arc(band.translated(0, 0.02), 1.06 * kPi, 0.88 * kPi);
    paintBlurredMask(p, QStringLiteral("headset-band"), shadow.boundingRect().adjusted(-0.06, -0.06, 0.06, 0.06),
                     0.02, withAlpha(Qt::black, 0.3),
                     [&](QPainter& m) { strokePath(m, shadow, Qt::white, 0.12, false); });
    strokePath(p, arc(band, 1.06 * kPi, 0.88 * kPi), argb(0xFF1E1A3C), 0.11);
    QLinearGradient light(QPointF(0, 0.5), QPointF(1, 0.5));
    light.setColorAt(0, argb(Neon::cyan));
    light.setColorAt(0.5, argb(Neon::violet));
    light.setColorAt(1, argb(Neon::magenta));
    // Starts 0.06 pi later than the dark band and ends 0.06 pi earlier, so the coloured strip
    // stays within it at both ends.
    strokePath(p, arc(band, 1.12 * kPi, 0.76 * kPi), light, 0.032);

    QPainterPath boom;
    boom.moveTo(0.06, 0.7);
    boom.quadTo(0.1, 0.9, 0.33, 0.88);
    strokePath(p, boom, argb(0xFF1E1A3C), 0.04);
    p.setPen(Qt::NoPen);
    p.setBrush(argb(0xFF1E1A3C));
    fillRoundedRect(p, oval({0.36, 0.875}, 0.1, 0.07), 0.035, 0.035, p.brush());
    fillCircle(p, {0.38, 0.875}, 0.016, argb(Neon::rose));

    // The cups come last so that they cover what ends beneath them: the left one spans x from
    // -0.07 to 0.13 and y from 0.38 to 0.72, which hides the boom's start at (0.06, 0.7). Its glow
    // path reaches x = -0.1, outside the unit box.
    for (const auto& [x, color] : {std::pair{0.03, Neon::cyan}, std::pair{0.97, Neon::magenta}}) {
        const QRectF cup(QPointF(x - 0.1, 0.38), QPointF(x + 0.1, 0.72));
        QPainterPath glow;
        glow.addRoundedRect(cup.adjusted(-0.03, -0.03, 0.03, 0.03), 0.13, 0.13);
        fillBlurred(p, QStringLiteral("headset-cup"), glow, 0.03, withAlpha(color, 0.35));
        p.setPen(Qt::NoPen);
        p.setBrush(argb(0xFF1E1A3C));
        fillRoundedRect(p, cup, 0.1, 0.1, p.brush());
        QPainterPath ring;
        ring.addRoundedRect(cup.adjusted(0.025, 0.025, -0.025, -0.025), 0.075, 0.075);
        strokePath(p, ring, argb(color), 0.028, false);
        p.setPen(Qt::NoPen);
        p.setBrush(argb(0xFF2E2A5A));
        fillRoundedRect(p, cup.adjusted(0.06, 0.06, -0.06, -0.06), 0.04, 0.04, p.brush());
    }
    p.restore();
}

void HeadsetPainter::paint(QPainter& canvas, QSizeF size) const {
    if (!drawable(size)) return;
    canvas.save();
    canvas.scale(size.width(), size.height());
    paintHeadset(canvas);
    canvas.restore();
}

void ArenaScenePainter::paint(QPainter& canvas, QSizeF size) const {
    if (!drawable(size)) return;
    QPainter& p = canvas;
    const double W = size.width(), H = size.height(), hz = 0.62 * H;
    // Time 0 stands in for a value that is not finite, which would also make the conversion of the
    // blink step to an integer undefined.
    const double t = std::isfinite(clock().value()) ? clock().value() : 0.0;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(QRectF(0, 0, W, H), Qt::IntersectClip);
    if (rtl()) {
        p.translate(W, 0);
        p.scale(-1, 1);
    }

    // What stands still is drawn once per size and direction (the skyline once
    // for each of its four window patterns); a frame draws the rest over it.
    // The city's layer paints the ground below the horizon with nothing let
    // through, so the sky is kept and drawn only above it.
    const QRectF aboveGround(0, 0, W, hz + 2);
    const QString key = sceneKey("arena", size, rtl());
    {
        // Straight: an opaque top-to-bottom gradient is Qt's quickest fill,
        // quicker than reading a kept image of it. Only the glow is kept.
        QLinearGradient sky(QPointF(0, 0), QPointF(0, H));
        sky.setColorAt(0, argb(0xFF05041A));
        sky.setColorAt(0.4, argb(0xFF120A36));
        sky.setColorAt(0.62, argb(0xFF2A0B4F));
        sky.setColorAt(1, argb(0xFF4A0F5E));
        p.fillRect(aboveGround, sky);
    }
    const QPointF skyGlow(0.62 * W, hz);
    paintCachedLayer(p, key + QLatin1String("|sky"), square(skyGlow, 0.55 * W + 1).intersected(aboveGround),
                     [&](QPainter& layer) {
                         QRadialGradient glow(skyGlow, 0.55 * W);
                         glow.setColorAt(0, withAlpha(Neon::magenta, 0.35));
                         glow.setColorAt(1, withAlpha(Neon::magenta, 0));
                         fillCircle(layer, skyGlow, 0.55 * W, glow);
                     });

    {
        // The fixed seed gives each star the same place, speed and size on every frame. Only the
        // opacity depends on t, between 0.15 and 0.75, and the added i keeps the stars out of
        // step.
        SplitMix64 g(9);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 30; ++i) {
            const double r1 = g.nextDouble(), r2 = g.nextDouble(), r3 = g.nextDouble(), r4 = g.nextDouble();
            const double a = 0.15 + 0.6 * (0.5 + 0.5 * std::sin((1 + 2.5 * r3) * t + i));
            p.setBrush(withAlpha(Qt::white, a));
            const double r = 0.5 + 0.8 * r4;
            fillCircle(p, QPointF(r1 * W, r2 * hz * 0.85), r, p.brush());
        }
    }

    for (const auto& [bx, phase, color] :
         {std::tuple{0.46 * W, 0.0, Neon::cyan}, std::tuple{0.98 * W, 2.2, Neon::magenta}}) {
        const QPointF base(bx, hz);
        // -pi / 2 points straight up, and the beam swings about 0.55 radians, or 32 degrees, to
        // either side in roughly 9 s. The phase sets the two beams out of step and also tells
        // their kept brushes apart in the key.
        const double a = 0.55 * std::sin(0.7 * t + phase) - kPi / 2;
        QPainterPath beam;
        beam.moveTo(base);
        beam.lineTo(base + polar(1.1 * H, a - 0.09));
        beam.lineTo(base + polar(1.1 * H, a + 0.09));
        beam.closeSubpath();
        QRadialGradient light(base, 1.1 * H);
        light.setColorAt(0, withAlpha(color, 0.28));
        light.setColorAt(1, withAlpha(color, 0));
        // The light is round about the base, so it stays while the beam swings.
        fillPathThroughCachedBrush(p, key + QStringLiteral("|beam%1").arg(phase), QRectF(0, 0, W, hz + 2), beam,
                                   light);
    }

    // The windows change in steps of 1.25 s and repeat every four steps; the
    // antenna lights blink on their own and touch nothing else in the layer.
    const long long blink = (long long)std::floor(0.8 * t);
    paintCachedLayer(p, key + QStringLiteral("|city%1").arg(mod(blink, 4)),
                     QRectF(QPointF(0, hz - 0.22 * H - 12), QPointF(W, H)), [&](QPainter& layer) {
                         SplitMix64 g(21);
                         const QColor building = argb(0xFF120A2C);
                         const QColor windowColors[3] = {withAlpha(Neon::cyan, 0.75),
                                                         withAlpha(Neon::magenta, 0.75),
                                                         withAlpha(Neon::yellow, 0.75)};
                         double x = -4;
                         // A building and its gap take at least 0.039 W, so a wide box is filled
                         // by fewer than 30 of them. The limit of 2000 bounds the loop for very
                         // narrow boxes, where the fixed 4 units at each side weigh more.
                         for (int b = 0; x < W + 4 && b < 2000; ++b) {
                             const double rw = g.nextDouble(), rh = g.nextDouble();
                             const double bh = (0.06 + 0.16 * rh) * H, bw = (0.035 + 0.05 * rw) * W;
                             layer.fillRect(QRectF(QPointF(x, hz - bh), QPointF(x + bw, hz)), building);
                             // Windows start 3 units below the roof and stop 3 above the horizon.
                             // A building 30 high gets ceil(24 / 4.5) = 6 rows, the last at hz -
                             // 4.5; one of 6 or less gets none.
                             const int rows = std::max(0, int(std::ceil((bh - 6) / 4.5)));
                             const int cols = std::max(0, int(std::ceil((bw - 4) / 4.0)));
                             for (int ri = 0; ri < rows; ++ri) {
                                 const double y = hz - bh + 3 + 4.5 * ri;
                                 if (!(y < hz - 3)) break;
                                 for (int ci = 0; ci < cols; ++ci) {
                                     const double u = x + 2 + 4.0 * ci;
                                     if (!(u < x + bw - 2)) break;
                                     // The window's place stands in for a random number, so no
                                     // state is kept for it. Only windows whose n is a multiple of
                                     // 5 follow blink: n = 10 is dark at step 0, since 10 mod 4 is
                                     // 2, and lit at step 2, since 12 mod 4 is 0. As blink counts
                                     // only modulo 4, four kept pictures are enough. The colour
                                     // comes from n, so a window keeps it.
                                     const long long n = (long long)std::floor(13 * u + 7 * y);
                                     const long long q = mod(n, 5) == 0 ? n + blink : n;
                                     if (mod(q, 4) == 0)
                                         layer.fillRect(QRectF(u, y, 1.8, 2.4), windowColors[mod(n, 3)]);
                                 }
                             }
                             if (bh > 0.19 * H) {
                                 const QPointF top(x + bw / 2, hz - bh);
                                 line(layer, top, top - QPointF(0, 8), building, 1.4, false);
                             }
                             x += bw + 0.004 * W;
                         }

                         const QLinearGradient horizon = cyanMagentaCyan(0, W, hz);
                         layer.fillRect(QRectF(QPointF(0, hz - 0.8), QPointF(W, hz + 0.8)), horizon);
                         QPainterPath band;
                         band.addRect(QRectF(QPointF(0, hz - 3), QPointF(W, hz + 3)));
                         fillBlurred(layer, QStringLiteral("arena-horizon"), band, 4, horizon);

                         // Painted after the horizon's glow, this opaque ground cuts off the lower
                         // half, so the light remains only above the line.
                         layer.fillRect(QRectF(QPointF(0, hz), QPointF(W, H)), argb(0xFF0D0622));
                         paintNeonGridRays(layer, QRectF(QPointF(0, hz), QPointF(W, H)));
                     });
    {
        // Walks the skyline of the city layer again: the same seed, the same two draws per
        // building and the same step in x. Any change to sizes or draws has to be made in both
        // loops, or the lights leave their antennas.
        SplitMix64 g(21);
        double x = -4;
        for (int b = 0; x < W + 4 && b < 2000; ++b) {
            const double rw = g.nextDouble(), rh = g.nextDouble();
            const double bh = (0.06 + 0.16 * rh) * H, bw = (0.035 + 0.05 * rw) * W;
            // Only buildings over 0.19 H carry an antenna, which takes rh above 0.8125. The light
            // sits 8 units above the roof, at the antenna's tip, bright for 0.7 s and dim for the
            // next 0.7 s.
            if (bh > 0.19 * H)
                fillCircle(p, QPointF(x + bw / 2, hz - bh - 8), 1.6,
                           withAlpha(Neon::rose, mod(t, 1.4) < 0.7 ? 1.0 : 0.25));
            x += bw + 0.004 * W;
        }
    }
    paintNeonGridRows(p, QRectF(QPointF(0, hz), QPointF(W, H)), t);

    // One sine moves both the pad and the glow under it, so they stay in step: at s = 1 the pad is
    // 4 units lower and the glow 6 % narrower.
    const double s = std::sin(1.6 * t);
    const QPointF g(0.75 * W, 0.42 * H + 4 * s);
    {
        // The glow's width breathes; its blurred mask is kept at the rest
        // width and stretched, so the blur is computed once.
        p.save();
        p.translate(0.75 * W, hz + 0.12 * H);
        p.scale(1 - 0.06 * s, 1);
        QPainterPath under;
        under.addEllipse(oval({0, 0}, 0.28 * W, 0.06 * H));
        fillBlurred(p, QStringLiteral("arena-under"), under, 8, withAlpha(gmHue(0.12 * t), 0.3));
        p.restore();
    }
    {
        p.save();
        p.translate(g);
        // Qt takes degrees; the tilt swings between about -8 and -1.1 of them, so the pad leans to
        // one side throughout.
        p.rotate((0.06 * std::sin(1.1 * t) - 0.08) * 180 / kPi);
        const double c = 0.3 * W / 124;
        // Under a right-to-left layout the negative scale undoes the scene's mirroring, so the
        // cross and the buttons keep their usual sides. The scale makes the 124 units of the body
        // 0.3 W wide: for W = 620 it is 1.5 and the body is 186 wide.
        p.scale(rtl() ? -c : c, c);
        paintGamepad(p, 0.12 * t);
        p.restore();
    }

    for (int j = 0; j < 3; ++j) {
        const double b = 2 * kPi * j / 3 + 0.9 * t;
        // Coin 0 is drawn all the way round its orbit. The other two are left out on the upper
        // part, where sin(b) is below -0.2, as though they passed behind the pad.
        if (j > 0 && std::sin(b) < -0.2) continue;
        paintCoin(p, g + QPointF(0.2 * W * std::cos(b), 0.14 * H * std::sin(b) - 0.04 * H), 0.035 * H, j + 3 * t);
    }

    {
        const double P = W + 60, e = 0.018 * H;
        const quint32 colors[2] = {Neon::green, Neon::pink};
        for (int j = 0; j < 2; ++j) {
            // The two slimes are half a lap apart, and x runs from -30 to W + 30 before it wraps.
            // At 18 units a second a box 840 wide takes 900 / 18 = 50 s for a lap.
            const double x = mod(j * P / 2 + 18 * t, P) - 30;
            // 10 * e is the height of the ten-row sprite, so at the bottom of a hop the feet rest
            // at 0.9 H. The absolute sine turns each half wave into a hop of up to 0.12 H, three
            // to the second.
            const double y = 0.9 * H - 0.12 * H * std::abs(std::sin((j + 3 * t) * kPi)) - 10 * e;
            paintPixels(p, slimeSprite(), slimePalette(argb(colors[j])), e, QPointF(x, y));
        }
    }

    {
        const double d = 0.014 * H;
        for (int j = 0; j < 6; ++j) {
            // j % 3 spreads the six plus signs over three heights, 0.12, 0.19 and 0.26 H, while
            // each stands 0.09 W to the right of the one before and sways by up to 6 units.
            const QPointF c((0.42 + 0.09 * j) * W + 6 * std::sin(t + j), (0.12 + 0.07 * (j % 3)) * H);
            const QColor color =
                withAlpha(gmHue(j / 6.0 + 0.05 * t), 0.8 * (0.5 + 0.5 * std::sin(1.3 * j + 3 * t)));
            // Two crossed bars, 3 d long and d thick, make the sign. The colour is translucent, so
            // the middle square, covered by both, comes out stronger.
            p.fillRect(QRectF(c.x() - d / 2, c.y() - 1.5 * d, d, 3 * d), color);
            p.fillRect(QRectF(c.x() - 1.5 * d, c.y() - d / 2, 3 * d, d), color);
        }
    }

    // Comes last so that the moving figures are shaded together with the kept layers.
    paintScrim(p, key + QLatin1String("|scrim"), size, 0xFF05041A, 0.7, 0.32);
    p.restore();
}
