/*
 * Draws the pieces of a spooky scene: slime, a zombie and its hand, a bat, tombstones, a dead
 * tree, a haunted house and a slime crown. Movement comes from the phase and time arguments alone,
 * so equal arguments give the same picture and nothing is kept between calls. Figures are layered
 * from back to front, with small helpers for limbs and branches that expect the caller to have set
 * up the painter. The zombie, its hand and the bat use fixed units around the origin, the crown a
 * unit square, and the others take their place and size as arguments.
 */
#include "art/zombie_art.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "art/art_canvas.h"
#include "toolkit/seeded_random.h"

using namespace Art;

namespace {

// A circle as a fully rounded square: it winds like the rounded rectangles,
// so the non-zero fill unites it with them instead of cutting a hole.
void addCircle(QPainterPath& path, QPointF c, double r) {
    path.addRoundedRect(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), r, r);
}

}  // namespace

// Builds the band, the drips and their drops as one path and fills it with one gradient, so no
// seams show between them. The highlights are added on top afterwards.
void paintSlime(QPainter& canvas, const QList<SlimeDrip>& drips, double thickness, double dripWidth, double left,
                double right, double top) {
    QPainter& p = canvas;
    const double a = thickness;
    // A `dripWidth` of zero or less means 60% of the thickness: 10 gives drips 6 wide.
    const double b = dripWidth > 0 ? dripWidth : 0.6 * a;
    double longest = 0;
    // Starts from the first drip's length rather than from 0, so a list of negative lengths still
    // yields its true maximum. With no drips it stays 0.
    for (int i = 0; i < drips.size(); ++i) longest = i == 0 ? drips[i].length : std::max(longest, drips[i].length);
    const double g = top + a;

    QPainterPath slime;
    // The parts overlap, and QPainterPath's default odd-even rule would leave holes where they do.
    slime.setFillRule(Qt::WindingFill);
    slime.addRoundedRect(QRectF(QPointF(left, top), QPointF(right, g)), a / 2, a / 2);
    for (const SlimeDrip& d : drips) {
        // Each drip starts inside the band, at 0.4 of its thickness, so its rounded upper end
        // doesn't show.
        slime.addRoundedRect(QRectF(QPointF(d.x - b / 2, top + 0.4 * a), QPointF(d.x + b / 2, g + d.length)),
                             b / 2, b / 2);
        // The radius of 0.68 b exceeds half the drip's width, which makes the end swell into a
        // drop.
        addCircle(slime, QPointF(d.x, g + d.length), 0.68 * b);
    }

    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient runs to `b` below the longest drip, past the lowest drop, which reaches 0.68 b,
    // so that drop keeps a changing colour down to its tip.
    QLinearGradient fill(QPointF(left, top), QPointF(left, g + longest + b));
    fill.setColorAt(0.0, QColor(0xD9F99D));
    fill.setColorAt(0.4, QColor(0x84CC16));
    fill.setColorAt(1.0, QColor(0x4D7C0F));
    fillPath(p, slime, fill);

    QPen streak(withAlpha(Qt::white, 0.55), std::max(0.6, 0.2 * a));
    streak.setCapStyle(Qt::RoundCap);
    p.setPen(streak);
    p.drawLine(QPointF(left + a, top + 0.32 * a), QPointF(left + 0.3 * (right - left), top + 0.32 * a));

    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(Qt::white, 0.65));
    for (const SlimeDrip& d : drips)
        fillCircle(p, QPointF(d.x - 0.22 * b, g + d.length - 0.2 * b), 0.17 * b, p.brush());
    p.restore();
}

namespace {

const QColor kInk = argb(0xFF1B1226);

QColor shadeOf(const QColor& c) { return mix(c, argb(0xFF1F3D12), 0.28); }

// `angle` runs clockwise from +x, so pi points the arm forward, towards -x. The sleeve is wider
// and painted over the first 42% of the arm: 14.3 units of 34.
void zombieArm(QPainter& p, QPointF shoulder, double angle, double length, const QColor& color,
               const QColor& sleeve) {
    const QPointF d(std::cos(angle), std::sin(angle));
    const QPointF hand = shoulder + length * d, cuff = shoulder + 0.42 * length * d;
    line(p, shoulder, hand, color, 7.5);
    line(p, shoulder, cuff, sleeve, 10.5);
    fillCircle(p, hand, 5.3, color);
    const QPointF across(-std::sin(angle), std::cos(angle));
    // Three fingers spread across the hand. The fixed (0, 3.6) is added outside the arm's
    // direction, so they hang downwards whichever way the arm points.
    for (int j = -1; j <= 1; ++j) {
        const QPointF start = hand + 3 * d + 2.7 * j * across;
        line(p, start, start + 4.5 * d + QPointF(0, 3.6), color, 2.9);
    }
}

// Unlike the arm's, this angle is measured from straight down, and a positive one swings the leg
// to +x, behind the zombie. The lower leg takes 0.4 of the angle, which bends the knee.
void zombieLeg(QPainter& p, QPointF hip, double angle, bool front, const QColor& color, const QColor& shade) {
    const QPointF knee = hip + 14 * QPointF(std::sin(angle), std::cos(angle));
    const QPointF foot = knee + 13 * QPointF(std::sin(0.4 * angle), std::cos(0.4 * angle));
    line(p, knee, foot, shade, 7);
    // Drawn after the shin and 15% past the knee, so the trouser leg overlaps the joint.
    line(p, hip, knee + 0.15 * (knee - hip), color, 10.5);
    // The front foot gets a brown shoe, the other one is bare, in the skin's shade.
    if (front) fillOval(p, oval(foot + QPointF(-3.5, 1.2), 14.5, 6.6), argb(0xFF4A3B2A));
    else fillOval(p, oval(foot + QPointF(-3, 1.4), 11.5, 5.6), shade);
}

}  // namespace

// Stands on the origin facing -x: the hips are 28 up and the two leg parts measure 14 + 13. The
// far leg and arm come first, then the trousers, shirt, near arm, head and fly. With `walking`
// off, `phase` has no effect and the legs take fixed angles.
void paintZombie(QPainter& canvas, double phase, double time, const ZombieLook& look) {
    QPainter& p = canvas;
    const QColor skin = look.skin, shirt = look.shirt;
    const QColor shade = shadeOf(skin), shirtDark = mix(shirt, Qt::black, 0.25);
    const bool walking = look.walking;
    const double wave = look.wave;
    const double swing = walking ? std::sin(phase) : 0.0;
    // The absolute value lifts the figure twice per stride cycle, by up to 2.6, and never pushes
    // it below its standing height.
    const double bob = walking ? -2.6 * std::abs(std::sin(phase)) : 0.0;
    const double sway = walking ? 0.08 * std::sin(phase + 0.6) : 0.0;
    const QColor trousers = argb(0xFF3B2F5C);

    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(0, bob);
    // This leg stays between 0.12 and 0.32 radians, so it trails behind all the time. The near leg
    // on the next line swings 0.42 both ways and carries the stride.
    zombieLeg(p, {5, -28}, walking ? 0.22 + 0.1 * swing : 0.08, false, mix(trousers, Qt::black, 0.3), shade);
    zombieLeg(p, {-5, -28}, walking ? -0.42 * swing : -0.05, true, trousers, shade);
    zombieArm(p, {-3, -50}, kPi + 0.1 + sway, 34, shade, shirtDark);
    p.setPen(Qt::NoPen);
    p.setBrush(trousers);
    fillRoundedRect(p, QRectF(QPointF(-13, -34), QPointF(13, -23)), 4, 4, p.brush());

    QPainterPath body;
    body.moveTo(-15, -48);
    body.quadTo(-15, -57, -6, -57);
    body.lineTo(6, -57);
    body.quadTo(15, -57, 15, -48);
    // The hem is listed from right to left because the outline comes down the right side. Its
    // notches rise to -29, where the trousers painted before it, which start at -34, show through.
    static constexpr double hem[][2] = {{15, -29}, {10, -24.5},  {5, -29},  {0, -24.5},
                                        {-5, -29}, {-10, -24.5}, {-15, -29}};
    for (const auto& pt : hem) body.lineTo(pt[0], pt[1]);
    body.closeSubpath();
    QLinearGradient cloth(QPointF(-15, -57), QPointF(15, -24));
    cloth.setColorAt(0, mix(shirt, Qt::white, 0.14));
    cloth.setColorAt(1, shirtDark);
    fillPath(p, body, cloth);
    QPainterPath tear;
    tear.moveTo(3, -45);
    tear.lineTo(9, -41);
    tear.lineTo(5, -37);
    tear.lineTo(7, -34);
    tear.lineTo(2, -38);
    tear.closeSubpath();
    // Filled with the skin's shade, so the tear looks like a hole in the shirt.
    fillPath(p, tear, shade);
    p.setPen(Qt::NoPen);
    p.setBrush(mix(shirt, argb(0xFFF59E0B), 0.55));
    fillRoundedRect(p, QRectF(QPointF(-11, -50), QPointF(-4, -43)), 1.5, 1.5, p.brush());
    for (int j = 0; j < 3; ++j)
        line(p, {-10 + 2.6 * j, -51}, {-9.2 + 2.6 * j, -49}, withAlpha(kInk, 0.55), 0.9, false);

    // Resting angle of the near arm, close to pi and so straight ahead. `wave` blends from it at 0
    // to 0.34 * sin(11 * time) - 2.2 at 1, a raised arm shaking to and fro, while the shoulder
    // moves up and forward and the length goes from 33 to 30.
    const double P = kPi - 0.02 - sway;
    const QPointF shoulder = QPointF(-6, -46) + (QPointF(-10, -49) - QPointF(-6, -46)) * wave;
    zombieArm(p, shoulder, P + (0.34 * std::sin(11 * time) - 2.2 - P) * wave, 33 - 3 * wave, skin, shirt);

    // From here to the restore the origin is the neck, so the whole face tilts as one piece. The
    // tilt stays between -0.19 and -0.01 radians: -0.1, plus or minus 0.05 when walking and 0.04
    // of slow idle sway.
    p.save();
    p.translate(-3, -58);
    p.rotate((-0.1 + (walking ? 0.05 * std::sin(2 * phase) : 0.0) + 0.04 * std::sin(1.3 * time)) * 180 / kPi);
    {
        const QRectF skull(QPointF(-22, -42), QPointF(20, -2));
        QLinearGradient g(skull.topLeft(), skull.bottomRight());
        g.setColorAt(0, mix(skin, Qt::white, 0.18));
        g.setColorAt(0.5, skin);
        g.setColorAt(1, shade);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        fillRoundedRect(p, skull, 17, 17, p.brush());
        fillOval(p, oval({19, -21}, 7, 9.5), shade);
        QPainterPath hair;
        hair.moveTo(-17, -36);
        static constexpr double tufts[][2] = {{-13, -48}, {-8, -39}, {-2, -51}, {3, -40}, {9, -48}, {12, -38}};
        for (const auto& pt : tufts) hair.lineTo(pt[0], pt[1]);
        hair.quadTo(0, -45, -17, -36);
        hair.closeSubpath();
        fillPath(p, hair, argb(0xFF2A1F3D));
        const QColor scar = argb(0xFF2F4A20);
        line(p, {-15, -31}, {2, -28}, scar, 1.4);
        // Each stitch is 4.2 further right and 0.7 lower than the last, which follows the slope of
        // the scar.
        for (int j = 0; j < 4; ++j)
            line(p, {-12.5 + 4.2 * j, -33 + 0.7 * j}, {-12 + 4.2 * j, -28.2 + 0.7 * j}, scar, 1.4);
        // One eye is large and open, the other smaller and half shut. Both pupils sit left of
        // centre, so the zombie looks where it is going.
        fillCircle(p, {-11, -19}, 7.4, argb(0xFFF4FFE8));
        fillCircle(p, {-12.8, -18.2}, 2.6, kInk);
        fillCircle(p, {-13.6, -19.4}, 0.9, Qt::white);
        strokePath(p, arc(oval({-11, -14.6}, 15, 6), 0.15 * kPi, 0.7 * kPi), shade, 1.6, false);
        fillCircle(p, {5.5, -20}, 5.4, argb(0xFFF4FFE8));
        fillCircle(p, {4.4, -18.8}, 1.9, kInk);
        // A half disc of skin serves as the drooping lid. Its radius of 5.8 is a little more than
        // the eye's 5.4, so no white shows around its upper edge.
        fillPath(p, pie(square({5.5, -20.6}, 5.8), kPi, kPi), skin);
        line(p, {-0.4, -20.4}, {11.4, -20.8}, shade, 1.5);
        QPainterPath mouth;
        mouth.moveTo(-15, -9);
        mouth.quadTo(-6, -3, 5, -9.5);
        mouth.quadTo(-5, -13.5, -15, -9);
        mouth.closeSubpath();
        fillPath(p, mouth, argb(0xFF3A1030));
        p.fillRect(QRectF(QPointF(-10.5, -11.6), QPointF(-7.5, -8.6)), argb(0xFFF7F3D9));
        p.fillRect(QRectF(QPointF(-3.2, -11.9), QPointF(-0.2, -8.3)), argb(0xFFF7F3D9));
        fillOval(p, oval({-17, -11}, 6, 3.4), withAlpha(0xFFB57EDC, 0.35));
        fillOval(p, oval({10, -11.5}, 6, 3.4), withAlpha(0xFFB57EDC, 0.35));
    }
    p.restore();

    // Drawn after the head's restore, so the fly shares the body's bob but not the head's tilt.
    // The different rates for x and y make it weave instead of circling, and the fast sine beats
    // the wings between 2.4 and 4 high.
    if (look.fly) {
        const QPointF c(25 * std::cos(5.2 * time) - 4, 9 * std::sin(8.3 * time) - 104);
        const double f = 2.4 + 1.6 * (std::sin(70 * time) + 1) / 2;
        fillOval(p, oval(c + QPointF(-1.3, -2), 4, f), withAlpha(Qt::white, 0.75));
        fillOval(p, oval(c + QPointF(1.3, -2), 4, f), withAlpha(Qt::white, 0.75));
        fillCircle(p, c, 1.8, kInk);
    }
    p.restore();
}

// Wrist, torn sleeve, thumb, palm and fingers are painted in that order, so the palm covers the
// root of the thumb. `phase` moves the thumb and fingers while the rest stays still.
void paintZombieHand(QPainter& canvas, double phase) {
    QPainter& p = canvas;
    const QColor light = argb(0xFF93D46A), dark = shadeOf(light);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(dark);
    fillRoundedRect(p, QRectF(QPointF(-7, -27), QPointF(7, 6)), 6, 6, p.brush());
    QPainterPath sleeve;
    static constexpr double rag[][2] = {{-9.5, 6}, {-9.5, -9}, {-5, -5.5}, {-1, -11},
                                        {3, -5.5}, {7, -10},   {9.5, -6},  {9.5, 6}};
    sleeve.moveTo(rag[0][0], rag[0][1]);
    for (const auto& pt : rag) sleeve.lineTo(pt[0], pt[1]);
    sleeve.closeSubpath();
    fillPath(p, sleeve, argb(0xFF6D5BD0));
    // A dark line of 7 under a light one of 5.2 leaves a rim of 0.9 on either side.
    auto outlined = [&](QPointF a, QPointF b) {
        line(p, a, b, dark, 7);
        line(p, a, b, light, 5.2);
    };
    outlined({-9, -28}, {-19, -38 + 2.5 * std::sin(phase)});
    p.setPen(Qt::NoPen);
    p.setBrush(light);
    fillRoundedRect(p, QRectF(QPointF(-11.5, -42), QPointF(11.5, -21)), 8.5, 8.5, p.brush());
    static constexpr double lengths[4] = {13, 17, 16, 12.5};
    // The bases run evenly from -7.8 to 7.8 and the fingers fan out by 0.3 radians to each side.
    // The lag of 0.9 per finger sends the movement through the hand as a ripple.
    for (int i = 0; i < 4; ++i) {
        const double L = lengths[i];
        const QPointF b(-7.8 + 5.2 * i, -39);
        const double th = -kPi / 2 + 0.2 * (i - 1.5) + 0.26 * std::sin(phase + 0.9 * i);
        const QPointF k = b + polar(0.55 * L, th), tip = k + polar(0.5 * L, th - 0.45);
        outlined(b, k);
        outlined(k, tip);
        // Covers the dark rims where the two finger segments cross at the knuckle.
        fillCircle(p, k, 2.9, light);
    }
    line(p, {-6, -31}, {6, -28.5}, dark, 1.3, false);
    p.restore();
}

// Draws one wing shape twice, mirrored by `side`, and then the body over the wing roots. A wing
// beats by being stretched vertically: the sine of `phase` sets the height, and a negative value
// turns the wing downwards.
void paintBat(QPainter& canvas, double phase, const QColor& color, const QColor& eyes) {
    QPainter& p = canvas;
    const double s = std::sin(phase);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    for (const int side : {-1, 1}) {
        p.save();
        p.scale(side, 1);
        // Moves to the shoulder before the vertical scale, so the wing beats about that point and
        // stays attached.
        p.translate(3, -1);
        double k = 0.95 * s;
        // Keeps the scale away from zero, where the wing would collapse to a line. The sign is
        // kept: -0.05 becomes -0.12, so the wing goes straight from slightly up to slightly down.
        if (std::abs(k) < 0.12) k = std::signbit(k) ? -0.12 : 0.12;
        p.scale(1, k);
        QPainterPath wing;
        wing.moveTo(0, 0);
        wing.quadTo(8, -15, 22, -12);
        wing.quadTo(18.5, -6, 21, -0.5);
        wing.quadTo(15, -4, 13, 1.5);
        wing.quadTo(9, -2, 6, 3);
        wing.quadTo(3, 1, 0, 3);
        wing.closeSubpath();
        fillPath(p, wing, color);
        p.restore();
    }
    fillOval(p, oval({0, 0}, 9, 12), color);
    fillCircle(p, {0, -7}, 4.6, color);
    for (const int side : {-1, 1}) {
        QPainterPath ear;
        ear.moveTo(3.8 * side, -9.5);
        ear.lineTo(2.4 * side, -15);
        ear.lineTo(0.6 * side, -10.5);
        ear.closeSubpath();
        fillPath(p, ear, color);
        fillCircle(p, {1.7 * side, -7.4}, 1.1, eyes);
    }
    p.restore();
}

// `base` is the middle of the stone's foot, and the tilt turns about it so the stone stays on the
// ground. Style 1 is a cross, 2 has a pointed top, and other values give a round top. `fade`
// blends the colours towards the dark pair and thins out the moss until it vanishes at 1.
void paintTombstone(QPainter& canvas, QPointF base, int style, double tilt, double height, double fade) {
    if (!std::isfinite(height) || height <= 0) return;
    QPainter& p = canvas;
    const double H = height, w = style == 1 ? 0.62 * H : 0.7 * H;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(base);
    p.rotate(tilt * 180 / kPi);
    const QColor top = mix(0xFF8C86AA, 0xFF2A1F45, fade), bottom = mix(0xFF524B6E, 0xFF1A1230, fade);
    QPainterPath stone;
    // The cross is two overlapping bars; with the odd-even rule their crossing would be a hole.
    stone.setFillRule(Qt::WindingFill);
    if (style == 1) {
        stone.addRoundedRect(QRectF(QPointF(-0.16 * w, -H), QPointF(0.16 * w, 0)), 0.06 * w, 0.06 * w);
        stone.addRoundedRect(QRectF(QPointF(-w / 2, -0.76 * H), QPointF(w / 2, -0.52 * H)), 0.06 * w, 0.06 * w);
    } else if (style == 2) {
        stone.moveTo(-w / 2, 0);
        stone.lineTo(-w / 2, -0.72 * H);
        stone.lineTo(0, -H);
        stone.lineTo(w / 2, -0.72 * H);
        stone.lineTo(w / 2, 0);
        stone.closeSubpath();
    } else {
        stone.moveTo(-w / 2, 0);
        stone.lineTo(-w / 2, -0.6 * H);
        // A half circle of radius w / 2 on top of straight sides. With H = 100 it has radius 35 at
        // height 60, so this style ends at 95, not 100.
        arcTo(stone, square({0, -0.6 * H}, w / 2), kPi, kPi, false);
        stone.lineTo(w / 2, 0);
        stone.closeSubpath();
    }
    QLinearGradient g(QPointF(-w / 2, -H), QPointF(w / 2, 0));
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    fillPath(p, stone, g);
    // The cross gets no engraving: its shaft reaches 0.16 w from the middle, while the lines reach
    // up to 0.26 w.
    if (style != 1) {
        const QColor engrave = withAlpha(Qt::black, 0.3);
        // The lower limits keep the lines visible on small stones; the 1.0 takes over below a
        // height of about 22.
        const double big = std::max(1.0, 0.045 * H), small = std::max(0.8, 0.03 * H);
        line(p, {0, -0.8 * H}, {0, -0.54 * H}, engrave, big);
        line(p, {-0.13 * w, -0.71 * H}, {0.13 * w, -0.71 * H}, engrave, big);
        line(p, {-0.26 * w, -0.4 * H}, {0.26 * w, -0.4 * H}, engrave, small);
        line(p, {-0.18 * w, -0.29 * H}, {0.18 * w, -0.29 * H}, engrave, small);
        QPainterPath crack;
        crack.moveTo(0.34 * w, -0.64 * H);
        crack.lineTo(0.2 * w, -0.52 * H);
        crack.lineTo(0.27 * w, -0.44 * H);
        crack.lineTo(0.13 * w, -0.32 * H);
        strokePath(p, crack, withAlpha(Qt::black, 0.32), std::max(0.8, 0.022 * H), false);
    }
    fillOval(p, oval({-0.18 * w, -0.03 * H}, 0.55 * w, 0.11 * H), withAlpha(0xFF4D7C0F, (1 - fade) * 0.8));
    p.restore();
}

namespace {

// Draws one crooked limb in two halves and then its children from the end point. The second half
// turns back against the first half's bend. Pen and generator are shared through the whole
// recursion: the width is set before each line, and the random numbers are used depth first, so an
// extra draw anywhere reshapes all that follows.
void branch(QPainter& p, QPen& pen, SplitMix64& g, QPointF from, double angle, double length, double width,
            int depth) {
    const double bend = (g.nextDouble() - 0.5) * 0.55;
    const QPointF mid = from + polar(length / 2, angle + bend);
    const QPointF end = mid + polar(length / 2, angle - 0.6 * bend);
    pen.setWidthF(width);
    p.setPen(pen);
    p.drawLine(from, mid);
    pen.setWidthF(0.8 * width);
    p.setPen(pen);
    p.drawLine(mid, end);
    // The limb itself is already drawn at depth 0, so starting at 4 gives five levels.
    if (depth <= 0) return;
    const int n = depth >= 3 ? 2 : 2 + g.nextInt(2);
    for (int i = 0; i < n; ++i) {
        // Children fan out evenly around the parent's angle, 0.33 radians to each side for two,
        // with a jitter of up to 0.15. They have 62% to 78% of its length. Angle and length are
        // separate statements, which fixes the order of the random draws.
        const double a = angle + 0.66 * (i - (n - 1) / 2.0) + 0.3 * (g.nextDouble() - 0.5);
        const double l = length * (0.62 + 0.16 * g.nextDouble());
        branch(p, pen, g, end, a, l, 0.62 * width, depth - 1);
    }
}

}  // namespace

void paintDeadTree(QPainter& canvas, QPointF base, double height) {
    if (!std::isfinite(height) || height <= 0) return;
    QPainter& p = canvas;
    const double h = height;
    // The fixed seed gives the same tree on each repaint; a varying one would make it flicker
    // between shapes.
    SplitMix64 g(17);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(argb(0xFF0B0617), 1, Qt::SolidLine, Qt::RoundCap);
    branch(p, pen, g, base, -kPi / 2 - 0.1, 0.42 * h, 0.075 * h, 4);
    // The recursion leaves the pen at the width of the last twig, so it must be set again for the
    // two roots.
    pen.setWidthF(0.03 * h);
    p.setPen(pen);
    p.drawLine(base, base + QPointF(-0.1 * h, 0.03 * h));
    p.drawLine(base, base + QPointF(0.09 * h, 0.035 * h));
    p.restore();
}

// The silhouette doesn't depend on time, the windows do, so the two can also be painted
// separately. They line up only with the same `base` and `size`, and the body has to come first.
void paintHauntedHouse(QPainter& canvas, QPointF base, double size, double time) {
    paintHauntedHouseBody(canvas, base, size);
    paintHauntedHouseWindows(canvas, base, size, time);
}

void paintHauntedHouseBody(QPainter& canvas, QPointF base, double size) {
    if (!std::isfinite(size) || size <= 0) return;
    QPainter& p = canvas;
    const double s = size;
    // Turns house units into canvas points: `base` is on the ground and negative y goes up. With a
    // size of 200 the tower's tip at -1.05 is 210 above the ground.
    auto at = [&](double x, double y) { return base + QPointF(x * s, y * s); };
    const QColor ink = argb(0xFF130A26);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRectF(at(-0.36, -0.42), at(0.2, 0)), ink);
    auto triangle = [&](QPointF a, QPointF b, QPointF c) {
        QPainterPath t;
        t.moveTo(a);
        t.lineTo(b);
        t.lineTo(c);
        t.closeSubpath();
        fillPath(p, t, ink);
    };
    triangle(at(-0.45, -0.4), at(-0.08, -0.74), at(0.28, -0.4));
    p.fillRect(QRectF(at(0.15, -0.66), at(0.4, 0)), ink);
    triangle(at(0.1, -0.64), at(0.275, -1.05), at(0.45, -0.64));
    p.fillRect(QRectF(at(-0.3, -0.74), at(-0.21, -0.52)), ink);
    p.restore();
}

void paintHauntedHouseWindows(QPainter& canvas, QPointF base, double size, double time) {
    if (!std::isfinite(size) || size <= 0) return;
    QPainter& p = canvas;
    const double s = size;
    auto at = [&](double x, double y) { return base + QPointF(x * s, y * s); };
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Each row holds a window's centre in house units and a phase offset, which keeps the four
    // from flickering together.
    static constexpr double windows[4][3] = {
        {-0.26, -0.24, 0.0}, {-0.06, -0.24, 1.7}, {0.235, -0.36, 3.1}, {0.235, -0.12, 4.4}};
    for (const auto& wnd : windows) {
        const QPointF c = at(wnd[0], wnd[1]);
        // The brightness moves between 0.55 and 1, so a window dims but doesn't go out.
        const double k = 0.55 + 0.45 * std::abs(std::sin(2.6 * time + wnd[2]));
        const QRectF pane = oval(c, 0.09 * s, 0.11 * s);
        p.fillRect(pane.adjusted(-0.03 * s, -0.03 * s, 0.03 * s, 0.03 * s), withAlpha(0xFFA3E635, 0.18 * k));
        p.fillRect(pane, withAlpha(0xFFD9F99D, k));
    }
    p.restore();
}

// Works in a unit square that the cap overhangs by 0.02 on both sides. Cap and drips are merged
// into one outline, which then serves for the shadow, the fill and the edge.
void paintSlimeCrown(QPainter& canvas) {
    QPainter& p = canvas;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath cap;
    cap.moveTo(-0.02, 0.37);
    {
        // The smaller arc of radius 0.53 through both ends, over the top.
        const QPointF centre(0.5, 0.37 + std::sqrt(0.53 * 0.53 - 0.52 * 0.52));
        // The centre lies about 0.10 below the ends, so the angles come to roughly -2.95 and
        // -0.19. The sweep is therefore positive, about 2.75, and passes over the top near y =
        // -0.06.
        const double start = std::atan2(0.37 - centre.y(), -0.02 - centre.x());
        const double end = std::atan2(0.37 - centre.y(), 1.02 - centre.x());
        arcTo(cap, square(centre, 0.53), start, end - start, false);
    }
    cap.cubicTo(0.92, 0.27, 0.84, 0.33, 0.76, 0.27);
    cap.cubicTo(0.66, 0.2, 0.58, 0.3, 0.48, 0.26);
    cap.cubicTo(0.38, 0.21, 0.3, 0.31, 0.2, 0.27);
    cap.cubicTo(0.12, 0.24, 0.05, 0.31, -0.02, 0.37);
    cap.closeSubpath();
    static constexpr double drips[4][2] = {{0.22, 0.13}, {0.41, 0.24}, {0.61, 0.12}, {0.79, 0.19}};
    QPainterPath outline = cap;
    for (const auto& d : drips) {
        QPainterPath drip;
        drip.setFillRule(Qt::WindingFill);
        drip.addRoundedRect(QRectF(QPointF(d[0] - 0.0375, 0.2), QPointF(d[0] + 0.0375, 0.27 + d[1])), 0.0375,
                            0.0375);
        drip.addEllipse(square({d[0], 0.27 + d[1]}, 0.0525));
        // A drip begins at 0.2, inside the cap. Uniting the two drops that inner end from the
        // outline, so the stroke below doesn't draw it across the crown.
        outline = outline.united(drip.simplified());
    }
    // Painted first and shifted down by 0.025, so the blurred shadow shows mainly below the slime.
    fillBlurred(p, QStringLiteral("slime-crown"), outline.translated(0, 0.025), 0.02, withAlpha(Qt::black, 0.25));
    QLinearGradient g(QPointF(0, -0.05), QPointF(0, 0.6));
    g.setColorAt(0, argb(0xFFD9F99D));
    g.setColorAt(0.35, argb(0xFF84CC16));
    g.setColorAt(1, argb(0xFF4D7C0F));
    fillPath(p, outline, g);
    strokePath(p, outline, argb(0xFF365314), 0.018, false);
    strokePath(p, arc(QRectF(QPointF(0.12, 0.02), QPointF(0.88, 0.5)), 1.18 * kPi, 0.28 * kPi),
               withAlpha(Qt::white, 0.7), 0.035);
    // The bubbles are outlines, so a brush left over from earlier drawing would fill them.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlpha(Qt::white, 0.6), 0.014));
    p.drawEllipse(QPointF(0.63, 0.12), 0.035, 0.035);
    p.drawEllipse(QPointF(0.72, 0.19), 0.022, 0.022);
    p.drawEllipse(QPointF(0.33, 0.17), 0.026, 0.026);
    for (const auto& d : drips)
        fillCircle(p, {d[0] - 0.015, 0.27 + d[1] - 0.015}, 0.013, withAlpha(Qt::white, 0.7));
    p.restore();
}

void SlimeCrownPainter::paint(QPainter& canvas, QSizeF size) const {
    if (!drawable(size)) return;
    canvas.save();
    // Width and height scale separately, so the crown stretches with an area that isn't square.
    canvas.scale(size.width(), size.height());
    paintSlimeCrown(canvas);
    canvas.restore();
}
