#include "wallet/card_glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>
#include <cmath>

namespace {

QPainterPath polyline(std::initializer_list<QPointF> points) {
    QPainterPath p;
    bool first = true;
    for (const QPointF& pt : points) {
        if (first) p.moveTo(pt);
        else p.lineTo(pt);
        first = false;
    }
    return p;
}

QPainterPath eyeOutline() {
    QPainterPath p;
    p.moveTo(2.5, 12);
    p.quadTo(12, 2.5, 21.5, 12);
    p.quadTo(12, 21.5, 2.5, 12);
    p.closeSubpath();
    return p;
}

void draw(QPainter& p, CardGlyph glyph, const QColor& color) {
    QPen pen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    auto stroke = [&](const QPainterPath& path, double width = 2.0) {
        pen.setWidthF(width);
        p.strokePath(path, pen);
    };
    switch (glyph) {
    case CardGlyph::Contactless:
        for (int i = 0; i < 4; ++i) {
            const double r = 3.0 + i * 4.0;
            QPainterPath arc;
            arc.arcMoveTo(QRectF(4 - r, 12 - r, 2 * r, 2 * r), 50);
            arc.arcTo(QRectF(4 - r, 12 - r, 2 * r, 2 * r), 50, -100);
            stroke(arc, 2.0);
        }
        break;
    case CardGlyph::Eye: {
        stroke(eyeOutline());
        QPainterPath pupil;
        pupil.addEllipse(QPointF(12, 12), 3.2, 3.2);
        p.fillPath(pupil, color);
        break;
    }
    case CardGlyph::EyeOff: {
        stroke(eyeOutline());
        QPainterPath pupil;
        pupil.addEllipse(QPointF(12, 12), 3.2, 3.2);
        p.fillPath(pupil, color);
        stroke(polyline({{4, 4}, {20, 20}}), 2.2);
        break;
    }
    case CardGlyph::Snowflake:
        for (int i = 0; i < 3; ++i) {
            const double a = M_PI / 3.0 * i + M_PI / 2.0;
            const QPointF d(std::cos(a) * 9.5, std::sin(a) * 9.5);
            stroke(polyline({QPointF(12, 12) - d, QPointF(12, 12) + d}));
            for (const double s : {1.0, -1.0}) {
                const QPointF tip = QPointF(12, 12) + d * s * 0.62;
                const double b1 = a + (s > 0 ? 0 : M_PI) + 0.7, b2 = a + (s > 0 ? 0 : M_PI) - 0.7;
                stroke(polyline({tip + QPointF(std::cos(b1), std::sin(b1)) * 3.2, tip,
                                 tip + QPointF(std::cos(b2), std::sin(b2)) * 3.2}),
                       1.6);
            }
        }
        break;
    case CardGlyph::LockOpen: {
        QPainterPath body;
        body.addRoundedRect(QRectF(5, 11, 14, 10), 2.2, 2.2);
        stroke(body);
        QPainterPath shackle;
        shackle.moveTo(8.5, 11);
        shackle.lineTo(8.5, 7.5);
        shackle.arcTo(QRectF(8.5, 3.5, 7, 7), 180, -180);
        stroke(shackle);
        p.fillRect(QRectF(11.1, 14.5, 1.8, 3.2), color);
        break;
    }
    case CardGlyph::ShieldCross: {
        QPainterPath shield;
        shield.moveTo(12, 2.5);
        shield.lineTo(19.5, 5.5);
        shield.lineTo(19.5, 11);
        shield.cubicTo(19.5, 16, 16, 19.5, 12, 21.5);
        shield.cubicTo(8, 19.5, 4.5, 16, 4.5, 11);
        shield.lineTo(4.5, 5.5);
        shield.closeSubpath();
        stroke(shield);
        stroke(polyline({{9.2, 9.2}, {14.8, 14.8}}));
        stroke(polyline({{14.8, 9.2}, {9.2, 14.8}}));
        break;
    }
    case CardGlyph::Hourglass:
        stroke(polyline({{6, 3}, {18, 3}}));
        stroke(polyline({{6, 21}, {18, 21}}));
        stroke(polyline({{7.5, 3}, {7.5, 6.5}, {12, 12}, {7.5, 17.5}, {7.5, 21}}));
        stroke(polyline({{16.5, 3}, {16.5, 6.5}, {12, 12}, {16.5, 17.5}, {16.5, 21}}));
        p.fillPath(polyline({{9.5, 19.5}, {12, 16}, {14.5, 19.5}}), color);
        break;
    case CardGlyph::Block: {
        QPainterPath c;
        c.addEllipse(QPointF(12, 12), 9, 9);
        stroke(c);
        stroke(polyline({{5.6, 18.4}, {18.4, 5.6}}));
        break;
    }
    case CardGlyph::Info: {
        QPainterPath c;
        c.addEllipse(QPointF(12, 12), 9, 9);
        stroke(c);
        stroke(polyline({{12, 11}, {12, 16.5}}), 2.2);
        QPainterPath dot;
        dot.addEllipse(QPointF(12, 7.6), 1.3, 1.3);
        p.fillPath(dot, color);
        break;
    }
    case CardGlyph::CardOff: {
        QPainterPath card;
        card.addRoundedRect(QRectF(2.5, 5.5, 19, 13), 2.2, 2.2);
        stroke(card);
        stroke(polyline({{2.5, 9.5}, {21.5, 9.5}}));
        stroke(polyline({{3, 3}, {21, 21}}), 2.2);
        break;
    }
    case CardGlyph::Clock: {
        QPainterPath c;
        c.addEllipse(QPointF(12, 12), 9, 9);
        stroke(c);
        stroke(polyline({{12, 7}, {12, 12}, {15.5, 14}}));
        break;
    }
    }
}

}  // namespace

void paintCardGlyph(QPainter& painter, CardGlyph glyph, const QRectF& box, const QColor& color) {
    const double side = std::min(box.width(), box.height());
    if (side <= 0) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    painter.scale(side / 24.0, side / 24.0);
    draw(painter, glyph, color);
    painter.restore();
}

QPixmap cardGlyphPixmap(CardGlyph glyph, const QColor& color, int px, qreal devicePixelRatio) {
    const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    QPixmap pm(int(std::ceil(px * dpr)), int(std::ceil(px * dpr)));
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paintCardGlyph(p, glyph, QRectF(0, 0, px, px), color);
    return pm;
}
