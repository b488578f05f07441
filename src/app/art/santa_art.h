#pragma once

#include <QPointF>

class QPainter;

// Santa's hat with the middle of its brim at `position`; `scale` is one hat
// unit (the brim's width) and `rotation` turns it about `position`, in
// radians, clockwise on screen.
void paintSantaHat(QPainter& canvas, QPointF position, double scale, double rotation);
