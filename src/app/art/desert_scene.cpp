/*
 * Paints the desert dusk scene and the three acts of the pharaoh parade. The scene is built back
 * to front: sky, stars, sun glow, a kept layer of land, glint, caravan, rising mummy, a kept front
 * dune and a shade over all of it. Star places come from a fixed seed and movement from the clock,
 * so equal size, direction and time give an equal picture. The parade painter reduces its state to
 * an act, a progress, a time and a scale, and passes them to the function that draws that act.
 */
#include "art/desert_scene.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <functional>

#include "art/art_canvas.h"
#include "art/pharaoh_art.h"
#include "toolkit/seeded_random.h"

using namespace Art;

// Gives the height of the ridge at x, shared by the dune, the palms and the scene's caravan so
// that they agree on one line. Across the box the sine's angle runs from 0.6 to about 5.0 and
// meets both extremes, so y stays between 0.755 h and 0.825 h. It divides by the width, which must
// not be zero.
double DesertScenePainter::ridge(QSizeF size, double x) {
    const double u = kPi * x / size.width();
    return 0.79 * size.height() + 0.035 * size.height() * std::sin(1.4 * u + 0.6);
}

// Gives the front dune's edge, used for the dune itself and for the mummy that rises behind it. It
// is highest at the left edge, at about 0.889 h, and dips to 0.985 h near two thirds of the width.
double DesertScenePainter::front(QSizeF size, double x) {
    const double u = kPi * x / size.width();
    return 0.93 * size.height() - 0.055 * size.height() * std::sin(1.15 * u + 2.3);
}

void DesertScenePainter::paint(QPainter& canvas, QSizeF size) const {
    if (!drawable(size)) return;
    QPainter& p = canvas;
    const double w = size.width(), h = size.height();
    // A clock value that is not finite would spoil every sine and position below, so the scene is
    // drawn as at time 0 instead.
    const double c = std::isfinite(clock().value()) ? clock().value() : 0.0;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(QRectF(0, 0, w, h), Qt::IntersectClip);
    // Maps x to w - x, so everything below can be laid out for left-to-right only. The clip covers
    // the whole box and is the same either way round.
    if (rtl()) {
        p.translate(w, 0);
        p.scale(-1, 1);
    }

    auto dune = [&](QPainter& layer, const std::function<double(double)>& lineAt, quint32 top, quint32 bottom) {
        QPainterPath path;
        path.moveTo(0, lineAt(0));
        sampleAcross(w, 40, w + 1, [&](double x) { path.lineTo(x, lineAt(x)); });
        path.lineTo(w, h);
        path.lineTo(0, h);
        path.closeSubpath();
        // The gradient is tied to the box, from 0.7 h to h, and not to the crest, so both dunes
        // shade over the same heights.
        QLinearGradient g(QPointF(0, 0.7 * h), QPointF(0, h));
        g.setColorAt(0, argb(top));
        g.setColorAt(1, argb(bottom));
        fillPath(layer, path, g);
    };

    // What stands still is drawn once per size and direction; a frame draws
    // only the stars, the glow, the glint, the caravan and the mummy between.
    const QString key = sceneKey("desert", size, rtl());
    // The sky ends at 0.78 h; the land's layer covers everything below its
    // near dune (0.782 h at most) with paint that lets nothing through.
    const QRectF aboveDunes(0, 0, w, 0.79 * h);
    {
        // Straight: an opaque top-to-bottom gradient is Qt's quickest fill,
        // quicker than reading a kept image of it.
        QLinearGradient sky(QPointF(0, 0), QPointF(0, 0.78 * h));
        sky.setColorAt(0, argb(0xFF0D1846));
        sky.setColorAt(0.36, argb(0xFF2E2A7A));
        sky.setColorAt(0.64, argb(0xFF8E4888));
        sky.setColorAt(0.84, argb(0xFFEA8862));
        sky.setColorAt(1, argb(0xFFFFCC80));
        p.fillRect(QRectF(0, 0, w, 0.78 * h), sky);
    }

    {
        // Reseeding on every frame gives each star the same four numbers, which keeps it in place.
        // Taking more or fewer draws per star would move all the stars after it.
        SplitMix64 g(7);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 30; ++i) {
            const double r1 = g.nextDouble(), r2 = g.nextDouble(), r3 = g.nextDouble(), r4 = g.nextDouble();
            const QPointF at(r1 * w, r2 * 0.45 * h);
            const double speed = 1 + 2 * r3;
            // Brightness swings between 0.2 and 0.8, then fades towards the horizon: at 0.45 h,
            // the lowest a star can lie, the factor is 1 - 0.45 / 0.55, about 0.18.
            const double a = (0.2 + 0.6 * (0.5 + 0.5 * std::sin(speed * c + 1.7 * i))) * (1 - at.y() / (0.55 * h));
            p.setBrush(withAlpha(Qt::white, a));
            const double r = 0.5 + 0.9 * r4;
            fillCircle(p, at, r, p.brush());
        }
    }

    const QPointF S(0.875 * w, 0.46 * h);
    const double R = 0.16 * h;
    {
        // R * (3 + 0.15 sin), in steps of 1/128 of 3 R: no pixel moves by
        // half a level from the exact radius.
        paintBreathingGlow(p, key + QLatin1String("|glow"), S, 3 * R, 1 + 0.05 * std::sin(0.9 * c), aboveDunes,
                           {{0, withAlpha(0xFFFFD27A, 0.55)},
                            {0.45, withAlpha(0xFFFFB86B, 0.18)},
                            {1, withAlpha(0xFFFFB86B, 0)}});
    }
    const double pulse = std::sin(1.3 * c);
    const QPointF apex(0.68 * w, 0.22 * h);
    // Runs from 0.4 to 1, so the glint dims without going out. It scales both the opacity and the
    // size further down.
    const double glint = 0.4 + 0.6 * (pulse + 1) / 2;
    paintCachedLayer(
        p, key + QLatin1String("|land"), QRectF(QPointF(0, 0.18 * h), QPointF(w, h)), [&](QPainter& layer) {
            {
                // The sun's four gaps, cut out of the disc as a path (the same picture
                // as erasing them in a layer, without the layer).
                QPainterPath disc;
                disc.addEllipse(S, R, R);
                QPainterPath gaps;
                // The gaps widen downwards: the first starts 0.12 R below the centre and is 0.04 R
                // high, the last starts at 0.78 R, is 0.145 R high and ends at 0.925 R, still
                // within the disc.
                for (int i = 0; i < 4; ++i)
                    gaps.addRect(
                        QRectF(0.875 * w - R, S.y() + (0.12 + 0.22 * i) * R, 2 * R, (0.04 + 0.035 * i) * R));
                QLinearGradient sun(QPointF(0, S.y() - R), QPointF(0, S.y() + R));
                sun.setColorAt(0, argb(0xFFFFF6CF));
                sun.setColorAt(0.5, argb(0xFFFFC560));
                sun.setColorAt(1, argb(0xFFFF9F5A));
                fillPath(layer, disc.subtracted(gaps), sun);
            }

            {
                QPainterPath far;
                far.moveTo(0, 0.74 * h);
                sampleAcross(w, 24, w, [&](double x) {
                    const double u = kPi * x / w;
                    far.lineTo(x, 0.715 * h - 0.02 * h * std::sin(3 * u + 1) - 0.008 * h * std::sin(7 * u));
                });
                far.lineTo(w, h);
                far.lineTo(0, h);
                far.closeSubpath();
                fillPath(layer, far, withAlpha(0xFFB4577A, 0.6));
            }

            paintPyramid(layer, {0.985 * w, 0.4 * h}, 0.73 * h, 0.9 * w, 1.07 * w, 0, 0.35);
            // Its glint pulses: drawn over the layer below (nothing else reaches it).
            paintPyramid(layer, apex, 0.75 * h, 0.5 * w, 0.86 * w, 0, 0);
            paintPyramid(layer, {0.535 * w, 0.49 * h}, 0.765 * h, 0.47 * w, 0.6 * w, 0, 0.12);
            paintSphinx(layer, {0.355 * w, 0.785 * h}, 0.11 * w);

            // Drawn after the pyramids and the sphinx, so the sand covers whatever of them reaches
            // below its crest.
            dune(
                layer, [&](double x) { return 0.76 * h + 0.022 * h * std::sin(2.1 * kPi * x / w + 2); },
                0xFFF4B566, 0xFFE39A4D);
            // The palms are anchored 3 units below the ridge line, where the dune drawn next
            // covers their feet.
            paintPalm(layer, {0.075 * w, ridge(size, 0.075 * w) + 3}, 0.34 * h);
            paintPalm(layer, {0.14 * w, ridge(size, 0.14 * w) + 3}, 0.25 * h);
            dune(
                layer, [&](double x) { return ridge(size, x); }, 0xFFE79C50, 0xFFC9783A);
        });
    paintGlint(p, {apex.x(), apex.y() + 0.02 * (0.75 * h - apex.y())}, withAlpha(Qt::white, 0.9 * glint),
               0.16 * (0.75 * h - apex.y()) * glint);

    {
        // The lead camel starts at w + 75 F and the loop wraps when the third is at -(55 F + 20),
        // so the jump happens with all three anchors outside the box. For a box of 1000 by 200, F
        // is 0.32 and Lc about 1137, which at 12 units a second makes a round of about 95 s.
        const double F = 0.16 * h / 100, Lc = w + 366 * F + 20, m = mod(12 * c, Lc);
        for (int i = 0; i < 3; ++i) {
            const double x = w + 75 * F - m + 118 * F * i;
            p.save();
            p.translate(x, ridge(size, x) + 1);
            p.scale(F, F);
            paintCamel(p, i > 0, i == 0, 4.2 * c + 1.3 * i, argb(0xFF3A1B3B));
            p.restore();
        }
    }

    {
        const double G = mod(c, 11.0) / 11;
        const double T = riseHoldSink(G, 0.07, 0.5, 0.07);
        if (T > 0) {
            const double M = 0.36 * h / 92;
            p.save();
            // At T = 1 the anchor lies 32 M below the front dune's edge, and as T falls to 0 it
            // sinks 62 M further. The front layer is painted afterwards and hides what lies below
            // that edge, so this order must stay.
            p.translate(0.8 * w, front(size, 0.8 * w) + 62 * M * (1 - T) + 32 * M);
            p.scale(M, M);
            // Risen, it stands still but for its bandage end and arm.
            if (T == 1)
                paintCachedLayer(p, key + QLatin1String("|mummy"), QRectF(-44, -92, 70, 96),
                                 [](QPainter& layer) { paintStandingMummyStill(layer); });
            else paintStandingMummyStill(p);
            // The last argument is 1 from 1.1 s to about 5.2 s of each 11 s round and 0 otherwise.
            paintStandingMummyMoving(p, c, G > 0.1 && G < 0.47 ? 1.0 : 0.0);
            p.restore();
        }
    }

    paintCachedLayer(p, key + QLatin1String("|front"), QRectF(QPointF(0, 0.86 * h), QPointF(w, h)),
                     [&](QPainter& layer) {
                         QPainterPath edge;
                         edge.moveTo(0, front(size, 0));
                         sampleAcross(w, 40, w + 1, [&](double x) { edge.lineTo(x, front(size, x)); });
                         // Copied while the line is still open, so the bright stroke follows the
                         // crest alone and not the sides and bottom of the ground.
                         QPainterPath ground = edge;
                         ground.lineTo(w, h);
                         ground.lineTo(0, h);
                         ground.closeSubpath();
                         QLinearGradient g(QPointF(0, 0.84 * h), QPointF(0, h));
                         g.setColorAt(0, argb(0xFFC06F33));
                         g.setColorAt(1, argb(0xFF8E4A1F));
                         fillPath(layer, ground, g);
                         strokePath(layer, edge, withAlpha(0xFFFFD08A, 0.55), 1.2, false);
                     });

    paintScrim(p, key + QLatin1String("|shade"), size, 0xFF0B1640, 0.62, 0.28);
    p.restore();
}

namespace {

void groundShadow(QPainter& p, QPointF centre, double width) {
    fillOval(p, oval(centre, width, 0.16 * width), withAlpha(Qt::black, 0.13));
}

void caravan(QPainter& p, QSizeF size, double t, double s, double k) {
    const double w = size.width(), h = size.height(), q = 0.55 * k;
    // The lead camel goes from w + 72 q to -334 q; the third, 256 q behind it, ends at -78 q, so
    // the whole file has crossed by t = 1.
    const double x0 = w + 72 * q - (w + 406 * q) * t;
    for (int i = 0; i < 3; ++i) {
        const double x = x0 + 128 * q * i;
        fillOval(p, oval({x - 8 * q, h - 11}, 96 * q, 15.36 * q), withAlpha(Qt::black, 0.13));
        for (int j = 0; j < 3; ++j) {
            // Three puffs a third of a cycle apart: as m goes from 0 to 1 a puff drifts back 26 q,
            // rises 7 q, grows from 2 q to 7 q and fades to nothing, which hides its return to the
            // start.
            const double m = mod(j / 3.0 + 2.2 * s + 0.3 * i, 1.0);
            fillCircle(p, {x + 30 * q + 26 * q * m, h - 12 - 7 * q * m}, (2 + 5 * m) * q,
                       withAlpha(0xFFE0B57A, 0.35 * (1 - m)));
        }
        p.save();
        p.translate(x, h - 12);
        p.scale(q, q);
        paintCamel(p, i > 0, i == 0, 5.4 * s + 1.4 * i);
        p.restore();
    }
}

void mummyAct(QPainter& p, QSizeF size, double t, double s, double k) {
    const double w = size.width(), h = size.height(), q = 0.95 * k;
    double x = 0, wave = 0;
    bool walking = true;
    // Walks in to 0.52 w, stands and waves, then walks out to -60 q. The pieces meet at 0.52 w, so
    // there is no jump at t = 0.42 or 0.6. The wave rises over the first sixth of the stop and
    // falls over the last sixth.
    if (t < 0.42) {
        x = (w + 50 * q) + (0.52 * w - (w + 50 * q)) * t / 0.42;
    } else if (t < 0.6) {
        x = 0.52 * w;
        walking = false;
        const double u = (t - 0.42) / 0.18;
        wave = std::min(1.0, 6 * std::min(u, 1 - u));
    } else {
        x = 0.52 * w + (-60 * q - 0.52 * w) * (t - 0.6) / 0.4;
    }
    groundShadow(p, {x, h - 9}, 44 * q);
    p.save();
    p.translate(x, h - 10);
    p.scale(q, q);
    paintMummy(p, walking, s, wave, 7 * s);
    p.restore();
}

void falconAct(QPainter& p, QSizeF size, double t, double s, double k) {
    const double w = size.width(), q = 0.95 * k;
    auto at = [&](double u) {
        return QPointF(-70 * q + (w + 140 * q) * u, 78 + 14 * std::sin(2 * kPi * u) - 22 * std::sin(kPi * u));
    };
    // The sparks retrace the falcon's own path at earlier progress, the farthest 0.096 behind,
    // getting smaller and fainter with i. Once u reaches 0 the rest would lie before the start of
    // the flight, so the loop ends.
    for (int i = 1; i <= 12; ++i) {
        const double u = t - 0.008 * i;
        if (u <= 0) break;
        const QPointF P = at(u);
        const double f = 1 - i / 13.0;
        paintGlint(p, {P.x() - 24 * q, P.y() + 4 + 3 * std::sin(1.9 * i)}, withAlpha(Pharaoh::gold, 0.8 * f),
                   (1.6 + 2.4 * f) * q);
    }
    p.save();
    p.translate(at(t));
    p.scale(q, q);
    paintFalcon(p, 9 * s);
    p.restore();
}

}  // namespace

void ParadePainter::paint(QPainter& canvas, QSizeF size) const {
    const Frame f = frame(size);
    if (!f.draw) return;
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    switch (f.act) {
    case PharaohAct::falcon:
        falconAct(canvas, size, f.t, f.s, f.k);
        break;
    case PharaohAct::mummy:
        mummyAct(canvas, size, f.t, f.s, f.k);
        break;
    default:
        caravan(canvas, size, f.t, f.s, f.k);
        break;
    }
    canvas.restore();
}
