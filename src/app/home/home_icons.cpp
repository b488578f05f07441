#include "home/home_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <optional>

#include "theme/glyphs.h"
#include "theme/icon_grid.h"
#include "theme/page_icons.h"

namespace {

using namespace icon_grid;

void draw(QPainter& p, HomeIcon icon, const QColor& color) {
    Stroker stroke(p, color, 1.9);
    auto fill = [&](const QPainterPath& path) { p.fillPath(path, color); };
    const QPainterPath house = line({{4, 10.5}, {12, 4}, {20, 10.5}, {20, 20}, {4, 20}}, true);
    const QPainterPath cards = rounded({5, 6.5, 14, 13.5}, 2.2);
    QPainterPath receipt = line(
        {{5, 3.5}, {5, 20.5}, {7.5, 19}, {10, 20.5}, {12.5, 19}, {15, 20.5}, {17.5, 19}, {19, 20.5}, {19, 3.5}},
        true);
    switch (icon) {
    case HomeIcon::Home:
        stroke(house);
        stroke(line({{10, 20}, {10, 14.5}, {14, 14.5}, {14, 20}}));
        break;
    case HomeIcon::HomeFilled:
        fill(house);
        break;
    case HomeIcon::Style:
        stroke(cards);
        stroke(line({{8, 3.8}, {17.5, 3.8}, {21, 7.5}, {21, 17}}), 1.6);
        break;
    case HomeIcon::StyleFilled:
        fill(cards);
        stroke(line({{8, 3.8}, {17.5, 3.8}, {21, 7.5}, {21, 17}}), 1.6);
        break;
    case HomeIcon::Receipt:
        stroke(receipt, 1.8);
        for (double y : {8.0, 11.5, 15.0}) stroke(line({{8.5, y}, {15.5, y}}), 1.6);
        break;
    case HomeIcon::ReceiptFilled:
        fill(receipt);
        stroke.setColor(Qt::white);
        for (double y : {8.0, 11.5, 15.0}) stroke(line({{8.5, y}, {15.5, y}}), 1.6);
        break;
    case HomeIcon::Person:
        stroke(ring({12, 8}, 4), 1.8);
        stroke(line({{4.5, 20}, {5.5, 16.5}, {9, 14.5}, {15, 14.5}, {18.5, 16.5}, {19.5, 20}}), 1.8);
        break;
    case HomeIcon::PersonFilled:
        fill(ring({12, 8}, 4.3));
        fill(line({{4.5, 20.5}, {5.5, 16.5}, {9, 14.2}, {15, 14.2}, {18.5, 16.5}, {19.5, 20.5}}, true));
        break;
    case HomeIcon::Menu:
        for (double y : {7.0, 12.0, 17.0}) stroke(line({{4.5, y}, {19.5, y}}), 2.0);
        break;
    case HomeIcon::Eye:
    case HomeIcon::EyeOff: {
        stroke(eye(), 1.8);
        stroke(ring({12, 12}, 3.2), 1.8);
        if (icon == HomeIcon::EyeOff) stroke(line({{4, 4}, {20, 20}}), 2.0);
        break;
    }
    case HomeIcon::Plus:
        stroke(line({{12, 5}, {12, 19}}), 2.2);
        stroke(line({{5, 12}, {19, 12}}), 2.2);
        break;
    case HomeIcon::ArrowUpRight:
        stroke(line({{6.5, 17.5}, {17.5, 6.5}}), 2.2);
        stroke(line({{9, 6.5}, {17.5, 6.5}, {17.5, 15}}), 2.2);
        break;
    case HomeIcon::ArrowDownLeft:
        stroke(line({{17.5, 6.5}, {6.5, 17.5}}), 2.2);
        stroke(line({{15, 17.5}, {6.5, 17.5}, {6.5, 9}}), 2.2);
        break;
    case HomeIcon::QrScan:
        for (const auto& c :
             {line({{3.5, 8}, {3.5, 3.5}, {8, 3.5}}), line({{16, 3.5}, {20.5, 3.5}, {20.5, 8}}),
              line({{20.5, 16}, {20.5, 20.5}, {16, 20.5}}), line({{8, 20.5}, {3.5, 20.5}, {3.5, 16}})})
            stroke(c, 2.0);
        stroke(line({{6.5, 12}, {17.5, 12}}), 2.0);
        break;
    case HomeIcon::CreditCard:
        stroke(rounded({3, 5.5, 18, 13}, 2.2), 1.8);
        stroke(line({{3, 9.5}, {21, 9.5}}), 2.2);
        stroke(line({{6, 15}, {10, 15}}), 1.8);
        break;
    case HomeIcon::Gamepad:
        stroke(rounded({2.5, 7, 19, 11}, 5.5), 1.8);
        stroke(line({{7.5, 10}, {7.5, 15}}), 1.8);
        stroke(line({{5, 12.5}, {10, 12.5}}), 1.8);
        fill(ring({15.5, 11}, 1.3));
        fill(ring({18, 13.8}, 1.3));
        break;
    case HomeIcon::Coin:
        stroke(ring({12, 12}, 8.5), 1.8);
        stroke(ring({12, 12}, 5.5), 1.4);
        stroke(line({{12, 9}, {12, 15}}), 1.6);
        break;
    case HomeIcon::Hourglass:
        stroke(line({{6.5, 3.5}, {17.5, 3.5}}), 2.0);
        stroke(line({{6.5, 20.5}, {17.5, 20.5}}), 2.0);
        stroke(line({{7.5, 3.5}, {7.5, 7}, {12, 12}, {7.5, 17}, {7.5, 20.5}}), 1.8);
        stroke(line({{16.5, 3.5}, {16.5, 7}, {12, 12}, {16.5, 17}, {16.5, 20.5}}), 1.8);
        break;
    case HomeIcon::VerifiedUser:
        stroke(line({{12, 2.8}, {19.5, 5.8}, {19.5, 11.5}, {12, 21}, {4.5, 11.5}, {4.5, 5.8}}, true), 1.8);
        stroke(line({{8.5, 11.8}, {11, 14.3}, {15.8, 9.3}}), 2.0);
        break;
    case HomeIcon::ErrorOutline:
        stroke(ring({12, 12}, 9), 1.9);
        stroke(line({{12, 7.2}, {12, 13}}), 2.2);
        fill(ring({12, 16.4}, 1.3));
        break;
    case HomeIcon::Forward:
        stroke(line({{9, 5.5}, {15.5, 12}, {9, 18.5}}), 2.2);
        break;
    case HomeIcon::Close:
        stroke(line({{6, 6}, {18, 18}}), 2.2);
        stroke(line({{18, 6}, {6, 18}}), 2.2);
        break;
    case HomeIcon::Lock:
        fill(rounded({5, 10.5, 14, 10}, 2));
        stroke(line({{8, 10.5}, {8, 7.5}}), 2.0);
        {
            QPainterPath arch;
            arch.moveTo(8, 8);
            arch.cubicTo(8, 2.5, 16, 2.5, 16, 8);
            arch.lineTo(16, 10.5);
            stroke(arch, 2.0);
        }
        break;
    case HomeIcon::Tag:
        stroke(line({{3.5, 4.5}, {11.5, 4.5}, {20.5, 13.5}, {13.5, 20.5}, {4.5, 11.5}, {3.5, 4.5}}, true), 1.8);
        fill(ring({8, 8.5}, 1.6));
        break;
    case HomeIcon::Ticket: {
        // A stub with a notch on each side and a torn line between.
        QPainterPath t;
        t.moveTo(3, 6);
        t.lineTo(21, 6);
        t.lineTo(21, 9.8);
        t.arcTo(QRectF(18.8, 9.8, 4.4, 4.4), 90, 180);
        t.lineTo(21, 18);
        t.lineTo(3, 18);
        t.lineTo(3, 14.2);
        t.arcTo(QRectF(0.8, 9.8, 4.4, 4.4), -90, 180);
        t.closeSubpath();
        stroke(t, 1.8);
        for (double y : {8.5, 11.2, 13.9}) stroke(line({{14.5, y}, {14.5, y + 1.4}}), 1.6);
        break;
    }
    case HomeIcon::Trophy: {
        QPainterPath cup;
        cup.moveTo(7, 4);
        cup.lineTo(17, 4);
        cup.lineTo(17, 9);
        cup.cubicTo(17, 12.5, 14.8, 14.5, 12, 14.5);
        cup.cubicTo(9.2, 14.5, 7, 12.5, 7, 9);
        cup.closeSubpath();
        fill(cup);
        stroke(line({{7, 6}, {4, 6}, {4, 8}}), 1.7);
        stroke(line({{17, 6}, {20, 6}, {20, 8}}), 1.7);
        {
            QPainterPath ears;
            ears.moveTo(4, 8);
            ears.cubicTo(4, 10.5, 5.5, 11.5, 7.4, 11.5);
            ears.moveTo(20, 8);
            ears.cubicTo(20, 10.5, 18.5, 11.5, 16.6, 11.5);
            stroke(ears, 1.7);
        }
        stroke(line({{12, 14.5}, {12, 18}}), 2.0);
        fill(rounded({7.5, 18, 9, 2.6}, 1.2));
        break;
    }
    case HomeIcon::Globe: {
        stroke(ring({12, 12}, 9), 1.8);
        QPainterPath meridian;
        meridian.addEllipse(QRectF(8, 3, 8, 18));
        stroke(meridian, 1.6);
        stroke(line({{3, 12}, {21, 12}}), 1.6);
        stroke(line({{4.6, 7.5}, {19.4, 7.5}}), 1.4);
        stroke(line({{4.6, 16.5}, {19.4, 16.5}}), 1.4);
        break;
    }
    case HomeIcon::Storefront: {
        // An awning with three scallops over the shop and its door.
        stroke(line({{3, 9}, {4.6, 4}, {19.4, 4}, {21, 9}}), 1.8);
        QPainterPath awning;
        awning.moveTo(3, 9);
        for (int i = 0; i < 3; ++i) {
            const double x = 3 + i * 6;
            awning.cubicTo(x, 12, x + 6, 12, x + 6, 9);
        }
        stroke(awning, 1.8);
        stroke(line({{5, 11.5}, {5, 20}, {19, 20}, {19, 11.5}}), 1.8);
        stroke(line({{10, 20}, {10, 15}, {14, 15}, {14, 20}}), 1.6);
        break;
    }
    case HomeIcon::GiftCard:
        stroke(rounded({2.5, 6.5, 19, 13.5}, 2), 1.8);
        stroke(line({{2.5, 12}, {21.5, 12}}), 1.6);
        stroke(line({{12, 12}, {8.5, 8.2}, {7.2, 10}, {12, 12}, {15.5, 8.2}, {16.8, 10}, {12, 12}}), 1.5);
        stroke(line({{12, 12}, {9, 16}}), 1.6);
        stroke(line({{12, 12}, {15, 16}}), 1.6);
        break;
    case HomeIcon::Construction:
        // A road-works barrier: a striped board on two legs, a lamp on top.
        stroke(rounded({3, 8, 18, 6.5}, 1.2), 1.7);
        for (double x : {6.5, 11.0, 15.5}) stroke(line({{x, 14.5}, {x + 3.5, 8}}), 1.6);
        stroke(line({{6, 14.5}, {6, 20.5}}), 1.8);
        stroke(line({{18, 14.5}, {18, 20.5}}), 1.8);
        stroke(line({{4, 20.5}, {8, 20.5}}), 1.8);
        stroke(line({{16, 20.5}, {20, 20.5}}), 1.8);
        fill(ring({12, 5}, 1.8));
        break;
    case HomeIcon::ExpandMore:
        stroke(line({{6, 9}, {12, 15}, {18, 9}}), 2.2);
        break;
    case HomeIcon::Settings: {
        stroke(ring({12, 12}, 6.2), 1.8);
        stroke(ring({12, 12}, 2.6), 1.7);
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            stroke(line({{12 + 6.4 * std::cos(a), 12 + 6.4 * std::sin(a)},
                         {12 + 9.2 * std::cos(a), 12 + 9.2 * std::sin(a)}}),
                   2.6);
        }
        break;
    }
    case HomeIcon::Help: {
        stroke(ring({12, 12}, 9), 1.8);
        QPainterPath q;
        q.moveTo(9.2, 9.6);
        q.cubicTo(9.2, 6.2, 14.8, 6.2, 14.8, 9.4);
        q.cubicTo(14.8, 11.6, 12, 11.8, 12, 14);
        stroke(q, 1.9);
        fill(ring({12, 17}, 1.2));
        break;
    }
    case HomeIcon::History: {
        QPainterPath arc;
        arc.arcMoveTo(QRectF(3.5, 3.5, 17, 17), 200);
        arc.arcTo(QRectF(3.5, 3.5, 17, 17), 200, -300);
        stroke(arc, 1.8);
        stroke(line({{1.8, 10.2}, {4.2, 13.4}, {7.2, 11}}), 1.8);
        stroke(line({{12, 7.5}, {12, 12}, {15, 14}}), 1.8);
        break;
    }
    case HomeIcon::QrCode:
        for (const QRectF& r : {QRectF(3, 3, 7, 7), QRectF(14, 3, 7, 7), QRectF(3, 14, 7, 7)}) {
            stroke(rounded(r, 1), 1.6);
            fill(rounded(r.adjusted(2.3, 2.3, -2.3, -2.3), 0.4));
        }
        for (const QRectF& r :
             {QRectF(14, 14, 3, 3), QRectF(18, 18, 3, 3), QRectF(18, 14, 3, 2), QRectF(14, 19, 2, 2)})
            fill(rounded(r, 0.4));
        break;
    case HomeIcon::Contrast: {
        stroke(ring({12, 12}, 9), 1.8);
        QPainterPath half;
        half.moveTo(12, 3);
        half.arcTo(QRectF(3, 3, 18, 18), 90, -180);
        half.closeSubpath();
        fill(half);
        break;
    }
    case HomeIcon::Link:
        stroke(rounded({2.5, 8, 10, 8}, 4), 1.8);
        stroke(rounded({11.5, 8, 10, 8}, 4), 1.8);
        break;
    case HomeIcon::Logout:
        stroke(line({{11, 4}, {5, 4}, {5, 20}, {11, 20}}), 1.8);
        stroke(line({{9.5, 12}, {20, 12}}), 1.9);
        stroke(line({{16, 8}, {20, 12}, {16, 16}}), 1.9);
        break;
    case HomeIcon::Call: {
        QPainterPath h;
        h.moveTo(6.6, 3.5);
        h.lineTo(9.5, 3.5);
        h.lineTo(10.8, 7.8);
        h.lineTo(8.6, 9.8);
        h.cubicTo(9.8, 12.4, 11.6, 14.2, 14.2, 15.4);
        h.lineTo(16.2, 13.2);
        h.lineTo(20.5, 14.5);
        h.lineTo(20.5, 17.4);
        h.cubicTo(20.5, 19.1, 19.1, 20.5, 17.4, 20.5);
        h.cubicTo(10.3, 20.5, 3.5, 13.7, 3.5, 6.6);
        h.cubicTo(3.5, 4.9, 4.9, 3.5, 6.6, 3.5);
        stroke(h, 1.7);
        break;
    }
    case HomeIcon::RadioOff:
        stroke(ring({12, 12}, 9), 2.0);
        break;
    default:
        break;
    }
}

// The icons that are a flow glyph or a page icon already.
std::optional<Glyph> glyphOf(HomeIcon icon) {
    switch (icon) {
    case HomeIcon::Wifi:
        return Glyph::Wifi;
    case HomeIcon::Smartphone:
        return Glyph::Phone;
    case HomeIcon::SimCard:
        return Glyph::SimCard;
    case HomeIcon::Send:
        return Glyph::Send;
    case HomeIcon::Wallet:
        return Glyph::Wallet;
    case HomeIcon::Savings:
        return Glyph::Savings;
    case HomeIcon::Redeem:
        return Glyph::Gift;
    case HomeIcon::AddCard:
        return Glyph::AddCard;
    case HomeIcon::Payments:
        return Glyph::Payments;
    case HomeIcon::Bank:
        return Glyph::Bank;
    case HomeIcon::Mail:
        return Glyph::Mail;
    case HomeIcon::CheckCircle:
        return Glyph::CheckCircle;
    default:
        return std::nullopt;
    }
}

std::optional<PageIcon> pageIconOf(HomeIcon icon) {
    switch (icon) {
    case HomeIcon::Chat:
        return PageIcon::Chat;
    case HomeIcon::Book:
        return PageIcon::Book;
    case HomeIcon::Shield:
        return PageIcon::Shield;
    default:
        return std::nullopt;
    }
}

}  // namespace

void paintHomeIcon(QPainter& p, HomeIcon icon, const QRectF& box, const QColor& color, bool rtl) {
    if (const auto g = glyphOf(icon)) {
        paintGlyph(p, *g, box, color);
        return;
    }
    if (const auto page = pageIconOf(icon)) {
        paintPageIcon(p, *page, box, color);
        return;
    }
    icon_grid::paintOnGrid(p, box, rtl && icon == HomeIcon::Forward,
                           [&](QPainter& grid) { draw(grid, icon, color); });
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
