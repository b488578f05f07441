#include "receipts/activity_icons.h"

#include <QPainter>
#include <QWidget>
#include <array>
#include <string_view>

namespace {

std::string_view wordsFor(ActivityIcon icon) {
    switch (icon) {
    case ActivityIcon::NorthEast:
        return "up-right arrow";
    case ActivityIcon::SouthWest:
        return "down-left arrow";
    case ActivityIcon::Redeem:
        return "redeem";
    case ActivityIcon::Celebration:
        return "celebration";
    case ActivityIcon::CardGiftcard:
        return "gift";
    case ActivityIcon::AccountBalanceWallet:
        return "wallet";
    case ActivityIcon::QrCode2:
        return "QR-code";
    case ActivityIcon::Savings:
        return "savings";
    case ActivityIcon::Payments:
        return "payments";
    case ActivityIcon::ShoppingBag:
        return "shopping-bag";
    case ActivityIcon::SimCard:
        return "SIM-card";
    case ActivityIcon::Bolt:
        return "bolt";
    case ActivityIcon::SportsEsports:
        return "gamepad";
    case ActivityIcon::EmojiEvents:
        return "trophy";
    case ActivityIcon::AddCard:
        return "add-card";
    case ActivityIcon::RemoveCircle:
        return "remove-circle";
    case ActivityIcon::SwapHoriz:
        return "swap-horiz";
    }
    return {};
}

}  // namespace

MaterialIcon materialIcon(ActivityIcon icon) {
    return material_icons::ofSet<ActivityIcon, kActivityIconCount, &wordsFor>(icon);
}

void paintActivityIcon(QPainter& painter, ActivityIcon icon, const QRectF& box, const QColor& colour) {
    // The in and out arrows point the way the widget painted on reads (Qt 6's
    // painter leaves its own direction left to right).
    QPaintDevice* device = painter.device();
    const bool rtl = device && device->devType() == QInternal::Widget
                         ? static_cast<QWidget*>(device)->isRightToLeft()
                         : painter.layoutDirection() == Qt::RightToLeft;
    materialIcon(icon).paint(painter, box, colour, rtl);
}
