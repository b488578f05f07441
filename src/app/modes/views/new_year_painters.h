#pragma once

#include <QRectF>
#include <QSizeF>
#include <utility>

#include "art/art_painter.h"

class QPainter;

// The pictures of the New Year views, each a pure function of its inputs.

// The countdown's page behind everything: navy to violet, almost opaque.
void paintCountdownBackdrop(QPainter& canvas, QSizeF size);

// The ring round the countdown's number: a track, the part of the 30 seconds
// still to go from the top clockwise, and a soft glow inside.
class RingPainter : public ArtPainter {
public:
    explicit RingPainter(double fraction) : m_fraction(fraction) {}
    void paint(QPainter& canvas, QSizeF size) const override;
    bool shouldRepaint(const RingPainter& old) const { return old.m_fraction != m_fraction; }

private:
    double m_fraction;
};

// The second on the countdown, white fading to gold, centred in `box`. `pop`
// runs from 0 to 1 as the number comes in: it starts larger and faint.
void paintCountdownNumber(QPainter& canvas, const QRectF& box, int second, double pop);
double countdownPopOpacity(double pop);
double countdownPopScale(double pop);

// Bursts of sparks `seconds` after the moment: one every 0.45 s, each 1.8 s
// long, every burst the same from its own seed whenever it is drawn.
class FireworksPainter : public ArtPainter {
public:
    static constexpr double kEvery = 0.45;
    static constexpr double kLife = 1.8;
    explicit FireworksPainter(double seconds) : m_seconds(seconds) {}
    void paint(QPainter& canvas, QSizeF size) const override;
    bool shouldRepaint(const FireworksPainter&) const { return false; }
    // The bursts alive at `seconds`, first to last (empty when none).
    static std::pair<int, int> liveBursts(double seconds);

private:
    double m_seconds;
};

// The lucky gift's box: a halo, sparks and an arc while it spins, the box
// shaking, the lid flying off and light coming out as it opens.
class GiftPainter : public ArtPainter {
public:
    GiftPainter(double glow, double progress, double opening, double shake)
        : m_glow(glow), m_progress(progress), m_opening(opening), m_shake(shake) {}
    void paint(QPainter& canvas, QSizeF size) const override;
    bool shouldRepaint(const GiftPainter& o) const {
        return o.m_glow != m_glow || o.m_progress != m_progress || o.m_opening != m_opening ||
               o.m_shake != m_shake;
    }
    // The box's swing for spin progress s: 14 swings in the spin, growing.
    static double shakeFor(double s);

private:
    double m_glow, m_progress, m_opening, m_shake;
};

// Fixed dots on a dark card: `count` of them from `seed`, every fourth one
// gold of radius `goldRadius`, the rest white and smaller.
class DotFieldPainter : public ArtPainter {
public:
    DotFieldPainter(qint64 seed, int count, double minOpacity, double goldRadius)
        : m_seed(seed), m_count(count), m_minOpacity(minOpacity), m_goldRadius(goldRadius) {}
    void paint(QPainter& canvas, QSizeF size) const override;
    bool shouldRepaint(const DotFieldPainter&) const { return false; }

private:
    qint64 m_seed;
    int m_count;
    double m_minOpacity, m_goldRadius;
};

// The New Year banner's stars and the Santa note's sparkles.
class StarsPainter : public DotFieldPainter {
public:
    StarsPainter() : DotFieldPainter(31, 22, 0.25, 1.6) {}
};
class SparklesPainter : public DotFieldPainter {
public:
    SparklesPainter() : DotFieldPainter(12, 26, 0.2, 1.5) {}
};
