#include "modes/views/game_icons.h"

#include <QPainter>
#include <string_view>

namespace {

std::string_view wordsFor(GameIcon icon) {
    switch (icon) {
    case GameIcon::Play:
        return "play-arrow";
    case GameIcon::Stop:
        return "stop-square";
    case GameIcon::Trophy:
        return "trophy";
    case GameIcon::Ticket:
        return "ticket";
    case GameIcon::Timer:
        return "timer";
    case GameIcon::TimerOff:
        return "timer-off";
    case GameIcon::Coin:
        return "coin";
    case GameIcon::TapHand:
        return "tapping-hand";
    case GameIcon::CheckCircle:
        return "check-ring";
    }
    return {};
}

}  // namespace

MaterialIcon materialIcon(GameIcon icon) { return MaterialIcon::named(wordsFor(icon)); }

void paintGameIcon(QPainter& painter, GameIcon icon, const QRectF& box, const QColor& color) {
    materialIcon(icon).paint(painter, box, color);
}
