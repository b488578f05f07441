#pragma once

#include <QList>

class QPainter;

struct SlimeDrip {
    double x = 0;       // centre of the drip, canvas units
    double length = 0;  // how far it hangs below the band
};

// A band of slime from `left` to `right` with its upper edge at `top`, and a
// drip with a round drop for each entry of `drips`. A `dripWidth` that is not
// above 0 becomes 0.6 x `thickness`.
void paintSlime(QPainter& canvas, const QList<SlimeDrip>& drips, double thickness, double dripWidth, double left,
                double right, double top);
