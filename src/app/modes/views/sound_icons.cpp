#include "modes/views/sound_icons.h"

#include <QHash>
#include <QPainter>
#include <array>
#include <string_view>

namespace {

std::string_view wordsFor(SoundIcon icon) {
    switch (icon) {
    case SoundIcon::Celebration:
        return "celebration";
    case SoundIcon::Twilight:
        return "twilight";
    case SoundIcon::NightsStay:
        return "nights-stay";
    case SoundIcon::Gamepad:
        return "gamepad";
    case SoundIcon::BellRinging:
        return "bell-ringing";
    case SoundIcon::Piano:
        return "piano";
    case SoundIcon::Snowflake:
        return "snowflake";
    case SoundIcon::QueueMusic:
        return "queue-music";
    case SoundIcon::VolumeUp:
        return "volume-up";
    case SoundIcon::VolumeOff:
        return "volume-off";
    case SoundIcon::Play:
        return "play";
    case SoundIcon::Stop:
        return "stop";
    case SoundIcon::CheckCircle:
        return "check-circle";
    case SoundIcon::RadioOff:
        return "radio-off";
    case SoundIcon::Info:
        return "info";
    }
    return {};
}

}  // namespace

MaterialIcon materialIcon(SoundIcon icon) {
    return material_icons::ofSet<SoundIcon, kSoundIconCount, &wordsFor>(icon);
}

void paintSoundIcon(QPainter& painter, SoundIcon icon, const QRectF& box, const QColor& color) {
    materialIcon(icon).paint(painter, box, color);
}

SoundIcon soundIconNamed(const QString& name) {
    static const QHash<QString, SoundIcon> table = {
        {QStringLiteral("celebration"), SoundIcon::Celebration},
        {QStringLiteral("wb_twilight"), SoundIcon::Twilight},
        {QStringLiteral("nights_stay"), SoundIcon::NightsStay},
        {QStringLiteral("sports_esports"), SoundIcon::Gamepad},
        {QStringLiteral("notifications_active"), SoundIcon::BellRinging},
        {QStringLiteral("piano"), SoundIcon::Piano},
        {QStringLiteral("ac_unit"), SoundIcon::Snowflake},
        {QStringLiteral("queue_music"), SoundIcon::QueueMusic},
    };
    return table.value(name, SoundIcon::QueueMusic);
}
