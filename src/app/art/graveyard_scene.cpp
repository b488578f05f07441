/*
 * Paints a night graveyard scene and the acts of a zombie parade. The scene is built from back to
 * front, from the sky through hills, fog and earth to the slime and a closing scrim, and that
 * order decides what hides what. Parts that don't depend on the clock go through paintCachedLayer
 * under a key made from scene, size and direction; moving parts are computed afresh from the clock
 * value. ground() and hill() are shared by both kinds, so still and moving pieces stay together.
 * The parade gets act, progress and scale from frame() and hands them to one function per act.
 */
#include "art/graveyard_scene.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

#include "art/art_canvas.h"
#include "art/zombie_art.h"
#include "toolkit/seeded_random.h"

using namespace Art;

// The line the earth, the stones and the hand are placed on, with y growing downwards. It waves
// between 0.78 h and 0.82 h. The width divides x, so it must not be zero.
double GraveyardScenePainter::ground(QSizeF size, double x) {
    return 0.8 * size.height() + 0.02 * size.height() * std::sin(1.6 * kPi * x / size.width() + 0.4);
}

double GraveyardScenePainter::hill(QSizeF size, double x) {
    const double u = kPi * x / size.width();
    return 0.66 * size.height() - 0.06 * size.height() * std::sin(1.2 * u + 0.3) -
           0.012 * size.height() * std::sin(5 * u);
}

void GraveyardScenePainter::paint(QPainter& canvas, QSizeF size) const {
    if (!drawable(size)) return;
    QPainter& p = canvas;
    const double w = size.width(), h = size.height();
    const double c = std::isfinite(clock().value()) ? clock().value() : 0.0;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(QRectF(0, 0, w, h), Qt::IntersectClip);
    if (rtl()) {
        p.translate(w, 0);
        p.scale(-1, 1);
    }

    // What stands still is drawn once per size and direction; a frame draws
    // the stars, the halo, the bats, the windows, the fog and the figures
    // between (the bush's eyes blink on their own, over everything below).
    const QRectF all(0, 0, w, h);
    // The hills' layer covers everything below its lowest point (0.732 h)
    // with paint that lets nothing through, so what lies under them is kept
    // and drawn only above it.
    const QRectF aboveHills(0, 0, w, 0.74 * h);
    // Each kept layer adds its own suffix to this key. A layer's drawing must depend on nothing
    // but size and direction: a clock value used inside one would freeze at the frame that first
    // drew it.
    const QString key = sceneKey("graveyard", size, rtl());
    {
        // Straight: an opaque top-to-bottom gradient is Qt's quickest fill,
        // quicker than reading a kept image of it. Only the glow is kept.
        QLinearGradient sky(QPointF(0, 0), QPointF(0, h));
        sky.setColorAt(0, argb(0xFF0D0820));
        sky.setColorAt(0.38, argb(0xFF231045));
        sky.setColorAt(0.7, argb(0xFF3A1A6B));
        sky.setColorAt(1, argb(0xFF1C3D45));
        p.fillRect(aboveHills, sky);
    }
    const QPointF skyGlow(0.74 * w, 0.82 * h);
    paintCachedLayer(p, key + QLatin1String("|sky"), square(skyGlow, 0.5 * w + 1).intersected(aboveHills),
                     [&](QPainter& layer) {
                         QRadialGradient g(skyGlow, 0.5 * w);
                         g.setColorAt(0, withAlpha(0xFF4ADE80, 0.24));
                         g.setColorAt(1, withAlpha(0xFF4ADE80, 0));
                         fillCircle(layer, skyGlow, 0.5 * w, g);
                     });
    {
        // The fixed seed gives the same 26 stars each frame. Each star takes four numbers in a
        // fixed order, so leaving out a draw for one star would shift the ones after it.
        SplitMix64 g(5);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 26; ++i) {
            const double u1 = g.nextDouble(), u2 = g.nextDouble(), u3 = g.nextDouble(), u4 = g.nextDouble();
            const double y = u2 * 0.5 * h;
            const double twinkle = std::sin((2 * u3 + 1) * c + i);
            const double a = ((0.5 * twinkle + 0.5) * 0.6 + 0.2) * (1 - y / (0.6 * h));
            p.setBrush(withAlpha(Qt::white, a));
            const double r = 0.5 + 0.8 * u4;
            fillCircle(p, QPointF(u1 * w, y), r, p.brush());
        }
    }
    {
        const QPointF m(0.79 * w, 0.33 * h);
        // R * (3 + 0.2 sin), in steps of 1/128 of 3 R.
        const double R = 0.21 * h;
        paintBreathingGlow(
            p, key + QLatin1String("|halo"), m, 3 * R, 1 + 0.2 / 3 * std::sin(0.8 * c), aboveHills,
            {{0, withAlpha(0xFFD9F99D, 0.4)}, {0.4, withAlpha(0xFFA3E635, 0.1)}, {1, withAlpha(0xFFA3E635, 0)}});
        paintCachedLayer(p, key + QLatin1String("|moon"), square(m, R + 2), [&](QPainter& layer) {
            QLinearGradient disc(m - QPointF(R, R), m + QPointF(R, R));
            disc.setColorAt(0, argb(0xFFF7FEE7));
            disc.setColorAt(0.5, argb(0xFFD9F99D));
            disc.setColorAt(1, argb(0xFFB5DC6E));
            fillCircle(layer, m, R, disc);
            static constexpr double craters[5][3] = {{-0.35, -0.2, 0.2},
                                                     {0.25, 0.3, 0.26},
                                                     {0.4, -0.35, 0.12},
                                                     {-0.15, 0.45, 0.1},
                                                     {0.05, -0.05, 0.08}};
            for (const auto& cr : craters)
                fillCircle(layer, m + QPointF(cr[0] * R, cr[1] * R), cr[2] * R, withAlpha(0xFF9CC45A, 0.45));
        });
    }
    for (int i = 0; i < 3; ++i) {
        const double x = 50 + w - mod(48.0 * i + 17 * c, 140 + w);
        const double y = (0.14 + 0.07 * i) * h + 0.035 * h * std::sin(2 * i + 1.7 * c);
        p.save();
        p.translate(x, y);
        p.scale(0.5 + 0.1 * i, 0.5 + 0.1 * i);
        paintBat(p, 1.7 * i + 13 * c);
        p.restore();
    }
    // The body goes into the kept hills layer and the windows are drawn live after it, so both
    // must use this one point and the same size. The 2 pixels sink the base into the slope.
    const QPointF house(0.58 * w, hill(size, 0.58 * w) + 2);
    paintCachedLayer(p, key + QLatin1String("|hills"), all, [&](QPainter& layer) {
        {
            QPainterPath hills;
            hills.moveTo(0, h);
            sampleAcross(w, 30, w + 1, [&](double x) { hills.lineTo(x, hill(size, x)); });
            hills.lineTo(w, h);
            hills.closeSubpath();
            fillPath(layer, hills, argb(0xFF1D1236));
        }
        paintHauntedHouseBody(layer, house, 0.12 * w);
        {
            const QColor iron = argb(0xE60E0820);
            stepAcross(0.4 * w, 0.028 * w, w, [&](double x) {
                line(layer, {x, 0.685 * h}, {x, 0.8 * h}, iron, 1.5, false);
                QPainterPath spike;
                spike.moveTo(x - 2.2, 0.685 * h + 2);
                spike.lineTo(x, 0.685 * h - 3.2);
                spike.lineTo(x + 2.2, 0.685 * h + 2);
                spike.closeSubpath();
                fillPath(layer, spike, iron);
            });
            line(layer, {0.4 * w, 0.71 * h}, {w, 0.71 * h}, iron, 1.5, false);
            line(layer, {0.4 * w, 0.77 * h}, {w, 0.77 * h}, iron, 1.5, false);
        }
        paintDeadTree(layer, {0.94 * w, ground(size, 0.94 * w) + 2}, 0.72 * h);
    });
    paintHauntedHouseWindows(p, house, 0.12 * w, c);

    // A band of fog with a waving top edge. The edge can rise 1.4 amp above y0, past the
    // gradient's start, where the first colour simply continues. For the second call y0 - amp +
    // depth is 1.01 h, and there min() holds the bottom at h.
    auto fog = [&](double y0, double amp, double speed, double alpha, double depth) {
        // Below its gradient's end the fog is clear: it stops there, and the
        // rows beneath are spared a fill that changes nothing.
        const double bottom = std::min(h, y0 - amp + depth);
        QPainterPath path;
        path.moveTo(0, bottom);
        const double ph = c * speed;
        sampleAcross(w, 24, w + 1, [&](double x) {
            const double u = kPi * x / w;
            path.lineTo(x, y0 + amp * std::sin(3 * u + ph) + 0.4 * amp * std::sin(7 * u - 1.3 * ph));
        });
        path.lineTo(w, bottom);
        path.closeSubpath();
        QLinearGradient g(QPointF(0, y0 - amp), QPointF(0, y0 - amp + depth));
        g.setColorAt(0, withAlpha(0xFFDDF5E6, alpha));
        g.setColorAt(1, withAlpha(0xFFDDF5E6, 0));
        fillPath(p, path, g);
    };
    fog(0.72 * h, 0.025 * h, 0.5, 0.16, 0.16 * h);

    const QPointF B(0.385 * w, ground(size, 0.385 * w) + 2);
    // Painted after the first fog and over the foot of the dead tree. The area starts at 0.5 h to
    // leave room for the stones: the ground is never higher than 0.78 h and the largest stone size
    // is 0.23 h, which gives 0.55 h.
    paintCachedLayer(
        p, key + QLatin1String("|earth"), QRectF(QPointF(0, 0.5 * h), QPointF(w, h)), [&](QPainter& layer) {
            {
                QPainterPath earth;
                earth.moveTo(0, ground(size, 0));
                sampleAcross(w, 40, w + 1, [&](double x) { earth.lineTo(x, ground(size, x)); });
                earth.lineTo(w, h);
                earth.lineTo(0, h);
                earth.closeSubpath();
                QLinearGradient g(QPointF(0, 0.76 * h), QPointF(0, h));
                g.setColorAt(0, argb(0xFF2B2048));
                g.setColorAt(1, argb(0xFF120C22));
                fillPath(layer, earth, g);
            }
            stepAcross(0.02 * w, 0.045 * w, w, [&](double x) {
                const double y = ground(size, x) + 1;
                QPainterPath tuft;
                tuft.moveTo(x - 3, y);
                tuft.lineTo(x - 1.5, y - 5);
                tuft.lineTo(x, y - 1.5);
                tuft.lineTo(x + 1.5, y - 6);
                tuft.lineTo(x + 3, y);
                tuft.closeSubpath();
                fillPath(layer, tuft, argb(0xFF3A2C5E));
            });
            static constexpr struct {
                double xf, hf;
                int style;
                double tilt, fade;
            } stones[] = {{0.455, 0.16, 1, -0.07, 0.3},
                          {0.56, 0.23, 0, 0.05, 0},
                          {0.69, 0.2, 2, -0.05, 0.05},
                          {0.83, 0.15, 0, 0.1, 0.2}};
            for (const auto& s : stones)
                paintTombstone(layer, {s.xf * w, ground(size, s.xf * w) + 3}, s.style, s.tilt, s.hf * h, s.fade);

            {
                const QColor bush = argb(0xFF0E0820);
                fillCircle(layer, B + QPointF(-10, -6), 9, bush);
                fillCircle(layer, B + QPointF(0, -10), 11, bush);
                fillCircle(layer, B + QPointF(11, -5), 8.5, bush);
            }
        });
    {
        static constexpr double pairs[2][3] = {{-5, -11, 0}, {6, -8, 2.1}};
        for (const auto& e : pairs) {
            // The eyes shut for 0.16 out of each 4.6 units of the clock. The third number shifts
            // the pair: the first blinks at c = 0, the second at c = 2.5.
            if (mod(c + e[2], 4.6) < 0.16) continue;
            for (const double dx : {-1.9, 1.9}) {
                const QPointF at = B + QPointF(e[0] + dx, e[1]);
                fillCircle(p, at, 3, withAlpha(0xFFA3E635, 0.25));
                fillCircle(p, at, 1.2, argb(0xFFD9F99D));
            }
        }
    }
    const QPointF G(0.625 * w, ground(size, 0.625 * w) + 4);
    {
        const double r = riseHoldSink(mod(c, 8.0) / 8, 0.1, 0.5, 0.1);
        if (r > 0) {
            const double q = 0.26 * h / 54;
            p.save();
            // Set before the translate and scale, so the clip is a line in the scene at G.y(). The
            // hand starts 60 of its own units lower and slides up past this line, which hides the
            // part still underground.
            p.setClipRect(QRectF(0, 0, w, G.y()), Qt::IntersectClip);
            p.translate(G.x(), G.y() + (1 - r) * 60 * q);
            p.scale(q, q);
            paintZombieHand(p, 6 * c);
            p.restore();
        }
    }
    for (const auto& [dx, r] :
         {std::pair{-7.0, 3.6}, std::pair{-1.0, 2.6}, std::pair{6.0, 3.4}, std::pair{10.0, 2.2}})
        fillCircle(p, {G.x() + dx, G.y() - 0.5}, r, argb(0xFF3B2A23));
    {
        const double q = 0.36 * h / 100;
        // Walks left from w + 30 q to -70 q - 60, then wraps. With h = 200 and w = 390, q is 0.72
        // and the path 522 long, so one crossing takes 58 units of the clock.
        const double x = 30 * q + w - mod(9 * c, 100 * q + w + 60);
        fillOval(p, oval({x, 0.95 * h + 1}, 44 * q, 7 * q), withAlpha(Qt::black, 0.35));
        p.save();
        p.translate(x, 0.95 * h);
        p.scale(q, q);
        paintZombie(p, 3.2 * c, c);
        p.restore();
    }
    fog(0.9 * h, 0.03 * h, 0.8, 0.13, 0.14 * h);
    {
        static constexpr double drips[6][2] = {{0.08, 5},  {0.24, 7},  {0.47, 10},
                                               {0.62, 18}, {0.74, 13}, {0.88, 22}};
        QList<SlimeDrip> list;
        for (int i = 0; i < 6; ++i)
            list.append({drips[i][0] * w, drips[i][1] * (0.75 + 0.25 * std::sin(1.7 * i + 0.9 * c))});
        paintSlime(p, list, 9, 6, -10, w + 10, -5);
    }
    paintScrim(p, key + QLatin1String("|vignette"), size, 0xFF0B0618, 0.66, 0.3);
    p.restore();
}

namespace {
void shadow(QPainter& p, QPointF centre, double width) {
    fillOval(p, oval(centre, width, 0.16 * width), withAlpha(Qt::black, 0.15));
}

// Three stages that meet at x = 0.5 w: walk in from the right until t = 0.42, stand and wave until
// 0.6, then walk out to -70 q. A changed break point must be changed in the formulas on both sides
// of it, or the zombie jumps.
void zombieAct(QPainter& p, QSizeF size, double t, double s, double k) {
    const double w = size.width(), h = size.height(), q = 0.95 * k;
    ZombieLook look;
    double x = 0;
    if (t < 0.42) {
        x = (w + 60 * q) + (0.5 * w - (w + 60 * q)) * t / 0.42;
    } else if (t < 0.6) {
        x = 0.5 * w;
        look.walking = false;
        const double e = (t - 0.42) / 0.18;
        // Ramps up over the first sixth of the pause and down over the last: e = 1/12 gives 0.5,
        // and 1/6 to 5/6 gives the full 1.
        look.wave = std::min(1.0, 6 * std::min(e, 1 - e));
    } else {
        x = 0.5 * w + (-70 * q - 0.5 * w) * (t - 0.6) / 0.4;
    }
    shadow(p, {x, h - 9}, 50 * q);
    p.save();
    p.translate(x, h - 10);
    p.scale(q, q);
    paintZombie(p, 4.4 * s, s, look);
    p.restore();
}

void batsAct(QPainter& p, QSizeF size, double t, double s, double k) {
    const double w = size.width();
    for (int i = 0; i < 6; ++i) {
        // Each bat starts 0.04 of the act after the one before and needs 0.8 of it to cross. Bat 0
        // flies from t = 0 to 0.8 and bat 5 from 0.2 to 1, so the last one leaves exactly as the
        // act ends.
        const double e = 1.25 * t - 0.05 * i;
        if (!(e > 0 && e < 1)) continue;
        const int row = i % 3;
        p.save();
        p.translate((w + 120) * e - 60, 70 + 32 * row + 18 * std::sin(3 * kPi * e + i) - 20 * std::sin(kPi * e));
        const double sc = (0.85 + 0.18 * row) * k;
        p.scale(sc, sc);
        paintBat(p, 1.3 * i + 15 * s);
        p.restore();
    }
}

void handAct(QPainter& p, QSizeF size, double t, double s, double k) {
    // The ground lies 4 pixels under the bottom edge, so the hand comes up from outside the box
    // and no clip line is set, unlike in the scene.
    const double x = 0.74 * size.width(), g = size.height() + 4;
    const double r = riseHoldSink(t, 0.16, 0.78, 0.22);
    if (t < 0.4) {
        const double pr = t / 0.4;
        const QColor clod = withAlpha(0xFF5B4636, 1 - pr);
        for (int i = 0; i < 7; ++i) {
            // Seven clods fan out around straight up, 0.38 rad apart. The pr squared term pulls
            // them down again, and their alpha reaches 0 at t = 0.4, so the end of the loop isn't
            // seen.
            const double th = (i - 3) * 0.38 - kPi / 2;
            const double d = (7 * i + 40) * pr * k;
            fillCircle(p, {x + d * std::cos(th), g - 6 + d * std::sin(th) + 60 * pr * pr * k}, (i % 3 + 3) * k,
                       clod);
        }
    }
    const double q = 2.1 * k;
    p.save();
    p.translate(x, g + (1 - r) * 70 * q);
    p.scale(q, q);
    paintZombieHand(p, 7 * s);
    p.restore();
}

void hordeAct(QPainter& p, QSizeF size, double t, double s, double k) {
    const double w = size.width(), h = size.height(), q = 0.8 * k;
    static const struct {
        quint32 shirt, skin;
        double offset;
    } walkers[] = {{0xFF6D5BD0, 0xFF93D46A, 0.0}, {0xFF0E9F95, 0xFF9BD6A0, 1.9}, {0xFFD9578A, 0xFFA8C66C, 3.3}};
    for (int i = 0; i < 3; ++i) {
        const double y = h - 10 - (i == 1 ? 6 * q : 0);
        // The walkers are 78 q apart. At t = 0 the first stands at w + 50 q, and at t = 1 the last
        // has reached -54 q, so the group is beyond the edge at both ends of the act.
        const double x = w + 50 * q - (260 * q + w) * t + 78 * i * q;
        shadow(p, {x, y + 1}, 46 * q);
        p.save();
        p.translate(x, y);
        const double sc = i == 1 ? 0.92 * q : q;
        p.scale(sc, sc);
        ZombieLook look;
        look.shirt = argb(walkers[i].shirt);
        look.skin = argb(walkers[i].skin);
        look.fly = i == 0;
        paintZombie(p, 4.4 * s + walkers[i].offset, s + walkers[i].offset, look);
        p.restore();
    }
}

}  // namespace

void ZombieParadePainter::paint(QPainter& canvas, QSizeF size) const {
    // draw is false between acts and for an empty or non-finite size, and then the painter is left
    // untouched. f.s is in seconds, worked out from the act's own duration, so the gaits keep
    // their speed when a duration changes.
    const Frame f = frame(size);
    if (!f.draw) return;
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    switch (f.act) {
    case ZombieAct::zombie:
        zombieAct(canvas, size, f.t, f.s, f.k);
        break;
    case ZombieAct::bats:
        batsAct(canvas, size, f.t, f.s, f.k);
        break;
    case ZombieAct::hand:
        handAct(canvas, size, f.t, f.s, f.k);
        break;
    case ZombieAct::horde:
        hordeAct(canvas, size, f.t, f.s, f.k);
        break;
    }
    canvas.restore();
}
