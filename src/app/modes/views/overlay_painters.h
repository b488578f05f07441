#pragma once

#include <QLineF>
#include <QPointF>
#include <QRegion>
#include <QSizeF>
#include <array>
#include <memory>
#include <vector>

#include "art/art_painter.h"

class QPainter;

// The particle fields of the mode overlays, each drawn once from a fixed seed
// so every run shows the same field.
struct OverlayPixel {
    bool plus;
    double x, y, speed, size, sway, swayRate, phase, hue;
};
struct OverlayGrain {
    bool glint;
    double x, y, drift, fall, thickness, wobble, wobbleRate, phase, opacity;
};
struct OverlaySpore {
    double x, y, rise, radius, sway, swayRate, phase, bright;
};
std::vector<OverlayPixel> makePixels();  // 30, seed 1337
std::vector<OverlayGrain> makeGrains();  // 44, seed 3100
std::vector<OverlaySpore> makeSpores();  // 30, seed 666

// Gaming: coloured pixels and plus signs rising like bubbles.
class PixelPainter : public ArtPainter {
public:
    PixelPainter(const std::vector<OverlayPixel>& field, double t, bool dark)
        : m_field(&field), m_t(t), m_dark(dark) {}
    void paint(QPainter& canvas, QSizeF size) const override;
    // Where paint() draws, in whole pixels with slack for antialiased edges.
    QRegion area(QSizeF size) const;
    bool shouldRepaint(const PixelPainter& old) const { return old.m_dark != m_dark; }

private:
    const std::vector<OverlayPixel>* m_field;
    double m_t;
    bool m_dark;
};

// Pharaoh: sand streaks blown to the right, a few golden glints.
class SandPainter : public ArtPainter {
public:
    SandPainter(const std::vector<OverlayGrain>& field, double t, bool dark)
        : m_field(&field), m_t(t), m_dark(dark) {}
    void paint(QPainter& canvas, QSizeF size) const override;
    // Where paint() draws, in whole pixels with slack for antialiased edges.
    QRegion area(QSizeF size) const;
    bool shouldRepaint(const SandPainter& old) const { return old.m_dark != m_dark; }

private:
    const std::vector<OverlayGrain>* m_field;
    double m_t;
    bool m_dark;
};

// Zombie: glowing green spores rising.
class SporePainter : public ArtPainter {
public:
    SporePainter(const std::vector<OverlaySpore>& field, double t, bool dark)
        : m_field(&field), m_t(t), m_dark(dark) {}
    void paint(QPainter& canvas, QSizeF size) const override;
    // Where paint() draws, in whole pixels with slack for antialiased edges.
    QRegion area(QSizeF size) const;
    bool shouldRepaint(const SporePainter& old) const { return old.m_dark != m_dark; }

private:
    const std::vector<OverlaySpore>* m_field;
    double m_t;
    bool m_dark;
};

struct SnowFlake {
    bool crystal;
    double x, y, fall, sway, swayRate, phase, arm;
};

// The snow field, seed 2027: three depth layers (far 420, middle 230, near 84
// flakes) and the buffers one frame's dots and crystal arms are written into,
// allocated once.
class Snowfall {
public:
    Snowfall();
    std::array<std::vector<SnowFlake>, 3> layers;
    // How many of a layer's flakes show in a box: the density per 100,000 px²
    // scaled by its area, at most the whole layer.
    static int visibleCount(int layer, QSizeF size);

private:
    friend class SnowPainter;
    mutable std::array<std::vector<QPointF>, 6> m_dots;
    mutable std::vector<QLineF> m_lines;
    // The six kinds of dot pre-rendered at the last device scale and look.
    mutable std::shared_ptr<struct SnowSprites> m_sprites;
};

// One frame of snow at time t: each dot a copy of its kind's pre-rendered
// disc placed to a quarter of a device pixel, each crystal's three arms in
// one batch of lines.
class SnowPainter : public ArtPainter {
public:
    SnowPainter(const Snowfall& field, double t, bool dark) : m_field(&field), m_t(t), m_dark(dark) {}
    void paint(QPainter& canvas, QSizeF size) const override;
    bool shouldRepaint(const SnowPainter& old) const { return old.m_dark != m_dark; }

private:
    const Snowfall* m_field;
    double m_t;
    bool m_dark;
};

// The title-row marks of the Pharaoh and Zombie banners.
class EyeMarkPainter : public ArtPainter {
public:
    void paint(QPainter& canvas, QSizeF size) const override;
    bool shouldRepaint(const EyeMarkPainter&) const { return false; }
};
class ZombieFacePainter : public ArtPainter {
public:
    void paint(QPainter& canvas, QSizeF size) const override;
    bool shouldRepaint(const ZombieFacePainter&) const { return false; }
};
