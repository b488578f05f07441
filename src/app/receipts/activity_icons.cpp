#include "receipts/activity_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "theme/glyphs.h"
#include "theme/icon_grid.h"

namespace {

using namespace icon_grid;

// On a 24-unit grid, like the theme's glyphs.
void draw(QPainter& p, ActivityIcon icon, const QColor& c) {
    Stroker stroke(p, c, 2.0);
    auto fill = [&](const QPainterPath& path) { p.fillPath(path, c); };
    const QRectF grid(0, 0, 24, 24);
    switch (icon) {
    case ActivityIcon::NorthEast:
        stroke(line({{6, 18}, {17.5, 6.5}}), 2.4);
        stroke(line({{8.5, 6}, {18, 6}, {18, 15.5}}), 2.4);
        break;
    case ActivityIcon::SouthWest:
        stroke(line({{18, 6}, {6.5, 17.5}}), 2.4);
        stroke(line({{15.5, 18}, {6, 18}, {6, 8.5}}), 2.4);
        break;
    case ActivityIcon::Redeem: {
        QPainterPath box;
        box.addRoundedRect(QRectF(3.5, 9, 17, 11.5), 2, 2);
        stroke(box);
        stroke(line({{3.5, 13}, {20.5, 13}}));
        stroke(line({{12, 9}, {12, 20.5}}));
        QPainterPath bow;
        bow.moveTo(12, 9);
        bow.cubicTo(9, 3, 5, 6, 8.5, 9);
        bow.moveTo(12, 9);
        bow.cubicTo(15, 3, 19, 6, 15.5, 9);
        stroke(bow, 1.8);
        break;
    }
    case ActivityIcon::Celebration: {
        QPainterPath cone = line({{3.5, 20.5}, {8, 8}, {16, 16}});
        cone.closeSubpath();
        fill(cone);
        stroke(line({{12, 9}, {13.5, 5.5}}), 1.8);
        stroke(line({{15, 12}, {19, 10.5}}), 1.8);
        stroke(line({{14.5, 7.5}, {17, 5}}), 1.8);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QPointF(19.5, 15.5), 1.3, 1.3);
        p.drawEllipse(QPointF(9.5, 3.8), 1.3, 1.3);
        break;
    }
    case ActivityIcon::CardGiftcard:
        paintGlyph(p, Glyph::Gift, grid, c);
        break;
    case ActivityIcon::AccountBalanceWallet:
        paintGlyph(p, Glyph::Wallet, grid, c);
        break;
    case ActivityIcon::QrCode2: {
        for (QPointF o : {QPointF(3.5, 3.5), QPointF(13.5, 3.5), QPointF(3.5, 13.5)}) {
            QPainterPath sq;
            sq.addRoundedRect(QRectF(o, QSizeF(7, 7)), 1.2, 1.2);
            stroke(sq, 1.8);
            p.fillRect(QRectF(o + QPointF(2.4, 2.4), QSizeF(2.2, 2.2)), c);
        }
        for (QPointF o : {QPointF(13.5, 13.5), QPointF(17.5, 13.5), QPointF(15.5, 16.5), QPointF(13.5, 18.5),
                          QPointF(18, 18.5)})
            p.fillRect(QRectF(o, QSizeF(2.6, 2.6)), c);
        break;
    }
    case ActivityIcon::Savings:
        paintGlyph(p, Glyph::Savings, grid, c);
        break;
    case ActivityIcon::Payments:
        paintGlyph(p, Glyph::Payments, grid, c);
        break;
    case ActivityIcon::ShoppingBag: {
        QPainterPath bag;
        bag.addRoundedRect(QRectF(4.5, 7.5, 15, 13.5), 2.2, 2.2);
        stroke(bag);
        QPainterPath handle;
        handle.moveTo(8.5, 10);
        handle.lineTo(8.5, 7);
        handle.arcTo(QRectF(8.5, 3, 7, 7), 180, -180);
        handle.lineTo(15.5, 10);
        stroke(handle, 1.8);
        break;
    }
    case ActivityIcon::SimCard:
        paintGlyph(p, Glyph::SimCard, grid, c);
        break;
    case ActivityIcon::Bolt: {
        QPainterPath bolt =
            line({{13.5, 2.5}, {5.5, 13.5}, {11.5, 13.5}, {10.5, 21.5}, {18.5, 10.5}, {12.5, 10.5}});
        bolt.closeSubpath();
        fill(bolt);
        break;
    }
    case ActivityIcon::SportsEsports: {
        QPainterPath pad;
        pad.addRoundedRect(QRectF(2.5, 7, 19, 11), 5.5, 5.5);
        stroke(pad);
        stroke(line({{7.5, 10.5}, {7.5, 14.5}}), 1.8);
        stroke(line({{5.5, 12.5}, {9.5, 12.5}}), 1.8);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QPointF(15.5, 11.3), 1.2, 1.2);
        p.drawEllipse(QPointF(17.8, 13.7), 1.2, 1.2);
        break;
    }
    case ActivityIcon::EmojiEvents: {
        QPainterPath cup;
        cup.moveTo(7, 4);
        cup.lineTo(17, 4);
        cup.lineTo(17, 9);
        cup.cubicTo(17, 12.5, 14.5, 14.5, 12, 14.5);
        cup.cubicTo(9.5, 14.5, 7, 12.5, 7, 9);
        cup.closeSubpath();
        fill(cup);
        QPainterPath ears;
        ears.moveTo(7, 6);
        ears.cubicTo(3, 6, 3.5, 11, 7.5, 11);
        ears.moveTo(17, 6);
        ears.cubicTo(21, 6, 20.5, 11, 16.5, 11);
        stroke(ears, 1.6);
        stroke(line({{12, 14.5}, {12, 18}}), 2);
        stroke(line({{8, 20}, {16, 20}}), 2.2);
        break;
    }
    case ActivityIcon::AddCard:
        paintGlyph(p, Glyph::AddCard, grid, c);
        break;
    case ActivityIcon::RemoveCircle: {
        QPainterPath disc;
        disc.addEllipse(QPointF(12, 12), 9.5, 9.5);
        QPainterPath bar;
        bar.addRect(QRectF(7, 10.9, 10, 2.2));
        fill(disc.subtracted(bar));
        break;
    }
    case ActivityIcon::SwapHoriz:
        stroke(line({{4, 8.5}, {18, 8.5}}));
        stroke(line({{15, 5}, {18.5, 8.5}, {15, 12}}));
        stroke(line({{20, 15.5}, {6, 15.5}}));
        stroke(line({{9, 12}, {5.5, 15.5}, {9, 19}}));
        break;
    }
}

}  // namespace

void paintActivityIcon(QPainter& painter, ActivityIcon icon, const QRectF& box, const QColor& colour) {
    icon_grid::paintOnGrid(painter, box, false, [&](QPainter& p) { draw(p, icon, colour); });
}
