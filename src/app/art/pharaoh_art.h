#pragma once

#include <QColor>
#include <QPointF>

class QPainter;

// The Eye of Horus stroked in `color`, about `width` wide around `centre`.
void paintEyeOfHorus(QPainter& canvas, QPointF centre, const QColor& color, double width);
