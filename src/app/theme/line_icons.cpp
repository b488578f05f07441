#include "theme/line_icons.h"

#include <QPainterPath>

namespace LineIcons {

void paint(QPainter& p, Icon icon, const QRectF& box, const QColor& color) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(box.topLeft());
    p.scale(box.width() / 24.0, box.height() / 24.0);
    QPen pen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (icon) {
    case Print:
        p.drawRect(QRectF(7, 3.5, 10, 4.5));
        p.drawRoundedRect(QRectF(3.5, 8, 17, 9), 2, 2);
        p.setBrush(color);
        p.drawRect(QRectF(7, 14, 10, 6.5));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(color, 1.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(17, 11), QPointF(17.2, 11));
        break;
    case Wifi: {
        const QPointF c(12, 19);
        for (qreal r : {13.0, 9.0, 5.0}) {
            p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 45 * 16, 90 * 16);
        }
        p.setBrush(color);
        p.drawEllipse(c, 1.3, 1.3);
        break;
    }
    case Usb: {
        p.drawLine(QPointF(12, 3), QPointF(12, 19));
        p.drawEllipse(QPointF(12, 20), 1.6, 1.6);
        QPainterPath left;
        left.moveTo(12, 15);
        left.lineTo(7, 11.5);
        left.lineTo(7, 8);
        p.drawPath(left);
        QPainterPath right;
        right.moveTo(12, 13);
        right.lineTo(17, 10);
        right.lineTo(17, 7);
        p.drawPath(right);
        p.drawEllipse(QPointF(7, 6.5), 1.5, 1.5);
        p.drawRect(QRectF(15.8, 4.8, 2.4, 2.4));
        p.drawLine(QPointF(10, 5.5), QPointF(12, 3));
        p.drawLine(QPointF(14, 5.5), QPointF(12, 3));
        break;
    }
    case SimCard: {
        QPainterPath body;
        body.moveTo(6, 3);
        body.lineTo(14.5, 3);
        body.lineTo(19, 7.5);
        body.lineTo(19, 21);
        body.lineTo(6, 21);
        body.closeSubpath();
        p.drawPath(body);
        p.drawRoundedRect(QRectF(9, 11, 7, 7), 1.2, 1.2);
        p.drawLine(QPointF(12.5, 11), QPointF(12.5, 18));
        break;
    }
    case Copy:
        p.drawRoundedRect(QRectF(8.5, 8.5, 12, 12), 2, 2);
        {
            QPainterPath back;
            back.moveTo(5.5, 15.5);
            back.lineTo(3.5, 15.5);
            back.lineTo(3.5, 3.5);
            back.lineTo(15.5, 3.5);
            back.lineTo(15.5, 5.5);
            p.drawPath(back);
        }
        break;
    case Minus:
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        break;
    case Plus:
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        p.drawLine(QPointF(12, 5), QPointF(12, 19));
        break;
    case Back: {
        QPainterPath arrow;
        arrow.moveTo(11, 5);
        arrow.lineTo(4, 12);
        arrow.lineTo(11, 19);
        p.drawPath(arrow);
        p.drawLine(QPointF(4.5, 12), QPointF(20, 12));
        break;
    }
    }
    p.restore();
}

QPixmap pixmap(Icon icon, int size, const QColor& color, qreal dpr) {
    if (dpr < 1.0) dpr = 1.0;
    QPixmap pm(QSize(int(size * dpr + 0.5), int(size * dpr + 0.5)));
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paint(p, icon, QRectF(0, 0, size, size), color);
    return pm;
}

}  // namespace LineIcons
