#pragma once

#include <QColor>
#include <QRectF>

#include "receipts/wallet_activity.h"
#include "theme/material_icon.h"

class QPainter;

// Draws the kind's icon centred in `box` (the largest square that fits),
// its arrows turned round when the painter lays out right to left.
void paintActivityIcon(QPainter& painter, ActivityIcon icon, const QRectF& box, const QColor& colour);

// The font's icon for `icon`.
MaterialIcon materialIcon(ActivityIcon icon);
