#pragma once

#include <QColor>
#include <QList>

class QPainter;

// Neon hue at phase t (wraps every 1.0), full value.
QColor gmHue(double t, double saturation = 0.72);
// Seven hues a sixth apart starting at t; first and last are equal so a
// gradient over them closes on itself.
QList<QColor> gmRainbow(double t);

// A neon gamepad around the origin, about 124 units wide (x -62..62,
// y -32..42). The caller places and scales the canvas first.
void paintGamepad(QPainter& canvas, double hue);
