#include "home/home_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace {

QPainterPath poly(std::initializer_list<QPointF> points, bool close = false) {
    QPainterPath p;
    bool first = true;
    for (const QPointF& pt : points) {
        if (first) p.moveTo(pt);
        else p.lineTo(pt);
        first = false;
    }
    if (close) p.closeSubpath();
    return p;
}

QPainterPath circle(QPointF c, double r) {
    QPainterPath p;
    p.addEllipse(c, r, r);
    return p;
}

QPainterPath rounded(const QRectF& r, double radius) {
    QPainterPath p;
    p.addRoundedRect(r, radius, radius);
    return p;
}

void draw(QPainter& p, HomeIcon icon, const QColor& color) {
    QPen pen(color, 1.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    auto stroke = [&](const QPainterPath& path, double width = 1.9) {
        pen.setWidthF(width);
        p.strokePath(path, pen);
    };
    auto fill = [&](const QPainterPath& path) { p.fillPath(path, color); };
    const QPainterPath house = poly({{4, 10.5}, {12, 4}, {20, 10.5}, {20, 20}, {4, 20}}, true);
    const QPainterPath cards = rounded({5, 6.5, 14, 13.5}, 2.2);
    QPainterPath receipt = poly(
        {{5, 3.5}, {5, 20.5}, {7.5, 19}, {10, 20.5}, {12.5, 19}, {15, 20.5}, {17.5, 19}, {19, 20.5}, {19, 3.5}},
        true);
    switch (icon) {
    case HomeIcon::Home:
        stroke(house);
        stroke(poly({{10, 20}, {10, 14.5}, {14, 14.5}, {14, 20}}));
        break;
    case HomeIcon::HomeFilled:
        fill(house);
        break;
    case HomeIcon::Style:
        stroke(cards);
        stroke(poly({{8, 3.8}, {17.5, 3.8}, {21, 7.5}, {21, 17}}), 1.6);
        break;
    case HomeIcon::StyleFilled:
        fill(cards);
        stroke(poly({{8, 3.8}, {17.5, 3.8}, {21, 7.5}, {21, 17}}), 1.6);
        break;
    case HomeIcon::Receipt:
        stroke(receipt, 1.8);
        for (double y : {8.0, 11.5, 15.0}) stroke(poly({{8.5, y}, {15.5, y}}), 1.6);
        break;
    case HomeIcon::ReceiptFilled:
        fill(receipt);
        pen.setColor(Qt::white);
        for (double y : {8.0, 11.5, 15.0}) stroke(poly({{8.5, y}, {15.5, y}}), 1.6);
        break;
    case HomeIcon::Person:
        stroke(circle({12, 8}, 4), 1.8);
        stroke(poly({{4.5, 20}, {5.5, 16.5}, {9, 14.5}, {15, 14.5}, {18.5, 16.5}, {19.5, 20}}), 1.8);
        break;
    case HomeIcon::PersonFilled:
        fill(circle({12, 8}, 4.3));
        fill(poly({{4.5, 20.5}, {5.5, 16.5}, {9, 14.2}, {15, 14.2}, {18.5, 16.5}, {19.5, 20.5}}, true));
        break;
    case HomeIcon::Menu:
        for (double y : {7.0, 12.0, 17.0}) stroke(poly({{4.5, y}, {19.5, y}}), 2.0);
        break;
    case HomeIcon::Eye:
    case HomeIcon::EyeOff: {
        QPainterPath eye;
        eye.moveTo(2.5, 12);
        eye.quadTo(12, 2.5, 21.5, 12);
        eye.quadTo(12, 21.5, 2.5, 12);
        stroke(eye, 1.8);
        stroke(circle({12, 12}, 3.2), 1.8);
        if (icon == HomeIcon::EyeOff) stroke(poly({{4, 4}, {20, 20}}), 2.0);
        break;
    }
    case HomeIcon::Plus:
        stroke(poly({{12, 5}, {12, 19}}), 2.2);
        stroke(poly({{5, 12}, {19, 12}}), 2.2);
        break;
    case HomeIcon::ArrowUpRight:
        stroke(poly({{6.5, 17.5}, {17.5, 6.5}}), 2.2);
        stroke(poly({{9, 6.5}, {17.5, 6.5}, {17.5, 15}}), 2.2);
        break;
    case HomeIcon::ArrowDownLeft:
        stroke(poly({{17.5, 6.5}, {6.5, 17.5}}), 2.2);
        stroke(poly({{15, 17.5}, {6.5, 17.5}, {6.5, 9}}), 2.2);
        break;
    case HomeIcon::QrScan:
        for (const auto& c :
             {poly({{3.5, 8}, {3.5, 3.5}, {8, 3.5}}), poly({{16, 3.5}, {20.5, 3.5}, {20.5, 8}}),
              poly({{20.5, 16}, {20.5, 20.5}, {16, 20.5}}), poly({{8, 20.5}, {3.5, 20.5}, {3.5, 16}})})
            stroke(c, 2.0);
        stroke(poly({{6.5, 12}, {17.5, 12}}), 2.0);
        break;
    case HomeIcon::CreditCard:
        stroke(rounded({3, 5.5, 18, 13}, 2.2), 1.8);
        stroke(poly({{3, 9.5}, {21, 9.5}}), 2.2);
        stroke(poly({{6, 15}, {10, 15}}), 1.8);
        break;
    case HomeIcon::Gamepad:
        stroke(rounded({2.5, 7, 19, 11}, 5.5), 1.8);
        stroke(poly({{7.5, 10}, {7.5, 15}}), 1.8);
        stroke(poly({{5, 12.5}, {10, 12.5}}), 1.8);
        fill(circle({15.5, 11}, 1.3));
        fill(circle({18, 13.8}, 1.3));
        break;
    case HomeIcon::Coin:
        stroke(circle({12, 12}, 8.5), 1.8);
        stroke(circle({12, 12}, 5.5), 1.4);
        stroke(poly({{12, 9}, {12, 15}}), 1.6);
        break;
    case HomeIcon::Hourglass:
        stroke(poly({{6.5, 3.5}, {17.5, 3.5}}), 2.0);
        stroke(poly({{6.5, 20.5}, {17.5, 20.5}}), 2.0);
        stroke(poly({{7.5, 3.5}, {7.5, 7}, {12, 12}, {7.5, 17}, {7.5, 20.5}}), 1.8);
        stroke(poly({{16.5, 3.5}, {16.5, 7}, {12, 12}, {16.5, 17}, {16.5, 20.5}}), 1.8);
        break;
    case HomeIcon::VerifiedUser:
        stroke(poly({{12, 2.8}, {19.5, 5.8}, {19.5, 11.5}, {12, 21}, {4.5, 11.5}, {4.5, 5.8}}, true), 1.8);
        stroke(poly({{8.5, 11.8}, {11, 14.3}, {15.8, 9.3}}), 2.0);
        break;
    case HomeIcon::ErrorOutline:
        stroke(circle({12, 12}, 9), 1.9);
        stroke(poly({{12, 7.2}, {12, 13}}), 2.2);
        fill(circle({12, 16.4}, 1.3));
        break;
    case HomeIcon::Forward:
        stroke(poly({{9, 5.5}, {15.5, 12}, {9, 18.5}}), 2.2);
        break;
    case HomeIcon::Close:
        stroke(poly({{6, 6}, {18, 18}}), 2.2);
        stroke(poly({{18, 6}, {6, 18}}), 2.2);
        break;
    case HomeIcon::Lock:
        fill(rounded({5, 10.5, 14, 10}, 2));
        stroke(poly({{8, 10.5}, {8, 7.5}}), 2.0);
        {
            QPainterPath arch;
            arch.moveTo(8, 8);
            arch.cubicTo(8, 2.5, 16, 2.5, 16, 8);
            arch.lineTo(16, 10.5);
            stroke(arch, 2.0);
        }
        break;
    }
}

}  // namespace

void paintHomeIcon(QPainter& p, HomeIcon icon, const QRectF& box, const QColor& color, bool rtl) {
    const double side = std::min(box.width(), box.height());
    if (!(side > 0)) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(box.center());
    const double s = side / 24.0;
    p.scale(rtl && icon == HomeIcon::Forward ? -s : s, s);
    p.translate(-12, -12);
    draw(p, icon, color);
    p.restore();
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
