#include "home/home_icons.h"

#include <QPainter>
#include <QPainterPath>

#include "theme/icon_grid.h"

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
    }
}

}  // namespace

void paintHomeIcon(QPainter& p, HomeIcon icon, const QRectF& box, const QColor& color, bool rtl) {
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
