#include "theme/page_icons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "theme/glyphs.h"
#include "theme/icon_grid.h"
#include "theme/tovira_theme.h"

namespace {

using namespace icon_grid;

QPainterPath closed(std::initializer_list<QPointF> points) {
    QPainterPath p = line(points);
    p.closeSubpath();
    return p;
}

QPainterPath shieldPath() {
    QPainterPath p;
    p.moveTo(12, 2.8);
    p.lineTo(19.5, 5.8);
    p.cubicTo(19.5, 13, 17, 18.5, 12, 21.2);
    p.cubicTo(7, 18.5, 4.5, 13, 4.5, 5.8);
    p.closeSubpath();
    return p;
}

// Icons that the flow glyphs already draw.
Glyph glyphFor(PageIcon icon) {
    switch (icon) {
    case PageIcon::Person:
        return Glyph::Person;
    case PageIcon::Wallet:
        return Glyph::Wallet;
    case PageIcon::Error:
        return Glyph::ErrorOutline;
    case PageIcon::Check:
        return Glyph::Check;
    case PageIcon::CheckCircle:
        return Glyph::CheckCircle;
    case PageIcon::Forward:
        return Glyph::Forward;
    case PageIcon::Back:
        return Glyph::Back;
    case PageIcon::Close:
        return Glyph::Close;
    case PageIcon::Delete:
        return Glyph::Delete;
    case PageIcon::AddCard:
        return Glyph::AddCard;
    case PageIcon::Receipt:
        return Glyph::Receipt;
    case PageIcon::Send:
        return Glyph::Send;
    case PageIcon::Gift:
        return Glyph::Gift;
    case PageIcon::Bank:
        return Glyph::Bank;
    case PageIcon::Savings:
        return Glyph::Savings;
    default:
        return Glyph::None;
    }
}

void draw(QPainter& p, PageIcon icon, const QColor& color) {
    Stroker stroke(p, color, 1.8);
    auto fill = [&](const QPainterPath& path) { p.fillPath(path, color); };
    switch (icon) {
    case PageIcon::Dot:
        fill(ring({12, 12}, 4));
        break;
    case PageIcon::Handshake:
        stroke(line({{2.5, 10}, {6, 7}, {9.5, 8}, {12, 7}}));
        stroke(line({{21.5, 10}, {18, 7}, {14.5, 8}, {9.5, 11.5}, {11, 13}, {14, 11}}));
        stroke(line({{4, 12}, {9, 17.5}, {11, 18.5}}));
        stroke(line({{20, 12}, {15, 17.5}, {13, 18.5}}));
        stroke(line({{14, 11}, {17.5, 14.5}}));
        stroke(line({{12.5, 13.5}, {15.5, 16.5}}));
        break;
    case PageIcon::MoneyIn:
        stroke(line({{17, 5}, {7, 15}}));
        stroke(line({{7, 8.5}, {7, 15}, {13.5, 15}}));
        stroke(line({{4, 19.5}, {20, 19.5}}));
        break;
    case PageIcon::CreditCard:
        stroke(rounded({2.5, 5, 19, 14}, 2.2));
        stroke(line({{2.5, 9.5}, {21.5, 9.5}}), 2.4);
        stroke(line({{6, 15.5}, {10, 15.5}}));
        break;
    case PageIcon::Tag:
        stroke(closed({{3, 3}, {11.5, 3}, {21, 12.5}, {12.5, 21}, {3, 11.5}}));
        fill(ring({7.5, 7.5}, 1.5));
        break;
    case PageIcon::SwapHoriz:
        stroke(line({{4, 8}, {19, 8}}));
        stroke(line({{15.5, 4.5}, {19, 8}, {15.5, 11.5}}));
        stroke(line({{20, 16}, {5, 16}}));
        stroke(line({{8.5, 12.5}, {5, 16}, {8.5, 19.5}}));
        break;
    case PageIcon::Replay:
    case PageIcon::Refresh: {
        QPainterPath arc;
        arc.arcMoveTo(QRectF(4, 4, 16, 16), 120);
        arc.arcTo(QRectF(4, 4, 16, 16), 120, -300);
        stroke(arc);
        if (icon == PageIcon::Replay) {
            stroke(line({{4.2, 4.8}, {8, 5.1}, {7.6, 9}}));
            fill(closed({{10.5, 9.5}, {15, 12}, {10.5, 14.5}}));
        } else {
            stroke(line({{4.2, 4.8}, {8, 5.1}, {7.6, 9}}));
        }
        break;
    }
    case PageIcon::Lock:
    case PageIcon::LockOpen:
        stroke(rounded({5, 10.5, 14, 10.5}, 2.2));
        stroke(line({{8, 10.5}, {8, 7.5}}));
        if (icon == PageIcon::Lock) stroke(line({{16, 7.5}, {16, 10.5}}));
        {
            QPainterPath shackle;
            shackle.arcMoveTo(QRectF(8, 3.5, 8, 8), 180);
            shackle.arcTo(QRectF(8, 3.5, 8, 8), 180, icon == PageIcon::Lock ? -180 : -150);
            stroke(shackle);
        }
        fill(ring({12, 15.7}, 1.5));
        break;
    case PageIcon::Gavel:
        stroke(line({{7.5, 4.5}, {13.5, 10.5}}), 3.2);
        stroke(line({{10.5, 7.5}, {19.5, 16.5}}));
        stroke(line({{5, 7}, {10, 2}}));
        stroke(line({{11, 13}, {16, 8}}));
        stroke(line({{3.5, 20.5}, {12.5, 20.5}}), 2.2);
        break;
    case PageIcon::Update: {
        QPainterPath arc;
        arc.arcMoveTo(QRectF(3.5, 3.5, 17, 17), 30);
        arc.arcTo(QRectF(3.5, 3.5, 17, 17), 30, 300);
        stroke(arc);
        stroke(line({{20.5, 3.8}, {19.5, 8}, {15.3, 7.3}}));
        stroke(line({{12, 7.5}, {12, 12}, {15, 14}}));
        break;
    }
    case PageIcon::SupportAgent: {
        QPainterPath band;
        band.arcMoveTo(QRectF(4, 3, 16, 16), 180);
        band.arcTo(QRectF(4, 3, 16, 16), 180, -180);
        stroke(band);
        stroke(rounded({3, 10, 3.5, 5.5}, 1.2));
        stroke(rounded({17.5, 10, 3.5, 5.5}, 1.2));
        stroke(ring({12, 11.5}, 3.2));
        stroke(line({{19.2, 15.5}, {19, 18}, {14, 19.5}}));
        stroke(line({{7, 21}, {8.5, 17.5}, {15.5, 17.5}, {17, 21}}));
        break;
    }
    case PageIcon::Shield:
        stroke(shieldPath());
        break;
    case PageIcon::VerifiedUser:
        stroke(shieldPath());
        stroke(line({{8.5, 12}, {11, 14.5}, {15.8, 9.5}}), 2.0);
        break;
    case PageIcon::Lightbulb: {
        QPainterPath bulb;
        bulb.moveTo(9, 16);
        bulb.cubicTo(9, 13.5, 6, 12.5, 6, 9);
        bulb.cubicTo(6, 5.5, 8.7, 3, 12, 3);
        bulb.cubicTo(15.3, 3, 18, 5.5, 18, 9);
        bulb.cubicTo(18, 12.5, 15, 13.5, 15, 16);
        bulb.closeSubpath();
        stroke(bulb);
        stroke(line({{9.5, 19}, {14.5, 19}}));
        stroke(line({{10.5, 21.5}, {13.5, 21.5}}));
        break;
    }
    case PageIcon::Book:
        stroke(line({{12, 6},
                     {8, 4.5},
                     {3, 4.5},
                     {3, 18},
                     {8, 18},
                     {12, 20},
                     {16, 18},
                     {21, 18},
                     {21, 4.5},
                     {16, 4.5},
                     {12, 6}}));
        stroke(line({{12, 6}, {12, 20}}));
        break;
    case PageIcon::Search:
        stroke(ring({10, 10}, 6), 2.0);
        stroke(line({{14.5, 14.5}, {20, 20}}), 2.4);
        break;
    case PageIcon::Phone: {
        QPainterPath ph;
        ph.moveTo(6.5, 3.5);
        ph.lineTo(9.5, 3.5);
        ph.lineTo(11, 8);
        ph.lineTo(8.8, 9.6);
        ph.cubicTo(10, 12, 12, 14, 14.4, 15.2);
        ph.lineTo(16, 13);
        ph.lineTo(20.5, 14.5);
        ph.lineTo(20.5, 17.5);
        ph.cubicTo(20.5, 19.5, 19, 20.5, 17.5, 20.5);
        ph.cubicTo(10, 20, 4, 14, 3.5, 6.5);
        ph.cubicTo(3.5, 5, 4.5, 3.5, 6.5, 3.5);
        stroke(ph);
        break;
    }
    case PageIcon::Chat: {
        QPainterPath bubble;
        bubble.moveTo(12, 3.5);
        bubble.cubicTo(17, 3.5, 20.5, 7, 20.5, 11.5);
        bubble.cubicTo(20.5, 16, 17, 19.5, 12, 19.5);
        bubble.cubicTo(10.5, 19.5, 9, 19.2, 7.8, 18.6);
        bubble.lineTo(3.5, 20.5);
        bubble.lineTo(4.8, 16.2);
        bubble.cubicTo(4, 14.8, 3.5, 13.2, 3.5, 11.5);
        bubble.cubicTo(3.5, 7, 7, 3.5, 12, 3.5);
        stroke(bubble);
        break;
    }
    case PageIcon::Badge:
        stroke(rounded({2.5, 5, 19, 14.5}, 2.2));
        stroke(ring({8.5, 11}, 2.2), 1.6);
        stroke(line({{5, 16.5}, {6, 14.8}, {11, 14.8}, {12, 16.5}}), 1.6);
        stroke(line({{14, 10}, {18.5, 10}}), 1.6);
        stroke(line({{14, 13.5}, {17.5, 13.5}}), 1.6);
        break;
    case PageIcon::FrontCamera:
        stroke(rounded({6, 2.5, 12, 19}, 2.5));
        stroke(ring({12, 9}, 2.2));
        stroke(line({{9, 15.5}, {15, 15.5}}));
        break;
    case PageIcon::Scanner:
        stroke(line({{3, 8}, {3, 3}, {8, 3}}));
        stroke(line({{16, 3}, {21, 3}, {21, 8}}));
        stroke(line({{21, 16}, {21, 21}, {16, 21}}));
        stroke(line({{8, 21}, {3, 21}, {3, 16}}));
        stroke(rounded({7, 6.5, 10, 11}, 1.2), 1.6);
        stroke(line({{9.5, 10}, {14.5, 10}}), 1.4);
        stroke(line({{9.5, 13}, {14.5, 13}}), 1.4);
        break;
    case PageIcon::Hourglass:
        stroke(line({{6, 3}, {18, 3}}), 2.0);
        stroke(line({{6, 21}, {18, 21}}), 2.0);
        stroke(line({{7.5, 3}, {7.5, 6.5}, {12, 12}, {7.5, 17.5}, {7.5, 21}}));
        stroke(line({{16.5, 3}, {16.5, 6.5}, {12, 12}, {16.5, 17.5}, {16.5, 21}}));
        fill(closed({{9.5, 19.5}, {12, 16}, {14.5, 19.5}}));
        break;
    case PageIcon::Event:
    case PageIcon::Calendar:
        stroke(rounded({3.5, 5, 17, 15.5}, 2));
        stroke(line({{3.5, 9.5}, {20.5, 9.5}}));
        stroke(line({{8, 3}, {8, 6.5}}));
        stroke(line({{16, 3}, {16, 6.5}}));
        if (icon == PageIcon::Event) {
            fill(rounded({13, 13, 4.5, 4.5}, 0.8));
        } else {
            for (double y : {13.0, 17.0})
                for (double x : {8.0, 12.0, 16.0}) fill(ring({x, y}, 1.05));
        }
        break;
    case PageIcon::Numbers:
        stroke(line({{10, 4}, {8, 20}}));
        stroke(line({{16, 4}, {14, 20}}));
        stroke(line({{4.5, 9}, {19.5, 9}}));
        stroke(line({{4.5, 15}, {19.5, 15}}));
        break;
    case PageIcon::Bolt:
        fill(closed({{13.5, 2}, {5, 13.5}, {11, 13.5}, {10, 22}, {19, 10}, {13, 10}}));
        break;
    case PageIcon::HideImage:
        stroke(rounded({3.5, 3.5, 17, 17}, 2));
        stroke(line({{6.5, 17}, {10, 12.5}, {12.5, 15}, {14.5, 12.5}, {17.5, 17}}), 1.6);
        stroke(line({{3, 3}, {21, 21}}), 2.0);
        break;
    case PageIcon::PhotoLibrary:
        // A picture in front of the edges of the ones behind it.
        stroke(rounded({7, 3, 14, 14}, 2));
        stroke(line({{9.5, 14}, {12.5, 10}, {14.5, 12.5}, {16, 10.5}, {18.5, 14}}), 1.6);
        stroke(ring({11, 7}, 1.3), 1.5);
        stroke(line({{3.5, 7}, {3.5, 18.5}, {5.5, 20.5}, {17, 20.5}}));
        break;
    case PageIcon::Rocket: {
        QPainterPath body;
        body.moveTo(12, 2.5);
        body.cubicTo(15.5, 5.5, 16.5, 10, 15.5, 15.5);
        body.lineTo(8.5, 15.5);
        body.cubicTo(7.5, 10, 8.5, 5.5, 12, 2.5);
        stroke(body);
        stroke(ring({12, 9}, 1.6), 1.5);
        stroke(line({{8.5, 12}, {5.5, 15}, {5.5, 18}, {8.7, 15.5}}), 1.6);
        stroke(line({{15.5, 12}, {18.5, 15}, {18.5, 18}, {15.3, 15.5}}), 1.6);
        stroke(line({{10.5, 18}, {12, 21.5}, {13.5, 18}}), 1.6);
        break;
    }
    case PageIcon::Cards:
        stroke(rounded({7, 3, 12, 17}, 2));
        stroke(line({{4, 6.5}, {4, 19}, {6, 21}}));
        break;
    case PageIcon::Gaming:
        stroke(rounded({2.5, 7, 19, 11}, 5.5));
        stroke(line({{7.5, 10.5}, {7.5, 14.5}}));
        stroke(line({{5.5, 12.5}, {9.5, 12.5}}));
        fill(ring({15, 11.5}, 1.2));
        fill(ring({17.5, 13.8}, 1.2));
        break;
    case PageIcon::Server:
        stroke(rounded({3.5, 4, 17, 7}, 1.5));
        stroke(rounded({3.5, 13, 17, 7}, 1.5));
        fill(ring({7, 7.5}, 1.1));
        fill(ring({7, 16.5}, 1.1));
        break;
    case PageIcon::Pin:
        stroke(rounded({2.5, 6, 19, 12}, 2.5));
        for (double x : {7.0, 12.0, 17.0}) fill(ring({x, 12}, 1.5));
        break;
    case PageIcon::Timer:
        stroke(ring({12, 13.5}, 7.5));
        stroke(line({{9.5, 2.5}, {14.5, 2.5}}));
        stroke(line({{12, 13.5}, {12, 9}}));
        break;
    case PageIcon::Key:
        stroke(ring({7.5, 12}, 4));
        stroke(line({{11.5, 12}, {21, 12}, {21, 15}}));
        stroke(line({{17.5, 12}, {17.5, 15}}));
        break;
    case PageIcon::VisibilityOff: {
        QPainterPath eye;
        eye.moveTo(2.5, 12);
        eye.cubicTo(5, 7, 8.5, 5, 12, 5);
        eye.cubicTo(15.5, 5, 19, 7, 21.5, 12);
        eye.cubicTo(19, 17, 15.5, 19, 12, 19);
        eye.cubicTo(8.5, 19, 5, 17, 2.5, 12);
        stroke(eye);
        stroke(ring({12, 12}, 3));
        stroke(line({{4, 3.5}, {20, 20.5}}), 2.0);
        break;
    }
    case PageIcon::Snowflake:
        for (int i = 0; i < 3; ++i) {
            p.save();
            p.translate(12, 12);
            p.rotate(60.0 * i);
            stroke(line({{0, -9}, {0, 9}}));
            stroke(line({{-2.5, -7.5}, {0, -5}, {2.5, -7.5}}), 1.5);
            stroke(line({{-2.5, 7.5}, {0, 5}, {2.5, 7.5}}), 1.5);
            p.restore();
        }
        break;
    case PageIcon::SystemUpdate:
        stroke(rounded({6, 2.5, 12, 19}, 2.5));
        stroke(line({{12, 7}, {12, 14.5}}));
        stroke(line({{9, 11.5}, {12, 14.5}, {15, 11.5}}));
        break;
    case PageIcon::ExpandMore:
        stroke(line({{6, 9.5}, {12, 15.5}, {18, 9.5}}), 2.2);
        break;
    case PageIcon::ExpandLess:
        stroke(line({{6, 14.5}, {12, 8.5}, {18, 14.5}}), 2.2);
        break;
    case PageIcon::Tune:
        stroke(line({{3.5, 6.5}, {13, 6.5}}));
        stroke(line({{17, 6.5}, {20.5, 6.5}}));
        stroke(line({{15, 4}, {15, 9}}));
        stroke(line({{3.5, 12}, {7, 12}}));
        stroke(line({{11, 12}, {20.5, 12}}));
        stroke(line({{9, 9.5}, {9, 14.5}}));
        stroke(line({{3.5, 17.5}, {11, 17.5}}));
        stroke(line({{15, 17.5}, {20.5, 17.5}}));
        stroke(line({{13, 15}, {13, 20}}));
        break;
    case PageIcon::Tiles:
        stroke(rounded({3.5, 3.5, 7, 7}, 1.8));
        stroke(rounded({13.5, 3.5, 7, 7}, 1.8));
        stroke(rounded({3.5, 13.5, 7, 7}, 1.8));
        stroke(rounded({13.5, 13.5, 7, 7}, 1.8));
        break;
    case PageIcon::Logout:
        stroke(line({{10, 4}, {5.5, 4}, {4, 5.5}, {4, 18.5}, {5.5, 20}, {10, 20}}));
        stroke(line({{9, 12}, {20, 12}}));
        stroke(line({{16, 8}, {20, 12}, {16, 16}}));
        break;
    default:
        break;
    }
}

}  // namespace

void paintPageIcon(QPainter& painter, PageIcon icon, const QRectF& box, const QColor& color, bool rtl) {
    if (const Glyph g = glyphFor(icon); g != Glyph::None) {
        paintGlyph(painter, g, box, color, rtl);
        return;
    }
    // Out of the door towards the end edge.
    const bool mirror = rtl && icon == PageIcon::Logout;
    icon_grid::paintOnGrid(painter, box, mirror, [&](QPainter& p) { draw(p, icon, color); });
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
