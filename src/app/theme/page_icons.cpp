#include "theme/page_icons.h"

#include <QHash>
#include <QPainter>
#include <algorithm>
#include <array>
#include <string_view>

#include "theme/tovira_theme.h"

namespace {

std::string_view wordsFor(PageIcon icon) {
    switch (icon) {
    case PageIcon::Dot:
        return "dot";
    case PageIcon::Handshake:
        return "handshake";
    case PageIcon::Person:
        return "person";
    case PageIcon::Wallet:
        return "wallet";
    case PageIcon::MoneyIn:
        return "down-left arrow";
    case PageIcon::CreditCard:
        return "card";
    case PageIcon::Tag:
        return "tag";
    case PageIcon::SwapHoriz:
        return "swap-horiz";
    case PageIcon::Replay:
        return "refund";
    case PageIcon::Lock:
        return "lock";
    case PageIcon::LockOpen:
        return "open-lock";
    case PageIcon::Gavel:
        return "gavel";
    case PageIcon::Update:
        return "update";
    case PageIcon::SupportAgent:
        return "support-agent";
    case PageIcon::Shield:
        return "shield";
    case PageIcon::VerifiedUser:
        return "verified-user";
    case PageIcon::Lightbulb:
        return "bulb";
    case PageIcon::Book:
        return "book";
    case PageIcon::Search:
        return "search";
    case PageIcon::Phone:
        return "phone";
    case PageIcon::Chat:
        return "chat";
    case PageIcon::Badge:
        return "badge";
    case PageIcon::FrontCamera:
        return "front-camera";
    case PageIcon::Scanner:
        return "scanner";
    case PageIcon::Hourglass:
        return "hourglass";
    case PageIcon::Refresh:
        return "refresh";
    case PageIcon::Event:
        return "event";
    case PageIcon::Calendar:
        return "calendar";
    case PageIcon::Numbers:
        return "numbers";
    case PageIcon::Bolt:
        return "lightning-bolt";
    case PageIcon::HideImage:
        return "crossed-out picture";
    case PageIcon::PhotoLibrary:
        return "photo-library";
    case PageIcon::Delete:
        return "delete";
    case PageIcon::Error:
        return "error-outline";
    case PageIcon::Check:
        return "check";
    case PageIcon::CheckCircle:
        return "check-circle";
    case PageIcon::Forward:
        return "arrow-forward";
    case PageIcon::Back:
        return "arrow-back";
    case PageIcon::Close:
        return "close";
    case PageIcon::Rocket:
        return "rocket";
    case PageIcon::AddCard:
        return "add-card";
    case PageIcon::Cards:
        return "card-style";
    case PageIcon::Receipt:
        return "long-receipt";
    case PageIcon::Send:
        return "send";
    case PageIcon::Gift:
        return "gift";
    case PageIcon::Bank:
        return "bank";
    case PageIcon::Savings:
        return "savings";
    case PageIcon::Gaming:
        return "gamepad";
    case PageIcon::Server:
        return "server";
    case PageIcon::Pin:
        return "PIN";
    case PageIcon::Timer:
        return "timer";
    case PageIcon::Key:
        return "key";
    case PageIcon::VisibilityOff:
        return "crossed-eye";
    case PageIcon::Snowflake:
        return "snowflake";
    case PageIcon::SystemUpdate:
        return "system-update";
    case PageIcon::ExpandMore:
        return "expand";
    case PageIcon::ExpandLess:
        return "collapse";
    case PageIcon::Tune:
        return "tune";
    case PageIcon::Tiles:
        return "tiles";
    case PageIcon::Logout:
        return "logout";
    }
    return {};
}

}  // namespace

MaterialIcon materialIcon(PageIcon icon) {
    return material_icons::ofSet<PageIcon, kPageIconCount, &wordsFor>(icon);
}

void paintPageIcon(QPainter& painter, PageIcon icon, const QRectF& box, const QColor& color, bool rtl) {
    materialIcon(icon).paint(painter, box, color, rtl);
}

PageIcon pageIconNamed(const QString& name) {
    static const QHash<QString, PageIcon> names = {
        {QStringLiteral("rocket_launch_rounded"), PageIcon::Rocket},
        {QStringLiteral("add_card_rounded"), PageIcon::AddCard},
        {QStringLiteral("style_rounded"), PageIcon::Cards},
        {QStringLiteral("receipt_long_rounded"), PageIcon::Receipt},
        {QStringLiteral("send_rounded"), PageIcon::Send},
        {QStringLiteral("card_giftcard_rounded"), PageIcon::Gift},
        {QStringLiteral("redeem_rounded"), PageIcon::Gift},
        {QStringLiteral("account_balance_rounded"), PageIcon::Bank},
        {QStringLiteral("savings_rounded"), PageIcon::Savings},
        {QStringLiteral("credit_card_rounded"), PageIcon::CreditCard},
        {QStringLiteral("sports_esports_rounded"), PageIcon::Gaming},
        {QStringLiteral("support_agent_rounded"), PageIcon::SupportAgent},
        {QStringLiteral("dns_rounded"), PageIcon::Server},
        {QStringLiteral("https_rounded"), PageIcon::Lock},
        {QStringLiteral("pin_rounded"), PageIcon::Pin},
        {QStringLiteral("timer_rounded"), PageIcon::Timer},
        {QStringLiteral("key_rounded"), PageIcon::Key},
        {QStringLiteral("visibility_off_rounded"), PageIcon::VisibilityOff},
        {QStringLiteral("ac_unit_rounded"), PageIcon::Snowflake},
        {QStringLiteral("verified_user_rounded"), PageIcon::VerifiedUser},
        {QStringLiteral("system_update_rounded"), PageIcon::SystemUpdate},
    };
    return names.value(name, PageIcon::Dot);
}

QColor tintOf(QColor color, double alpha) {
    color.setAlphaF(float(alpha));
    return color;
}

IconTile::IconTile(int side, double radius, QWidget* parent) : QWidget(parent), m_radius(radius) {
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IconTile::setIcon(PageIcon icon) {
    m_icon = icon;
    update();
}

void IconTile::setColors(const QColor& iconColor, const QColor& fill) {
    m_iconColor = iconColor;
    m_fill = fill;
    m_gradient = false;
    update();
}

void IconTile::setGradient(const QColor& iconColor) {
    m_iconColor = iconColor;
    m_gradient = true;
    update();
}

void IconTile::setIconScale(double scale) {
    m_scale = scale;
    update();
}

void IconTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    p.setPen(Qt::NoPen);
    if (m_gradient) p.setBrush(ToviraTheme::brandGradient(box));
    else p.setBrush(m_fill);
    p.drawRoundedRect(box, m_radius, m_radius);
    const double side = std::min(box.width(), box.height()) * m_scale;
    paintPageIcon(p, m_icon, QRectF(box.center() - QPointF(side / 2, side / 2), QSizeF(side, side)), m_iconColor,
                  layoutDirection() == Qt::RightToLeft);
}
