#pragma once

#include <QColor>
#include <QList>
#include <QPointF>

#include "art/art_painter.h"

class QPainter;

struct SlimeDrip {
    double x = 0;       // centre of the drip, canvas units
    double length = 0;  // how far it hangs below the band
};

struct ZombieLook {
    bool fly = true;  // a fly buzzing over the head
    QColor shirt = QColor::fromRgba(0xFF6D5BD0);
    QColor skin = QColor::fromRgba(0xFF93D46A);
    bool walking = true;
    double wave = 0;  // 0 reaching forward, 1 raised and waving
};

// A cartoon zombie standing on the origin, facing -x, about 100 tall.
void paintZombie(QPainter& canvas, double phase, double time, const ZombieLook& look = {});
// A hand in a torn sleeve rising from the origin.
void paintZombieHand(QPainter& canvas, double phase);
// A bat centred on the origin, wings about 25 to each side.
void paintBat(QPainter& canvas, double phase, const QColor& color = QColor::fromRgba(0xFF120A22),
              const QColor& eyes = QColor::fromRgba(0xFFA3E635));
// Style 1 a cross, 2 pointed, any other the rounded stone; `fade` 0 light to 1 dark.
void paintTombstone(QPainter& canvas, QPointF base, int style, double tilt, double height, double fade = 0);
// A bare tree grown from a fixed seed: the same tree on every call.
void paintDeadTree(QPainter& canvas, QPointF base, double height);
void paintHauntedHouse(QPainter& canvas, QPointF base, double size, double time);
// Its two parts: the house, which stands still, and its flickering windows.
void paintHauntedHouseBody(QPainter& canvas, QPointF base, double size);
void paintHauntedHouseWindows(QPainter& canvas, QPointF base, double size, double time);
// A band of slime from `left` to `right` with its upper edge at `top`, and a
// drip with a round drop for each entry of `drips`. A `dripWidth` that is not
// above 0 becomes 0.6 x `thickness`.
void paintSlime(QPainter& canvas, const QList<SlimeDrip>& drips, double thickness, double dripWidth, double left,
                double right, double top);
// A dripping slime cap in the unit square, spilling a little above it.
void paintSlimeCrown(QPainter& canvas);

class SlimeCrownPainter : public ArtPainter {
public:
    void paint(QPainter& canvas, QSizeF size) const override;
    bool shouldRepaint(const SlimeCrownPainter&) const { return false; }
};
