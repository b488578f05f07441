/*
 * Draws Egyptian figures and ornaments from vector shapes, each in a small coordinate frame of its
 * own with y growing downwards. Some functions take a position and size and set up that frame
 * themselves; the mummy, camel, falcon and headdress draw around the origin, so the caller moves
 * and scales the painter first. Movement comes in as plain numbers such as a phase, a stride or a
 * flap angle, and nothing here advances time. Parts are painted from far to near, and the order of
 * the calls does the hiding. The public functions save and restore the painter around their
 * changes.
 */
#include "art/pharaoh_art.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "art/art_canvas.h"

using namespace Art;
using namespace Pharaoh;

// Works in a frame where 1 is the whole width of the eye, from -0.44 to 0.56, with centre at the
// origin. Pen widths scale along: 0.085 at width 40 is 3.4 pixels.
void paintEyeOfHorus(QPainter& canvas, QPointF centre, const QColor& color, double width) {
    QPainter& p = canvas;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(centre);
    p.scale(width, width);

    QPen pen(color, 0.085, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setBrush(Qt::NoBrush);

    QPainterPath brow;
    brow.moveTo(-0.44, -0.31);
    brow.quadTo(0, -0.47, 0.5, -0.33);
    p.strokePath(brow, pen);

    pen.setWidthF(0.07);
    QPainterPath eye;
    eye.moveTo(-0.44, -0.03);
    eye.quadTo(-0.06, -0.33, 0.3, -0.07);
    eye.lineTo(0.56, -0.07);
    eye.moveTo(-0.44, -0.03);
    eye.quadTo(-0.06, 0.17, 0.3, -0.07);
    p.strokePath(eye, pen);

    p.setPen(Qt::NoPen);
    p.setBrush(color);
    fillCircle(p, QPointF(-0.07, -0.075), 0.105, p.brush());

    QPainterPath tear;
    tear.moveTo(-0.12, 0.11);
    tear.lineTo(-0.15, 0.44);
    p.strokePath(tear, pen);

    QPainterPath spiral;
    spiral.moveTo(0.06, 0.11);
    spiral.cubicTo(0.12, 0.36, 0.3, 0.46, 0.38, 0.34);
    spiral.cubicTo(0.43, 0.26, 0.34, 0.2, 0.29, 0.27);
    p.strokePath(spiral, pen);
    p.restore();
}

// Fills about a unit square, with small overhangs to -0.03 and 1.03. The outline goes up the left
// side, over the crown and down the right, then back along the inner edge, which leaves the face
// open between x = 0.25 and 0.75. What was drawn there before shows through.
void paintNemes(QPainter& canvas) {
    QPainter& p = canvas;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath o;
    o.moveTo(-0.01, 0.64);
    o.cubicTo(-0.03, 0.12, 0.2, -0.1, 0.5, -0.1);
    o.cubicTo(0.8, -0.1, 1.03, 0.12, 1.01, 0.64);
    o.lineTo(1.03, 1.03);
    o.lineTo(0.77, 1.03);
    o.lineTo(0.75, 0.46);
    o.cubicTo(0.75, 0.31, 0.64, 0.24, 0.5, 0.24);
    o.cubicTo(0.36, 0.24, 0.25, 0.31, 0.25, 0.46);
    o.lineTo(0.23, 1.03);
    o.lineTo(-0.03, 1.03);
    o.closeSubpath();

    fillBlurred(p, QStringLiteral("nemes"), o.translated(0, 0.025), 0.02, withAlpha(Qt::black, 0.28));
    p.save();
    p.setClipPath(o, Qt::IntersectClip);
    p.fillRect(QRectF(QPointF(-0.05, -0.12), QPointF(1.05, 1.05)), argb(gold));
    // Each blue stripe is 0.065 high at a pitch of 0.13, so blue and gold are equally wide. Stripe
    // 0 covers -0.035 to 0.03. The rectangles overshoot the cloth and the clip trims them.
    for (int k = 0; k <= 8; ++k)
        p.fillRect(QRectF(QPointF(-0.05, -0.035 + 0.13 * k), QPointF(1.05, 0.03 + 0.13 * k)), argb(royalBlue));
    QLinearGradient gloss(QPointF(0, -0.12), QPointF(1, 1.05));
    gloss.setColorAt(0, withAlpha(Qt::white, 0.28));
    gloss.setColorAt(0.5, withAlpha(Qt::white, 0));
    gloss.setColorAt(1, withAlpha(Qt::black, 0.18));
    p.fillRect(QRectF(QPointF(0, -0.12), QPointF(1, 1.05)), gloss);
    p.restore();
    // Stroked after the restore, because the clip would cut away the outer half of the line.
    strokePath(p, o, argb(navy), 0.022, false, true);

    QPainterPath brow;
    brow.moveTo(0.245, 0.5);
    brow.cubicTo(0.245, 0.31, 0.37, 0.22, 0.5, 0.22);
    brow.cubicTo(0.63, 0.22, 0.755, 0.31, 0.755, 0.5);
    strokePath(p, brow, argb(darkGold), 0.075, false);
    strokePath(p, brow, argb(paleGold), 0.035, false);

    QPainterPath drop;
    drop.moveTo(0.5, 0.06);
    drop.cubicTo(0.53, 0.09, 0.555, 0.12, 0.555, 0.15);
    drop.cubicTo(0.555, 0.2, 0.53, 0.24, 0.5, 0.26);
    drop.cubicTo(0.47, 0.24, 0.445, 0.2, 0.445, 0.15);
    drop.cubicTo(0.445, 0.12, 0.47, 0.09, 0.5, 0.06);
    drop.closeSubpath();
    fillPath(p, drop, argb(gold));
    strokePath(p, drop, argb(darkGold), 0.018, false);
    fillCircle(p, {0.5, 0.15}, 0.026, argb(royalBlue));
    p.restore();
}

void NemesPainter::paint(QPainter& canvas, QSizeF size) const {
    if (!drawable(size)) return;
    canvas.save();
    canvas.scale(size.width(), size.height());
    paintNemes(canvas);
    canvas.restore();
}

namespace {

// A mummy part: a linen gradient crossed by slanted bandages.
void wrapped(QPainter& p, const QPainterPath& path, const QRectF& rect, bool shade = false) {
    QLinearGradient g(rect.topLeft(), rect.bottomRight());
    if (shade) {
        g.setColorAt(0, argb(linenShadow));
        g.setColorAt(1, argb(0xFFC9B993));
    } else {
        g.setColorAt(0, argb(0xFFFBF6EC));
        g.setColorAt(0.5, argb(linen));
        g.setColorAt(1, argb(linenShadow));
    }
    fillPath(p, path, g);
    p.save();
    p.setClipPath(path, Qt::IntersectClip);
    const double e = 0.09 * rect.width();
    const QColor band = withAlpha(bandageLine, shade ? 0.9 : 0.75);
    const QColor light = withAlpha(Qt::white, shade ? 0.25 : 0.6);
    // Bandages lie 6.2 apart, starting 3 below the top. The torso, from -52 to -13, gets 7 of
    // them, the last at -11.8. The negated test also ends the loop when a bound is NaN, and the
    // limit of 1000 ends it for an endless rectangle.
    for (int k = 0; k < 1000; ++k) {
        const double y = rect.top() + 3 + 6.2 * k;
        if (!(y < rect.bottom() + 4)) break;
        const double slant = k % 2 == 0 ? e : -e;
        line(p, {rect.left() - 4, y - slant}, {rect.right() + 4, y + slant}, band, 1.25);
        line(p, {rect.left() - 4, y - slant + 1.6}, {rect.right() + 4, y + slant + 1.6}, light, 1.1);
    }
    p.restore();
}

// angle is in radians, and pi points left, the way the mummy faces. The bands sit at a quarter,
// half and three quarters of the arm: at length 34 that is 8.5, 17 and 25.5. They reach 4.6 to
// each side, just inside the arm's half width of 5.
void mummyArm(QPainter& p, QPointF start, double angle, double length, bool back) {
    const QPointF d(std::cos(angle), std::sin(angle));
    const QPointF end = start + length * d;
    line(p, start, end, argb(back ? linenShadow : linen), 10);
    const QPointF n = 4.6 * QPointF(-std::sin(angle), std::cos(angle));
    for (int k = 1; k <= 3; ++k) {
        const QPointF at = start + (length * k / 4) * d;
        line(p, at - n + 1.6 * d, at + n - 1.6 * d, argb(bandageLine), 1.2);
    }
}

// The whole leg moves up by lift, without a knee. Its upper end lies behind the torso, which is
// drawn later and reaches down to -13, so the shift isn't seen there.
void mummyLeg(QPainter& p, double cx, double lift, bool shade) {
    const QRectF r(cx - 6.5, -40 - lift, 13, 40);
    QPainterPath path;
    path.addRoundedRect(r, 5.5, 5.5);
    wrapped(p, path, r, shade);
}

// The back arm, the torso and the head.
void mummyBody(QPainter& p, double s) {
    mummyArm(p, {-2, -46}, kPi + 0.06 + s, 34, true);
    const QRectF torso(QPointF(-17, -52), QPointF(17, -13));
    QPainterPath body;
    body.addRoundedRect(torso, 13, 13);
    wrapped(p, body, torso);
    const QRectF head = square({0, -67}, 21);
    QPainterPath skull;
    skull.addEllipse(head);
    wrapped(p, skull, head);
}

// The loose bandage end at the side of the head, fluttering; it touches
// nothing of the face.
void mummyEnd(QPainter& p, double time) {
    QPainterPath end;
    end.moveTo(18, -73);
    // The sway grows from 0.6 at the first point to 3 at the fifth, and each point lags 0.9 rad
    // behind the one before, so a wave runs outwards while the root stays fixed at the head.
    for (int k = 1; k <= 5; ++k) end.lineTo(18 + 3.1 * k, -73 + 3.3 * k + 0.6 * k * std::sin(7 * time - 0.9 * k));
    strokePath(p, end, argb(linenShadow), 3.6, true, true);
}

void mummyFace(QPainter& p) {
    p.save();
    p.translate(-4, -67);
    p.rotate(-0.07 * 180 / kPi);
    p.setPen(Qt::NoPen);
    p.setBrush(argb(0xFF2A2038));
    fillRoundedRect(p, oval({0, 0}, 33, 12.5), 6.25, 6.25, p.brush());
    p.restore();
    for (const double x : {-11.0, 2.5}) {
        fillCircle(p, {x, -67}, 5.5, Qt::white);
        fillCircle(p, {x - 1.4, -66.6}, 2.9, argb(nightInk));
        fillCircle(p, {x - 2.4, -68.2}, 1.15, Qt::white);
    }
    fillOval(p, oval({-15, -57.5}, 6.5, 3.6), withAlpha(0xFFF59E9E, 0.45));
    fillOval(p, oval({6, -57.5}, 6.5, 3.6), withAlpha(0xFFF59E9E, 0.45));
}

void mummyFrontArm(QPainter& p, double s, double time, double wave) {
    // wave blends shoulder, angle and length from the swinging arm to the greeting one. At 0 the
    // arm swings against the back arm, with -s here and +s there. At 1 the walk has no part in it:
    // the angle rocks by 0.32 around -2.3 rad, up and to the left.
    const double A = kPi - 0.04 - s;
    const QPointF shoulder = QPointF(-5, -42) + (QPointF(-12, -45) - QPointF(-5, -42)) * wave;
    mummyArm(p, shoulder, A + (-2.3 + 0.32 * std::sin(11 * time) - A) * wave, 33 - 3 * wave, false);
}

}  // namespace

// A standing mummy ignores phase and is made of the two functions below, so it looks the same as
// when a caller paints those two itself.
void paintMummy(QPainter& canvas, bool walking, double time, double wave, double phase) {
    if (!walking) {
        paintStandingMummyStill(canvas);
        paintStandingMummyMoving(canvas, time, wave);
        return;
    }
    QPainter& p = canvas;
    const double phi = phase;
    const double s = 0.07 * std::sin(phi);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(0, -2.2 * std::abs(std::sin(2 * phi)));
    // The lifts use opposite signs of sin(phi), so one foot at most is off the ground. At phi = pi
    // both are down and widest apart, with cx at 9.5 and -13.5; at pi / 2 the near foot is up by
    // 3.5.
    mummyLeg(p, 4 - 5.5 * std::cos(phi), 3.5 * std::max(0.0, -std::sin(phi)), true);
    mummyLeg(p, -8 + 5.5 * std::cos(phi), 3.5 * std::max(0.0, std::sin(phi)), false);
    mummyBody(p, s);
    mummyEnd(p, time);
    mummyFace(p);
    mummyFrontArm(p, s, time, wave);
    p.restore();
}

// The part of the standing pose that depends on no time, so a caller can keep it as an image.
// paintStandingMummyMoving() must follow it under the same transform, because the front arm lies
// over the torso.
void paintStandingMummyStill(QPainter& canvas) {
    QPainter& p = canvas;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    mummyLeg(p, 4, 0, true);
    mummyLeg(p, -8, 0, false);
    mummyBody(p, 0);
    mummyFace(p);
    p.restore();
}

void paintStandingMummyMoving(QPainter& canvas, double time, double wave) {
    QPainter& p = canvas;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    mummyEnd(p, time);
    mummyFrontArm(p, 0, time, wave);
    p.restore();
}

namespace {

// swing is measured from straight down and is positive to the right, which is backwards for this
// camel. The thigh of 20 and the shin of 21 add up to 41, so a hip at -40 puts the standing foot
// at about 1.
void camelLeg(QPainter& p, QPointF hip, double swing, const QColor& color, const QColor& hoof) {
    const QPointF knee = hip + 20 * QPointF(std::sin(swing), std::cos(swing));
    // The shin follows a leg going back but stays nearly upright in one reaching forward: 0.42
    // gives 0.315, -0.42 gives -0.042. Both branches give 0 at 0, so the knee doesn't snap.
    const double shin = swing >= 0 ? 0.75 * swing : 0.1 * swing;
    const QPointF foot = knee + 21 * QPointF(std::sin(shin), std::cos(shin));
    line(p, hip, knee, color, 7.25);
    line(p, knee, foot, color, 5);
    fillCircle(p, knee, 3.6, color);
    fillOval(p, oval(foot + QPointF(-1.5, 0.6), 9.5, 3.8), hoof);
}

}  // namespace

// Drawn facing left, from the far legs through body, load, neck and rider to the near legs. With a
// silhouette colour, col() returns that one colour for whatever it is asked, and the shading and
// small details are skipped.
void paintCamel(QPainter& canvas, bool cargo, bool rider, double stride, std::optional<QColor> silhouette) {
    QPainter& p = canvas;
    const bool flat = silhouette.has_value();
    auto col = [&](quint32 c) { return flat ? *silhouette : argb(c); };
    const QColor bodyColor = col(0xFFD9A066), farColor = col(0xFFB57D45), hoof = col(0xFF7F5128);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(0, -1.6 * std::abs(std::sin(2 * stride)));

    // Half a turn away from the near legs drawn at the end. The front and hind leg of one side
    // share the same swing, so the camel paces, one side after the other.
    camelLeg(p, {-10, -40}, 0.42 * std::sin(stride + kPi), farColor, hoof);
    camelLeg(p, {30, -40}, 0.42 * std::sin(stride + kPi), farColor, hoof);
    QPainterPath tail;
    tail.moveTo(41, -58);
    tail.quadTo(52, -50, 46, -37);
    strokePath(p, tail, farColor, 3);
    fillCircle(p, {46, -36}, 2.6, farColor);

    static const QPainterPath body = [] {
        QPainterPath b;
        b.addEllipse(oval({8, -50}, 68, 30));
        return b;
    }();
    static const QPainterPath hump = [] {
        QPainterPath h;
        h.moveTo(-16, -58);
        h.cubicTo(-10, -90, 26, -92, 36, -56);
        h.closeSubpath();
        return h;
    }();
    // The shapes stand still in the camel's frame: their union, a costly
    // cut of curves, is made once.
    static const QPainterPath bodyAndHump = body.united(hump);
    fillPath(p, body, bodyColor);
    fillPath(p, hump, bodyColor);
    if (!flat) {
        p.save();
        p.setClipPath(bodyAndHump, Qt::IntersectClip);
        fillOval(p, oval({10, -38}, 70, 16), withAlpha(0xFFB57D45, 0.55));
        fillOval(p, oval({4, -78}, 26, 9), withAlpha(0xFFEDC48F, 0.75));
        p.restore();
    }
    if (cargo || rider) {
        QPainterPath blanket;
        blanket.moveTo(-12, -66);
        blanket.cubicTo(-8, -88, 26, -90, 32, -64);
        blanket.lineTo(30, -45);
        blanket.quadTo(10, -40, -10, -45);
        blanket.closeSubpath();
        fillPath(p, blanket, col(0xFFB83A2A));
        if (!flat) {
            p.save();
            p.setClipPath(blanket, Qt::IntersectClip);
            line(p, {-14, -57}, {34, -57}, argb(gold), 2.2, false);
            line(p, {-14, -52}, {34, -52}, argb(gold), 2.2, false);
            line(p, {-14, -46}, {34, -46}, argb(royalBlue), 4, false);
            p.restore();
        }
        for (int x = -8; x <= 28; x += 6)
            fillCircle(p, {double(x), -42.2 + 0.04 * std::abs(x - 10)}, 1.8, col(gold));
    }
    if (cargo) {
        p.setPen(Qt::NoPen);
        p.setBrush(col(royalBlue));
        fillRoundedRect(p, QRectF(QPointF(-6, -97), QPointF(24, -86)), 5.5, 5.5, p.brush());
        if (!flat)
            for (const double x : {1.0, 9.0, 17.0}) line(p, {x, -96}, {x, -87}, argb(gold), 2, false);
        fillOval(p, oval({31, -50}, 11, 15), col(0xFFB5652F));
        p.fillRect(QRectF(QPointF(28.5, -60), QPointF(33.5, -56)), col(0xFF8E4A20));
    }
    QPainterPath neck;
    neck.moveTo(-18, -64);
    neck.cubicTo(-30, -68, -42, -80, -51, -79);
    neck.lineTo(-61, -72);
    neck.cubicTo(-50, -62, -38, -44, -24, -42);
    neck.closeSubpath();
    fillPath(p, neck, bodyColor);
    p.save();
    p.translate(-50.5, -83);
    p.rotate(-0.5 * 180 / kPi);
    fillOval(p, oval({0, 0}, 7.5, 4), farColor);
    p.restore();
    p.save();
    p.translate(-58, -77);
    p.rotate(0.18 * 180 / kPi);
    fillOval(p, oval({0, 0}, 24, 12.5), bodyColor);
    fillOval(p, oval({-10, 2}, 10, 9), bodyColor);
    p.restore();
    if (!flat) {
        fillCircle(p, {-60, -80}, 1.6, argb(nightInk));
        fillCircle(p, {-60.5, -80.6}, 0.55, Qt::white);
        line(p, {-68, -71}, {-64, -70.4}, argb(0xFF7F5128), 1.1);
    }
    if (rider) {
        // The rein ends at (-8, -92), where the arm drawn below ends as well, so the rider seems
        // to hold it. It comes first to let robe and arm lie on top.
        line(p, {-8, -92}, {-66, -73}, col(darkGold), 0.9, false);
        QPainterPath robe;
        robe.moveTo(-1, -84);
        robe.lineTo(17, -84);
        robe.lineTo(13, -104);
        robe.quadTo(8, -110, 3, -104);
        robe.closeSubpath();
        fillPath(p, robe, col(royalBlue));
        line(p, {5, -99}, {-8, -92}, col(royalBlue), 3.6);
        fillCircle(p, {8, -112}, 5.6, col(0xFFC68B59));
        QPainterPath cloth;
        cloth.moveTo(2.2, -112);
        arcTo(cloth, square({8, -112}, 5.8), kPi, kPi, false);
        cloth.lineTo(19, -105);
        cloth.lineTo(15, -104);
        cloth.lineTo(12, -110);
        cloth.closeSubpath();
        fillPath(p, cloth, col(linen));
    }
    camelLeg(p, {-16, -40}, 0.42 * std::sin(stride), bodyColor, hoof);
    camelLeg(p, {24, -40}, 0.42 * std::sin(stride), bodyColor, hoof);
    p.restore();
}

void paintPalm(QPainter& canvas, QPointF base, double h) {
    if (!std::isfinite(h) || h <= 0) return;
    QPainter& p = canvas;
    const QColor c = argb(0xFF4A2244);
    // C is the crown and M the bend of the trunk. C leans 0.12 h to the right and M 0.04 h to the
    // left, which gives the curve; the trunk narrows from 0.11 h at the foot to 0.06 h at the top.
    const QPointF C = base + QPointF(0.12 * h, -h), M = base + QPointF(-0.04 * h, -0.5 * h);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath trunk;
    trunk.moveTo(base.x() - 0.055 * h, base.y());
    trunk.quadTo(M.x() - 0.044 * h, M.y(), C.x() - 0.03 * h, C.y());
    trunk.lineTo(C.x() + 0.03 * h, C.y());
    trunk.quadTo(M.x() + 0.044 * h, M.y(), base.x() + 0.055 * h, base.y());
    trunk.closeSubpath();
    fillPath(p, trunk, c);
    static constexpr double fronds[9][2] = {{-2.95, 0.46}, {-2.6, 0.52}, {-2.2, 0.5},  {-1.85, 0.4}, {-1.45, 0.34},
                                            {-1.05, 0.42}, {-0.65, 0.5}, {-0.3, 0.52}, {0.05, 0.44}};
    for (const auto& f : fronds) {
        const double a = f[0], L = f[1] * h;
        // The droop of 0.32 L is left out of the control point Q, so a frond leaves the crown
        // straight and bends down towards its tip. At a = 0.05 the tip hangs about 0.35 L below
        // the crown; at -1.45 it stands about 0.23 L above.
        const QPointF T = C + QPointF(L * std::cos(a), 0.55 * L * std::sin(a) + 0.32 * L);
        const QPointF Q = C + QPointF(0.55 * L * std::cos(a), 0.5 * L * std::sin(a));
        const QPointF d = T - C;
        const double len = std::hypot(d.x(), d.y());
        const QPointF n = len > 0 ? QPointF(-d.y(), d.x()) / len * (0.06 * h) : QPointF();
        QPainterPath leaf;
        leaf.moveTo(C);
        leaf.quadTo(Q + n, T);
        leaf.quadTo(Q - n, C);
        leaf.closeSubpath();
        fillPath(p, leaf, c);
    }
    for (int j = 0; j < 3; ++j) fillCircle(p, {C.x() - 0.03 * h + 0.03 * h * j, C.y() + 0.05 * h}, 0.025 * h, c);
    p.restore();
}

// base is the left end of the ground line and scale the length in pixels: the figure runs from x =
// 0 to 1, with heights negative. The parts share one opaque colour and overlap, so they melt into
// one shape without visible seams.
void paintSphinx(QPainter& canvas, QPointF base, double scale) {
    if (!std::isfinite(scale) || scale <= 0) return;
    QPainter& p = canvas;
    const QColor c = argb(0xFFA9603A);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(base);
    p.scale(scale, scale);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    fillRoundedRect(p, QRectF(QPointF(0, -0.07), QPointF(0.36, 0)), 0.03, 0.03, p.brush());
    QPainterPath body;
    body.moveTo(0.2, 0);
    body.lineTo(0.2, -0.17);
    body.quadTo(0.26, -0.23, 0.44, -0.22);
    body.lineTo(0.84, -0.21);
    body.quadTo(1.0, -0.2, 1.0, -0.07);
    body.lineTo(1, 0);
    body.closeSubpath();
    fillPath(p, body, c);
    QPainterPath head;
    head.moveTo(0.13, -0.2);
    head.lineTo(0.17, -0.44);
    head.cubicTo(0.22, -0.5, 0.32, -0.5, 0.36, -0.43);
    head.lineTo(0.42, -0.19);
    head.closeSubpath();
    fillPath(p, head, c);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    fillRoundedRect(p, QRectF(QPointF(0.1, -0.41), QPointF(0.2, -0.26)), 0.03, 0.03, p.brush());
    line(p, {0.45, -0.205}, {0.84, -0.195}, withAlpha(Qt::white, 0.14), 0.025);
    line(p, {0.19, -0.43}, {0.33, -0.45}, withAlpha(Qt::white, 0.14), 0.025);
    p.restore();
}

void paintPyramid(QPainter& canvas, QPointF apex, double baseY, double left, double right, double glint,
                  double haze) {
    QPainter& p = canvas;
    const double H = baseY - apex.y();
    if (!std::isfinite(H) || H <= 0 || !(right > left)) return;
    const double E = left + 0.6 * (right - left);
    auto hz = [&](quint32 c) { return mix(argb(c), argb(0xFFC9788A), haze); };
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shadow;
    shadow.moveTo(apex);
    shadow.lineTo(left, baseY);
    shadow.lineTo(E, baseY);
    shadow.closeSubpath();
    QLinearGradient g1(QPointF(0, apex.y()), QPointF(0, baseY));
    g1.setColorAt(0, hz(0xFFC97B41));
    g1.setColorAt(1, hz(0xFF9A5230));
    fillPath(p, shadow, g1);
    QPainterPath lit;
    lit.moveTo(apex);
    lit.lineTo(E, baseY);
    lit.lineTo(right, baseY);
    lit.closeSubpath();
    QLinearGradient g2(QPointF(0, apex.y()), QPointF(0, baseY));
    g2.setColorAt(0, hz(0xFFFFD58C));
    g2.setColorAt(1, hz(0xFFEE9F4E));
    fillPath(p, lit, g2);

    p.save();
    QPainterPath faces = shadow;
    faces.addPath(lit);
    p.setClipPath(faces, Qt::IntersectClip);
    const QColor course = withAlpha(0xFF5A2A10, 0.1);
    const double width = std::max(0.6, H / 120);
    // Courses lie at twelfths of the height. The first is left out since the cap, reaching down to
    // 0.15 H, would cover it; the second, at about 0.167 H, falls just below. With H = 120 they
    // are 10 apart and 1 wide.
    for (int i = 2; i <= 11; ++i) {
        const double y = apex.y() + i * H / 12;
        line(p, {left, y}, {right, y}, course, width, false);
    }
    p.restore();

    // The cap is the pyramid shrunk to 0.15 towards its apex, so its corners lie on the left edge,
    // the ridge and the right edge. With the apex at x = 50 and E at 60, the ridge corner is at
    // 51.5.
    const double y1 = apex.y() + 0.15 * H;
    const QPointF ridge(apex.x() + 0.15 * (E - apex.x()), y1);
    QPainterPath capL;
    capL.moveTo(apex);
    capL.lineTo(apex.x() + 0.15 * (left - apex.x()), y1);
    capL.lineTo(ridge);
    capL.closeSubpath();
    fillPath(p, capL, hz(darkGold));
    QPainterPath capR;
    capR.moveTo(apex);
    capR.lineTo(ridge);
    capR.lineTo(apex.x() + 0.15 * (right - apex.x()), y1);
    capR.closeSubpath();
    fillPath(p, capR, hz(paleGold));
    if (glint > 0)
        paintGlint(p, {apex.x(), apex.y() + 0.02 * H}, withAlpha(Qt::white, 0.9 * glint), 0.16 * H * glint);
    p.restore();
}

void paintGlint(QPainter& canvas, QPointF centre, const QColor& color, double size) {
    if (!std::isfinite(size) || size <= 0) return;
    QPainterPath star;
    for (int i = 0; i < 4; ++i) {
        const double a = i * kPi / 2 - kPi / 2;
        const QPointF outer = centre + polar(size, a);
        if (i == 0) star.moveTo(outer);
        else star.lineTo(outer);
        star.lineTo(centre + polar(0.28 * size, a + kPi / 4));
    }
    star.closeSubpath();
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    fillPath(canvas, star, color);
    canvas.restore();
}

namespace {

// Drawn upright, from the root near y = 2 to the tip at -60. The scale comes after the translate,
// so lift squeezes the wing towards its attachment, and a negative lift folds it below the body.
// The far wing is mixed with dark blue to set it back.
void wing(QPainter& p, bool far, double lift) {
    auto tone = [&](quint32 c) { return far ? mix(argb(c), argb(0xFF0B1230), 0.32) : argb(c); };
    p.save();
    p.translate(far ? QPointF(3, -7) : QPointF(8, -3));
    p.scale(1, lift);
    static const QPointF scallops[] = {{-14, -47}, {-21, -36}, {-27, -24}, {-30, -10}, {-20, 2}};
    QPainterPath outline;
    outline.moveTo(8, 2);
    outline.cubicTo(6, -22, 0, -46, -8, -60);
    QPointF from(-8, -60);
    for (const QPointF& to : scallops) {
        const QPointF d = to - from;
        const double len = std::hypot(d.x(), d.y());
        const QPointF out = len > 0 ? QPointF(-d.y(), d.x()) / len * 3.5 : QPointF();
        outline.quadTo((from + to) / 2 + out, to);
        from = to;
    }
    outline.closeSubpath();
    QLinearGradient fill(QPointF(0, 2), QPointF(0, -60));
    fill.setColorAt(0.2, tone(gold));
    fill.setColorAt(0.55, tone(0xFF17A398));
    fill.setColorAt(0.95, tone(royalBlue));
    fillPath(p, outline, fill);
    const QColor feather = withAlpha(tone(navy), 0.5);
    for (int i = 0; i < 4; ++i) {
        const QPointF root(2, -4);
        line(p, root + (scallops[i] - root) * 0.4, scallops[i], feather, 1.2);
    }
    QPainterPath edge;
    edge.moveTo(-1, -30);
    edge.quadTo(-5, -8, -19, 2);
    QPainterPath covert;
    covert.moveTo(8, 2);
    covert.quadTo(6, -18, -1, -30);
    covert.quadTo(-5, -8, -19, 2);
    covert.closeSubpath();
    fillPath(p, covert, tone(gold));
    strokePath(p, edge, tone(0xFFB83A2A), 2.4, false);
    p.restore();
}

}  // namespace

void paintFalcon(QPainter& canvas, double flap) {
    QPainter& p = canvas;
    // lift runs from -0.7 to 1, so the wings rise higher than they dip. It passes 0 on the way,
    // where they are squeezed flat.
    const double lift = 0.85 * std::sin(flap) + 0.15;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The far wing goes first and the near wing last, so the body lies between them. Both get the
    // same lift and beat together.
    wing(p, true, lift);
    for (const auto& [angle, color] :
         {std::pair{kPi - 0.26, darkGold}, std::pair{kPi, royalBlue}, std::pair{kPi + 0.26, darkGold}}) {
        p.save();
        p.translate(-24, 2);
        p.rotate(angle * 180 / kPi);
        p.setPen(Qt::NoPen);
        p.setBrush(argb(color));
        fillRoundedRect(p, QRectF(0, -3.6, 22, 7.2), 3.6, 3.6, p.brush());
        p.restore();
    }
    QPainterPath body;
    body.moveTo(30, -7);
    body.cubicTo(15, -13, -10, -10, -27, 0);
    body.cubicTo(-10, 8, 15, 10, 30, 5);
    body.closeSubpath();
    QLinearGradient g(QPointF(-27, 0), QPointF(30, 0));
    g.setColorAt(0, argb(0xFF7C4A22));
    g.setColorAt(1, argb(0xFFB27838));
    fillPath(p, body, g);
    fillOval(p, oval({14, 3}, 22, 9), withAlpha(gold, 0.9));
    fillCircle(p, {32, -5}, 8.6, argb(0xFF6E4220));
    QPainterPath beak;
    beak.moveTo(39, -9);
    beak.quadTo(45, -7, 44.5, 0);
    beak.lineTo(39.5, -2.5);
    beak.closeSubpath();
    fillPath(p, beak, argb(gold));
    fillCircle(p, {34, -7.5}, 2.8, Qt::white);
    fillCircle(p, {34.7, -7.5}, 1.5, argb(nightInk));
    line(p, {33.2, -4.4}, {31, 2.5}, argb(nightInk), 1.7);
    wing(p, false, lift);
    p.restore();
}
