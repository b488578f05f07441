#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QStringList>

#include "art/art_canvas.h"
#include "art/art_painter.h"

class QPainter;

// Neon hue at phase t (wraps every 1.0), full value.
QColor gmHue(double t, double saturation = 0.72);
// Seven hues a sixth apart starting at t; first and last are equal so a
// gradient over them closes on itself.
QList<QColor> gmRainbow(double t);

// The neon set.
namespace Neon {
inline constexpr quint32 cyan = 0xFF22D3EE, violet = 0xFF7C3AED, magenta = 0xFFE879F9, yellow = 0xFFFACC15,
                         rose = 0xFFFB7185, green = 0xFF4ADE80, pink = 0xFFF472B6, ink = 0xFF0B0820;
}

using PixelPalette = QList<Art::SpriteColor>;

// A pixel sprite with its top-left corner at `at`: the cell in row i, column
// j is a square of side cell + 0.35 (the overlap closes hairline gaps).
void paintPixels(QPainter& canvas, const QStringList& rows, const PixelPalette& palette, double cell,
                 QPointF at = {});
// The slime sprite (10 rows of 12) and its palette in a body colour.
const QStringList& slimeSprite();
PixelPalette slimePalette(const QColor& body);

// A gold coin of radius r narrowed by its spin, never below 12 % of its width.
void paintCoin(QPainter& canvas, QPointF centre, double r, double spin);
// A perspective floor grid scrolling towards the viewer, clipped to rect.
void paintNeonGrid(QPainter& canvas, const QRectF& rect, double t, double alpha = 0.55, double lines = 1.2,
                   double speed = 0.6);
// Its two parts: the rays to the vanishing point, which stand still, and the
// scrolling rows with the fade at the horizon.
void paintNeonGridRays(QPainter& canvas, const QRectF& rect, double alpha = 0.55, double lines = 1.2);
void paintNeonGridRows(QPainter& canvas, const QRectF& rect, double t, double alpha = 0.55, double lines = 1.2,
                       double speed = 0.6);
// The rows' own two parts: the lines, which scroll, and the fade over them,
// which stands still.
void paintNeonGridRowLines(QPainter& canvas, const QRectF& rect, double t, double alpha, double lines,
                           double speed);
void paintNeonGridFade(QPainter& canvas, const QRectF& rect);

// A neon gamepad around the origin, about 124 units wide (x -62..62,
// y -32..42). The caller places and scales the canvas first.
void paintGamepad(QPainter& canvas, double hue);
// A gaming headset in the unit square; the band rises a little above it.
void paintHeadset(QPainter& canvas);

class HeadsetPainter : public ArtPainter {
public:
    void paint(QPainter& canvas, QSizeF size) const override;
    bool shouldRepaint(const HeadsetPainter&) const { return false; }
};

// The neon city arena behind the gaming banner.
class ArenaScenePainter : public ScenePainter {
public:
    using ScenePainter::ScenePainter;
    void paint(QPainter& canvas, QSizeF size) const override;
};
