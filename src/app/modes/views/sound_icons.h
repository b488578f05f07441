#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

#include "theme/material_icon.h"

class QPainter;

// The icons of the tunes and of their players, drawn from the Material icon
// font like the app's other icon sets.
enum class SoundIcon {
    Celebration,
    Twilight,
    NightsStay,
    Gamepad,
    BellRinging,
    Piano,
    Snowflake,
    QueueMusic,
    VolumeUp,
    VolumeOff,
    Play,  // a triangle in a ring
    Stop,  // a filled disc with a square cut out
    CheckCircle,
    RadioOff,
    Info,  // the last; kSoundIconCount follows it
};
inline constexpr int kSoundIconCount = int(SoundIcon::Info) + 1;

// Draws `icon` centred in the largest square of `box`; none of them mirrors.
void paintSoundIcon(QPainter& painter, SoundIcon icon, const QRectF& box, const QColor& color);

// The icon of a tune by the rounded icon name its table gives; a queue of
// music for a name it does not know.
SoundIcon soundIconNamed(const QString& name);

// The font's icon for `icon`.
MaterialIcon materialIcon(SoundIcon icon);
