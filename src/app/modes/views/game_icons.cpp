#include "modes/views/game_icons.h"

#include <QPainter>
#include <QPainterPath>

#include "theme/icon_grid.h"

namespace {

using namespace icon_grid;

QPainterPath clockFace() { return ring({12, 13.5}, 8); }

void draw(QPainter& p, GameIcon icon, const QColor& color) {
    Stroker stroke(p, color, 2.0);
    switch (icon) {
    case GameIcon::Play: {
        QPainterPath t = line({{8, 5}, {19, 12}, {8, 19}}, true);
        QPainterPathStroker soft;
        soft.setWidth(2.4);
        soft.setJoinStyle(Qt::RoundJoin);
        p.fillPath(t.united(soft.createStroke(t)), color);
        break;
    }
    case GameIcon::Stop:
        p.fillPath(rounded({6, 6, 12, 12}, 2), color);
        break;
    case GameIcon::Trophy: {
        QPainterPath cup;
        cup.moveTo(7, 4);
        cup.lineTo(17, 4);
        cup.lineTo(17, 9);
        cup.cubicTo(17, 12.5, 14.8, 14.6, 12, 14.6);
        cup.cubicTo(9.2, 14.6, 7, 12.5, 7, 9);
        cup.closeSubpath();
        p.fillPath(cup, color);
        QPainterPath left;
        left.moveTo(7, 6);
        left.lineTo(4, 6);
        left.cubicTo(4, 10, 5.5, 11, 7.6, 11.2);
        stroke(left, 1.8);
        QPainterPath right;
        right.moveTo(17, 6);
        right.lineTo(20, 6);
        right.cubicTo(20, 10, 18.5, 11, 16.4, 11.2);
        stroke(right, 1.8);
        p.fillPath(rounded({10.8, 14, 2.4, 4.5}, 0.5), color);
        p.fillPath(rounded({7.5, 18, 9, 2.6}, 1), color);
        break;
    }
    case GameIcon::Ticket: {
        QPainterPath t = rounded({2.5, 6, 19, 12}, 2);
        t = t.subtracted(ring({2.5, 12}, 2.4)).subtracted(ring({21.5, 12}, 2.4));
        QPainterPath dash;
        for (double y : {7.8, 10.8, 13.8}) dash.addRect(QRectF(14.2, y, 1.6, 2.2));
        p.fillPath(t.subtracted(dash), color);
        break;
    }
    case GameIcon::Timer:
        stroke(clockFace(), 2.0);
        stroke(line({{12, 13.5}, {12, 9}}), 2.0);
        stroke(line({{9.5, 2.8}, {14.5, 2.8}}), 2.0);
        stroke(line({{18.2, 6.8}, {19.6, 5.4}}), 2.0);
        break;
    case GameIcon::TimerOff:
        stroke(clockFace(), 2.0);
        stroke(line({{9.5, 2.8}, {14.5, 2.8}}), 2.0);
        stroke(line({{4, 4}, {20, 21}}), 2.0);
        break;
    case GameIcon::Coin: {
        auto stroked = [](const QPainterPath& path, double width) {
            QPainterPathStroker st;
            st.setWidth(width);
            st.setCapStyle(Qt::RoundCap);
            return st.createStroke(path);
        };
        QPainterPath s;
        s.moveTo(14.6, 9.2);
        s.cubicTo(14, 8.2, 13, 7.9, 12, 7.9);
        s.cubicTo(10.4, 7.9, 9.4, 8.8, 9.4, 9.9);
        s.cubicTo(9.4, 12.4, 14.8, 11.4, 14.8, 14.1);
        s.cubicTo(14.8, 15.3, 13.6, 16.1, 12, 16.1);
        s.cubicTo(10.8, 16.1, 9.8, 15.7, 9.2, 14.7);
        s.moveTo(12, 6.3);
        s.lineTo(12, 7.9);
        s.moveTo(12, 16.1);
        s.lineTo(12, 17.7);
        const QPainterPath cuts = stroked(ring({12, 12}, 7.6), 1.2).united(stroked(s, 1.7));
        p.fillPath(ring({12, 12}, 10).subtracted(cuts), color);
        break;
    }
    case GameIcon::CheckCircle:
        stroke(ring({12, 12}, 9), 2.0);
        stroke(line({{7.8, 12.3}, {10.8, 15.2}, {16.4, 9.2}}), 2.2);
        break;
    case GameIcon::TapHand: {
        // A finger pointing at the tap, with the ripple of the tap above it.
        QPainterPath hand;
        hand.moveTo(9.2, 11);
        hand.lineTo(9.2, 5.2);
        hand.cubicTo(9.2, 3.6, 11.8, 3.6, 11.8, 5.2);
        hand.lineTo(11.8, 10.2);
        hand.cubicTo(12, 9, 14.4, 9, 14.4, 10.6);
        hand.cubicTo(14.6, 9.6, 17, 9.6, 17, 11.4);
        hand.cubicTo(17.3, 10.6, 19.4, 10.8, 19.4, 12.6);
        hand.lineTo(19.4, 16.4);
        hand.cubicTo(19.4, 19.4, 17.2, 21.5, 14.4, 21.5);
        hand.lineTo(12.6, 21.5);
        hand.cubicTo(11, 21.5, 9.8, 20.8, 8.8, 19.6);
        hand.lineTo(5.2, 15.2);
        hand.cubicTo(4.4, 14.2, 5.8, 12.8, 6.9, 13.5);
        hand.lineTo(9.2, 15.2);
        hand.closeSubpath();
        p.fillPath(hand, color);
        QPainterPath ripple;
        ripple.moveTo(6.4, 6.4);
        ripple.cubicTo(6.4, 3.2, 8.4, 1.4, 10.5, 1.4);
        ripple.cubicTo(12.6, 1.4, 14.6, 3.2, 14.6, 6.4);
        stroke(ripple, 1.5);
        break;
    }
    }
}

}  // namespace

void paintGameIcon(QPainter& painter, GameIcon icon, const QRectF& box, const QColor& color) {
    paintOnGrid(painter, box, false, [&](QPainter& p) { draw(p, icon, color); });
}
