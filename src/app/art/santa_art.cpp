/*
 * Draws a Santa hat, a face and a sleigh team from plain vector shapes in small coordinate spaces
 * of their own, which callers scale to pixels. Within each figure the paint order gives the depth:
 * what is drawn later covers what came before, so reordering calls changes the picture. The hat is
 * reused by the face and by the sleigh's driver, and the painter classes fit these figures to a
 * given size. The flight painter turns a progress value into a position, a trail of sparks and a
 * gallop angle, and keeps no animation state of its own.
 */
#include "art/santa_art.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

#include "art/art_canvas.h"

using namespace Art;

namespace {

const QColor kGold = argb(0xFFFBBF24);

}  // namespace

// Translate, rotate and scale run in this order so that the turn is about `position` and the
// shapes below can be given in hat units. QPainter::rotate takes degrees, hence the conversion
// from radians.
void paintSantaHat(QPainter& canvas, QPointF position, double scale, double rotation) {
    QPainter& p = canvas;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.translate(position);
    p.rotate(rotation * 180.0 / std::numbers::pi);
    p.scale(scale, scale);

    // The cone closes along y = -0.06, which lies inside the brim's span of -0.13 to 0.15, so the
    // brim painted later hides that straight edge.
    QPainterPath cone;
    cone.moveTo(-0.44, -0.06);
    cone.cubicTo(-0.4, -0.52, -0.05, -0.9, 0.3, -0.86);
    cone.cubicTo(0.5, -0.84, 0.66, -0.64, 0.62, -0.42);
    cone.quadTo(0.48, -0.56, 0.36, -0.58);
    cone.cubicTo(0.4, -0.42, 0.46, -0.24, 0.44, -0.06);
    cone.closeSubpath();
    QLinearGradient red(QPointF(-0.5, -0.9), QPointF(0.7, 0));
    red.setColorAt(0.0, QColor(0xF43F5E));
    red.setColorAt(0.5, QColor(0xE11D48));
    red.setColorAt(1.0, QColor(0xBE123C));
    fillPath(p, cone, red);

    QPainterPath highlight;
    highlight.moveTo(-0.33, -0.1);
    highlight.cubicTo(-0.29, -0.46, -0.04, -0.76, 0.22, -0.8);
    highlight.cubicTo(0, -0.7, -0.17, -0.44, -0.21, -0.1);
    highlight.closeSubpath();
    fillPath(p, highlight, withAlpha(Qt::white, 0.16));

    // The first curve is the cone's own lower edge near the tip run backwards, with the same end
    // and control points. Change both together or a gap opens between fold and cone.
    QPainterPath fold;
    fold.moveTo(0.36, -0.58);
    fold.quadTo(0.48, -0.56, 0.62, -0.42);
    fold.quadTo(0.5, -0.5, 0.4, -0.48);
    fold.closeSubpath();
    fillPath(p, fold, withAlpha(QColor(0x881337), 0.35));

    QPainterPath brim;
    brim.addRoundedRect(QRectF(QPointF(-0.5, -0.13), QPointF(0.5, 0.15)), 0.14, 0.14);
    fillPath(p, brim, Qt::white);
    // The clip keeps the shaded strip inside the brim's rounded corners. It has its own save and
    // restore because the bobble sits at x = 0.64, beyond the brim's end at 0.5, and would
    // otherwise be clipped away.
    p.save();
    p.setClipPath(brim);
    p.fillRect(QRectF(QPointF(-0.5, 0.05), QPointF(0.5, 0.15)), withAlpha(QColor(0xE2E8F0), 0.85));
    p.restore();

    // The grey disc is larger and sits 0.015 further right and down than the white one, which
    // leaves a crescent of shade at the lower right.
    p.setBrush(QColor(0xE2E8F0));
    p.drawEllipse(QPointF(0.655, -0.37), 0.135, 0.135);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(0.64, -0.385), 0.12, 0.12);
    p.restore();
}

void paintSantaFace(QPainter& canvas) {
    QPainter& p = canvas;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The ears go first: their centres lie almost on the head's edge (0.5 - 0.205 = 0.295), so the
    // head covers their inner halves.
    for (const double x : {0.3, 0.7}) fillCircle(p, {x, 0.47}, 0.05, argb(0xFFF0BE96));
    fillCircle(p, {0.5, 0.46}, 0.205, argb(0xFFFAD4B4));
    for (const double x : {0.37, 0.63}) fillCircle(p, {x, 0.505}, 0.042, withAlpha(0xFFFB923C, 0.28));

    struct Puff {
        double x, y, r;
    };
    static constexpr Puff beard[] = {
        {0.5, 0.71, 0.2},   {0.31, 0.61, 0.1}, {0.69, 0.61, 0.1}, {0.35, 0.73, 0.12},
        {0.65, 0.73, 0.12}, {0.5, 0.81, 0.15}, {0.4, 0.81, 0.11}, {0.6, 0.81, 0.11},
    };
    // Two passes, all the grey puffs and then all the white ones. In a single loop the shadow of a
    // later puff would fall on a white puff already drawn.
    for (const Puff& b : beard) fillCircle(p, {b.x, b.y + 0.02}, b.r, argb(0xFFE2E8F0));
    for (const Puff& b : beard) fillCircle(p, {b.x, b.y}, b.r, Qt::white);

    fillOval(p, oval({0.5, 0.645}, 0.08, 0.05), argb(0xFF9F1239));
    for (const int side : {-1, 1}) {
        // Mirrored by `side`: the turn of about 17 degrees changes sign with it, so both outer
        // ends of the moustache droop. The grey oval lies 0.014 lower and shows as a shadow under
        // the white one.
        p.save();
        p.translate(0.5 + 0.07 * side, 0.59);
        p.rotate(0.3 * side * 180 / kPi);
        fillOval(p, QRectF(QPointF(-0.085, -0.0285), QPointF(0.085, 0.0565)), argb(0xFFE2E8F0));
        fillOval(p, QRectF(QPointF(-0.085, -0.0425), QPointF(0.085, 0.0425)), Qt::white);
        p.restore();
    }
    fillCircle(p, {0.5, 0.548}, 0.044, argb(0xFFF08A7A));
    fillCircle(p, {0.488, 0.536}, 0.013, withAlpha(Qt::white, 0.55));
    for (const double x : {0.43, 0.57}) {
        fillOval(p, QRectF(QPointF(x - 0.019, 0.433), QPointF(x + 0.019, 0.487)), argb(0xFF1E293B));
        fillCircle(p, {x - 0.007, 0.449}, 0.009, Qt::white);
    }
    for (const double x : {0.425, 0.575})
        strokePath(p, arc(QRectF(QPointF(x - 0.045, 0.405), QPointF(x + 0.045, 0.455)), 1.1 * kPi, 0.8 * kPi),
                   Qt::white, 0.03);
    // Before its tilt the brim reaches down to 0.285 + 0.15 * 0.74 = 0.396, which hides the bare
    // top of the head at 0.255 and ends at the brows.
    paintSantaHat(p, {0.5, 0.285}, 0.74, -0.1);
    p.restore();
}

namespace {

// `a` is the direction of the upper leg, clockwise from +x, and `k` is the bend added at the knee.
// With 0.82 pi (148 degrees) and -0.9 the lower leg points at about 96 degrees, nearly straight
// down.
void reindeerLeg(QPainter& p, QPointF hip, double a, double k, const QColor& color) {
    const QPointF knee = hip + polar(10, a);
    const QPointF hoof = knee + polar(9, a + k);
    line(p, hip, knee, color, 4.2);
    line(p, knee, hoof, color, 4.2);
    fillCircle(p, hoof, 2.4, argb(0xFF3B2414));
}

// Faces -x with the body's centre at `position`. The swing `g` stays within 0.3 radians and enters
// the far and near leg of each pair with opposite signs, so they move against each other. The
// darker far legs are painted before the body, the near ones after it.
void reindeer(QPainter& p, QPointF position, double phase) {
    p.save();
    p.translate(position);
    const double g = 0.3 * std::sin(phase);
    const QColor far = argb(0xFF7C4A25), coat = argb(0xFFA9713F), belly = argb(0xFFE2B07A);
    reindeerLeg(p, {-12, 5}, 0.82 * kPi - g, -0.9, far);
    reindeerLeg(p, {14, 5}, 0.2 * kPi + g, 0.8, far);
    fillCircle(p, {23, -4}, 3.6, Qt::white);
    fillOval(p, oval({0, 0}, 48, 21), coat);
    fillOval(p, oval({2, 5.5}, 32, 8), belly);
    line(p, {-15, -3}, {-24, -16}, coat, 10);
    p.save();
    p.translate(-29, -19);
    p.rotate(-0.25 * 180 / kPi);
    fillOval(p, oval({0, 0}, 17, 11.5), coat);
    fillOval(p, oval({-7, 1.5}, 10, 8), belly);
    fillCircle(p, {-11.5, 1}, 2.3, argb(0xFF3B2414));
    fillCircle(p, {-1, -2.5}, 1.5, argb(0xFF1E293B));
    p.restore();
    p.save();
    p.translate(-21, -24);
    p.rotate(-0.9 * 180 / kPi);
    fillOval(p, oval({0, 0}, 8, 4), far);
    p.restore();
    // One path with three strokes: the two tines start at points on or close to the main curve, so
    // moving the curve means moving them too.
    QPainterPath antler;
    antler.moveTo(-26, -25);
    antler.quadTo(-25, -36, -16, -41);
    antler.moveTo(-24.6, -32);
    antler.lineTo(-30, -37);
    antler.moveTo(-20.5, -38);
    antler.lineTo(-23, -45);
    strokePath(p, antler, argb(0xFF5B3A1E), 2.2);
    strokePath(p, arc(square({-17, -6}, 6), 0.15 * kPi, 0.9 * kPi), argb(0xFFF59E0B), 2.2, false);
    fillCircle(p, {-19.5, 0.5}, 2.6, kGold);
    reindeerLeg(p, {-16, 6}, 0.88 * kPi + g, -0.8, coat);
    reindeerLeg(p, {16, 6}, 0.14 * kPi - g, 0.7, coat);
    p.restore();
}

// The sack, the gift and Santa are drawn whole, then the sleigh's body covers their lower parts so
// that they seem to sit inside it.
void sleigh(QPainter& p) {
    fillOval(p, oval({213, 41}, 26, 30), argb(0xFFB45309));
    p.setPen(Qt::NoPen);
    p.setBrush(argb(0xFF10B981));
    fillRoundedRect(p, QRectF(QPointF(203, 21), QPointF(216, 33)), 2, 2, p.brush());
    p.fillRect(QRectF(QPointF(208.4, 21), QPointF(210.6, 33)), kGold);
    p.fillRect(QRectF(QPointF(203, 26), QPointF(216, 28.2)), kGold);
    fillCircle(p, {184, 46}, 15, argb(0xFFE11D48));
    line(p, {177, 43}, {166, 53}, argb(0xFFE11D48), 6);
    fillCircle(p, {164.5, 54.5}, 3.6, argb(0xFF166534));
    fillCircle(p, {184, 26}, 8.5, argb(0xFFFAD4B4));
    fillCircle(p, {184, 33}, 7.5, Qt::white);
    fillCircle(p, {178, 30}, 4.5, Qt::white);
    fillCircle(p, {190, 30}, 4.5, Qt::white);
    fillCircle(p, {184, 38}, 5, Qt::white);
    fillCircle(p, {180.4, 25.5}, 1.3, argb(0xFF1E293B));
    fillCircle(p, {177.6, 28}, 1.8, argb(0xFFF08A7A));
    paintSantaHat(p, {185, 19}, 19, 0.15);

    QPainterPath body;
    body.moveTo(150, 46);
    body.cubicTo(147, 38, 138, 37, 140, 30);
    body.cubicTo(142, 23, 152, 26, 151, 33);
    body.lineTo(158, 52);
    body.lineTo(206, 52);
    body.lineTo(213, 37);
    body.quadTo(219, 31, 225, 34);
    body.cubicTo(231, 46, 229, 62, 222, 69);
    body.lineTo(162, 70);
    body.cubicTo(150, 70, 146, 58, 150, 46);
    body.closeSubpath();
    QLinearGradient red(QPointF(0, 26), QPointF(0, 70));
    red.setColorAt(0, argb(0xFFEF4444));
    red.setColorAt(1, argb(0xFFB91C1C));
    fillPath(p, body, red);

    // Follows three corners of the body's upper edge, so its points must change along with the
    // body's.
    QPainterPath trim;
    trim.moveTo(158, 52);
    trim.lineTo(206, 52);
    trim.lineTo(213, 37);
    strokePath(p, trim, kGold, 2.4, true, true);
    fillCircle(p, {146, 31}, 2.2, kGold);
    QPainterPath runner;
    runner.moveTo(226, 80);
    runner.lineTo(158, 80);
    runner.cubicTo(146, 80, 140, 74, 145, 67);
    strokePath(p, runner, argb(0xFFF59E0B), 3);
    line(p, {172, 70}, {172, 80}, kGold, 2.4);
    line(p, {212, 69}, {212, 80}, kGold, 2.4);
}

}  // namespace

// The reins are painted first, so the animals and the sleigh cover their ends. They run from
// Santa's mitten to the collars: a collar is centred at (-17, -6) from its reindeer, so (47, 52)
// gives (30, 46) and (107, 58) gives (90, 52). The phase offset of 1.6 keeps the two from
// galloping in step.
void paintSleighTeam(QPainter& canvas, double phase) {
    QPainter& p = canvas;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    line(p, {164.5, 54.5}, {30, 46}, kGold, 1.3, false);
    line(p, {164.5, 54.5}, {90, 52}, kGold, 1.3, false);
    reindeer(p, {47, 52}, phase);
    reindeer(p, {107, 58}, phase + 1.6);
    sleigh(p);
    p.restore();
}

void SantaHatPainter::paint(QPainter& canvas, QSizeF size) const {
    if (!drawable(size)) return;
    // Only the width sets the scale, so the hat isn't distorted in an oblong area. Its tip rises
    // above the top edge, so a canvas clipped to `size` would cut it.
    paintSantaHat(canvas, QPointF(0.66 * size.width(), 0.16 * size.height()), 0.66 * size.width(), 0.52);
}

void SantaFacePainter::paint(QPainter& canvas, QSizeF size) const {
    if (!drawable(size)) return;
    canvas.save();
    canvas.scale(size.width(), size.height());
    // Shrinks the face and moves it down to make room for the hat, whose top lies near 0.285 -
    // 0.86 * 0.74 = -0.35 in face units: -0.35 * 0.76 + 0.266 is about 0, the upper edge.
    canvas.translate(0.04, 0.266);
    canvas.scale(0.76, 0.76);
    paintSantaFace(canvas);
    canvas.restore();
}

SantaFace::SantaFace(double size, QWidget* parent) : View(parent) {
    // Rounds up, so 23.2 gives a 24 px square; a negative size becomes 0.
    const int edge = int(std::ceil(std::max(0.0, size)));
    setFixedSize(edge, edge);
    setAttribute(Qt::WA_TranslucentBackground);
}

void SantaFace::paintEvent(QPaintEvent*) {
    QPainter p(this);
    SantaFacePainter().paint(p, size());
}

void FlightPainter::paint(QPainter& canvas, QSizeF size) const {
    const double t = m_flight->value();
    // Written as a negated range so that a NaN progress also draws nothing.
    if (!(t > 0 && t < 1) || !drawable(size)) return;
    QPainter& p = canvas;
    const double w = size.width(), h = size.height();
    // The team takes 42% of the width, at most 170 px, and `s` maps its 240 units onto that: a
    // width of 300 gives W = 126 and s = 0.525.
    const double W = std::min(0.42 * w, 170.0), s = W / 240;
    // Position of the team's top left corner at progress `q`. It runs from x = w + 20 to x = -W -
    // 20, so the flight starts and ends 20 px outside the area.
    auto at = [&](double q) {
        return QPointF(20 + w - (w + W + 40) * q, 0.16 * h + 8 * std::sin(2.2 * kPi * q) - 12 * std::sin(kPi * q));
    };
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Each spark sits where the sleigh was 0.006 * i earlier, shifted to its rear, and shrinks and
    // fades with `i`. The loop can stop at the first q <= 0, since later sparks are older still.
    // The jitter depends on `i` alone, so a spark keeps its offset from frame to frame.
    for (int i = 1; i <= 16; ++i) {
        const double q = t - 0.006 * i;
        if (q <= 0) break;
        const QPointF c = at(q) + QPointF(0.94 * W, 4 * std::sin(1.7 * i) + 57.6 * s);
        const double f = 1 - i / 17.0;
        const QColor base = i % 2 ? QColor(Qt::white) : kGold;
        p.setBrush(withAlpha(base, 0.85 * f * (0.6 + 0.4 * std::sin(60 * t + i))));
        const double r = (1 + 2.2 * f) * s;
        fillCircle(p, c, r, p.brush());
    }
    p.save();
    p.translate(at(t));
    p.scale(s, s);
    // 18 pi over the whole flight makes nine full gallop cycles.
    paintSleighTeam(p, 18 * kPi * t);
    p.restore();
    p.restore();
}
