#pragma once

#include <QColor>
#include <QRectF>

#include "receipts/wallet_activity.h"
#include "theme/material_icon.h"

class QPainter;

// Draws the kind's icon centred in `box` (the largest square that fits).
void paintActivityIcon(QPainter& painter, ActivityIcon icon, const QRectF& box, const QColor& colour);

// The font's icon for `icon`.
MaterialIcon materialIcon(ActivityIcon icon);
