#pragma once

#include <QColor>
#include <QRectF>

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
    Coin,         // a coin with its rim and a dollar sign
    TapHand,      // a hand pointing down onto what it taps
    CheckCircle,  // a check inside a ring, all in the one colour
};

// Draws `icon` centred in `box` (the largest square that fits); none mirror.
void paintGameIcon(QPainter& painter, GameIcon icon, const QRectF& box, const QColor& color);
