#include "home/home_icons.h"

#include <QPainter>
#include <array>
#include <string_view>

#include "theme/icon_grid.h"

namespace {

std::string_view wordsFor(HomeIcon icon) {
    switch (icon) {
    case HomeIcon::Home:
        return "home";
    case HomeIcon::HomeFilled:
        return "home";
    case HomeIcon::Style:
        return "card-style";
    case HomeIcon::StyleFilled:
        return "card-style";
    case HomeIcon::Receipt:
        return "long-receipt";
    case HomeIcon::ReceiptFilled:
        return "long-receipt";
    case HomeIcon::Person:
        return "account";
    case HomeIcon::PersonFilled:
        return "person";
    case HomeIcon::Menu:
        return "menu";
    case HomeIcon::Eye:
        return "eye";
    case HomeIcon::EyeOff:
        return "crossed-eye";
    case HomeIcon::Plus:
        return "plus";
    case HomeIcon::ArrowUpRight:
        return "up-right arrow";
    case HomeIcon::ArrowDownLeft:
        return "down-left arrow";
    case HomeIcon::QrScan:
        return "QR-scan";
    case HomeIcon::CreditCard:
        return "card";
    case HomeIcon::Gamepad:
        return "gamepad";
    case HomeIcon::Coin:
        return "coin";
    case HomeIcon::Hourglass:
        return "hourglass";
    case HomeIcon::VerifiedUser:
        return "verified-user";
    case HomeIcon::ErrorOutline:
        return "error-outline";
    case HomeIcon::Forward:
        return "next";
    case HomeIcon::Close:
        return "close";
    case HomeIcon::Lock:
        return "lock";
    case HomeIcon::Tag:
        return "tag";
    case HomeIcon::Ticket:
        return "ticket";
    case HomeIcon::Trophy:
        return "trophy";
    case HomeIcon::Wifi:
        return "Wi-Fi";
    case HomeIcon::Globe:
        return "globe";
    case HomeIcon::Smartphone:
        return "smartphone";
    case HomeIcon::SimCard:
        return "SIM-card";
    case HomeIcon::Send:
        return "send";
    case HomeIcon::Storefront:
        return "shop";
    case HomeIcon::Wallet:
        return "wallet";
    case HomeIcon::Savings:
        return "savings";
    case HomeIcon::Redeem:
        return "redeem";
    case HomeIcon::AddCard:
        return "add-card";
    case HomeIcon::Payments:
        return "payments";
    case HomeIcon::Bank:
        return "bank";
    case HomeIcon::GiftCard:
        return "gift";
    case HomeIcon::Construction:
        return "construction";
    case HomeIcon::ExpandMore:
        return "expand";
    case HomeIcon::Settings:
        return "settings";
    case HomeIcon::Help:
        return "help";
    case HomeIcon::History:
        return "history";
    case HomeIcon::QrCode:
        return "QR-code";
    case HomeIcon::Contrast:
        return "contrast";
    case HomeIcon::Link:
        return "link";
    case HomeIcon::Logout:
        return "logout";
    case HomeIcon::Call:
        return "call";
    case HomeIcon::Chat:
        return "chat";
    case HomeIcon::Mail:
        return "mail";
    case HomeIcon::Book:
        return "book";
    case HomeIcon::Shield:
        return "shield";
    case HomeIcon::CheckCircle:
        return "check-circle";
    case HomeIcon::RadioOff:
        return "radio-off";
    }
    return {};
}

}  // namespace

MaterialIcon materialIcon(HomeIcon icon) {
    return material_icons::ofSet<HomeIcon, kHomeIconCount, &wordsFor>(icon);
}

void paintHomeIcon(QPainter& p, HomeIcon icon, const QRectF& box, const QColor& color, bool rtl) {
    materialIcon(icon).paint(p, box, color, rtl);
}

QIcon homeIcon(HomeIcon icon, const QColor& color, int px, qreal devicePixelRatio, bool rtl) {
    return QIcon(icon_grid::pixmap(
        px, devicePixelRatio, [&](QPainter& p, const QRectF& box) { paintHomeIcon(p, icon, box, color, rtl); }));
}

HomeIconView::HomeIconView(HomeIcon icon, int px, QWidget* parent) : QWidget(parent), m_icon(icon) {
    setFixedSize(px, px);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HomeIconView::setIcon(HomeIcon icon) {
    if (icon == m_icon) return;
    m_icon = icon;
    update();
}

void HomeIconView::setColor(const QColor& c) {
    if (c == m_color) return;
    m_color = c;
    update();
}

void HomeIconView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintHomeIcon(p, m_icon, rect(), m_color, layoutDirection() == Qt::RightToLeft);
}
