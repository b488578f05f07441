#pragma once

#include <QColor>
#include <QRectF>

#include "theme/material_icon.h"

class QPainter;

// The single-colour icons of the mode banners and the game cards that the
// app's other icon sets lack, on the 24-unit grid of theme/icon_grid.
enum class GameIcon {
    Play,
    Stop,
    Trophy,
    Ticket,
    Timer,
    TimerOff,
    Coin,
    TapHand,
    CheckCircle,  // a check inside a ring, all in the one colour
};

// The font's icon for `icon`.
MaterialIcon materialIcon(GameIcon icon);

// Draws `icon` centred in `box` (the largest square that fits); none mirror.
void paintGameIcon(QPainter& painter, GameIcon icon, const QRectF& box, const QColor& color);
