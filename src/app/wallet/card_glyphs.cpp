#include "wallet/card_glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>
#include <cmath>

#include "theme/icon_grid.h"

namespace {

using namespace icon_grid;

void draw(QPainter& p, CardGlyph glyph, const QColor& color) {
    Stroker stroke(p, color, 2.0);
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
        stroke(eye());
        QPainterPath pupil;
        pupil.addEllipse(QPointF(12, 12), 3.2, 3.2);
        p.fillPath(pupil, color);
        break;
    }
    case CardGlyph::EyeOff: {
        stroke(eye());
        QPainterPath pupil;
        pupil.addEllipse(QPointF(12, 12), 3.2, 3.2);
        p.fillPath(pupil, color);
        stroke(line({{4, 4}, {20, 20}}), 2.2);
        break;
    }
    case CardGlyph::Snowflake:
        for (int i = 0; i < 3; ++i) {
            const double a = M_PI / 3.0 * i + M_PI / 2.0;
            const QPointF d(std::cos(a) * 9.5, std::sin(a) * 9.5);
            stroke(line({QPointF(12, 12) - d, QPointF(12, 12) + d}));
            for (const double s : {1.0, -1.0}) {
                const QPointF tip = QPointF(12, 12) + d * s * 0.62;
                const double b1 = a + (s > 0 ? 0 : M_PI) + 0.7, b2 = a + (s > 0 ? 0 : M_PI) - 0.7;
                stroke(line({tip + QPointF(std::cos(b1), std::sin(b1)) * 3.2, tip,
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
        stroke(line({{9.2, 9.2}, {14.8, 14.8}}));
        stroke(line({{14.8, 9.2}, {9.2, 14.8}}));
        break;
    }
    case CardGlyph::Hourglass:
        stroke(line({{6, 3}, {18, 3}}));
        stroke(line({{6, 21}, {18, 21}}));
        stroke(line({{7.5, 3}, {7.5, 6.5}, {12, 12}, {7.5, 17.5}, {7.5, 21}}));
        stroke(line({{16.5, 3}, {16.5, 6.5}, {12, 12}, {16.5, 17.5}, {16.5, 21}}));
        p.fillPath(line({{9.5, 19.5}, {12, 16}, {14.5, 19.5}}), color);
        break;
    case CardGlyph::Block: {
        QPainterPath c;
        c.addEllipse(QPointF(12, 12), 9, 9);
        stroke(c);
        stroke(line({{5.6, 18.4}, {18.4, 5.6}}));
        break;
    }
    case CardGlyph::Info: {
        QPainterPath c;
        c.addEllipse(QPointF(12, 12), 9, 9);
        stroke(c);
        stroke(line({{12, 11}, {12, 16.5}}), 2.2);
        QPainterPath dot;
        dot.addEllipse(QPointF(12, 7.6), 1.3, 1.3);
        p.fillPath(dot, color);
        break;
    }
    case CardGlyph::CardOff: {
        QPainterPath card;
        card.addRoundedRect(QRectF(2.5, 5.5, 19, 13), 2.2, 2.2);
        stroke(card);
        stroke(line({{2.5, 9.5}, {21.5, 9.5}}));
        stroke(line({{3, 3}, {21, 21}}), 2.2);
        break;
    }
    case CardGlyph::Clock: {
        QPainterPath c;
        c.addEllipse(QPointF(12, 12), 9, 9);
        stroke(c);
        stroke(line({{12, 7}, {12, 12}, {15.5, 14}}));
        break;
    }
    }
}

}  // namespace

void paintCardGlyph(QPainter& painter, CardGlyph glyph, const QRectF& box, const QColor& color) {
    icon_grid::paintOnGrid(painter, box, false, [&](QPainter& p) { draw(p, glyph, color); });
}

QPixmap cardGlyphPixmap(CardGlyph glyph, const QColor& color, int px, qreal devicePixelRatio) {
    return icon_grid::pixmap(px, devicePixelRatio,
                             [&](QPainter& p, const QRectF& box) { paintCardGlyph(p, glyph, box, color); });
}
