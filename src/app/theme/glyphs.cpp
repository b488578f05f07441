#include "theme/glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>

#include "theme/icon_grid.h"

namespace {

using namespace icon_grid;

void draw(QPainter& p, Glyph glyph, const QColor& color) {
    Stroker stroke(p, color, 2.0);
    switch (glyph) {
    case Glyph::None:
        break;
    case Glyph::Close:
        stroke(line({{6, 6}, {18, 18}}), 2.2);
        stroke(line({{18, 6}, {6, 18}}), 2.2);
        break;
    case Glyph::Back:
        stroke(line({{19, 12}, {5, 12}}), 2.2);
        stroke(line({{11, 6}, {5, 12}, {11, 18}}), 2.2);
        break;
    case Glyph::Forward:
        stroke(line({{5, 12}, {19, 12}}), 2.2);
        stroke(line({{13, 6}, {19, 12}, {13, 18}}), 2.2);
        break;
    case Glyph::Check:
        stroke(line({{5, 12.5}, {10, 17.2}, {19.2, 7.4}}), 2.6);
        break;
    case Glyph::CheckCircle:
        p.fillPath(ring({12, 12}, 10), color);
        stroke.setColor(Qt::white);
        stroke(line({{7.2, 12.3}, {10.6, 15.6}, {16.8, 9}}), 2.2);
        break;
    case Glyph::ErrorOutline:
        stroke(ring({12, 12}, 9), 2.0);
        stroke(line({{12, 7.2}, {12, 13}}), 2.2);
        p.fillPath(ring({12, 16.4}, 1.3), color);
        break;
    case Glyph::SwapVert:
        stroke(line({{8, 19}, {8, 5}}));
        stroke(line({{4.5, 8.5}, {8, 5}, {11.5, 8.5}}));
        stroke(line({{16, 5}, {16, 19}}));
        stroke(line({{12.5, 15.5}, {16, 19}, {19.5, 15.5}}));
        break;
    case Glyph::Percent:
        stroke(line({{18, 5.5}, {6, 18.5}}));
        stroke(ring({7.5, 7.5}, 2.6), 1.8);
        stroke(ring({16.5, 16.5}, 2.6), 1.8);
        break;
    case Glyph::Receipt: {
        stroke(line({{5, 3.5},
                     {5, 20.5},
                     {7.5, 19},
                     {10, 20.5},
                     {12.5, 19},
                     {15, 20.5},
                     {17.5, 19},
                     {19, 20.5},
                     {19, 3.5},
                     {5, 3.5}}),
               1.8);
        for (double y : {8.0, 11.5, 15.0}) stroke(line({{8.5, y}, {15.5, y}}), 1.6);
        break;
    }
    case Glyph::Send: {
        QPainterPath plane = line({{3, 20}, {21.5, 12}, {3, 4}, {3, 10.2}, {14, 12}, {3, 13.8}});
        plane.closeSubpath();
        p.fillPath(plane, color);
        break;
    }
    case Glyph::Upload:
        stroke(line({{12, 16}, {12, 4}}));
        stroke(line({{7, 9}, {12, 4}, {17, 9}}));
        stroke(line({{4.5, 15}, {4.5, 20}, {19.5, 20}, {19.5, 15}}));
        break;
    case Glyph::AddCard:
        stroke(rounded({2.5, 5, 16, 12}, 2), 1.8);
        stroke(line({{2.5, 9}, {18.5, 9}}), 1.8);
        stroke(line({{19.5, 14}, {19.5, 21}}), 1.8);
        stroke(line({{16, 17.5}, {23, 17.5}}), 1.8);
        break;
    case Glyph::Gift:
        stroke(rounded({4, 10, 16, 10}, 1.5), 1.8);
        stroke(line({{3, 7}, {21, 7}, {21, 10}, {3, 10}, {3, 7}}), 1.8);
        stroke(line({{12, 7}, {12, 20}}), 1.8);
        stroke(line({{12, 7}, {8.5, 3.5}, {7, 5.5}, {12, 7}, {15.5, 3.5}, {17, 5.5}, {12, 7}}), 1.6);
        break;
    case Glyph::Bank:
        stroke(line({{3, 9}, {12, 3.5}, {21, 9}, {3, 9}}), 1.8);
        for (double x : {6.0, 10.0, 14.0, 18.0}) stroke(line({{x, 11}, {x, 17}}), 1.8);
        stroke(line({{3, 20}, {21, 20}}), 1.8);
        break;
    case Glyph::Payments:
        stroke(rounded({2.5, 6, 19, 12}, 2), 1.8);
        stroke(ring({12, 12}, 2.8), 1.8);
        break;
    case Glyph::Print:
        stroke(line({{7, 8}, {7, 3.5}, {17, 3.5}, {17, 8}}), 1.8);
        stroke(rounded({3, 8, 18, 9}, 2), 1.8);
        stroke(line({{7, 14}, {7, 20.5}, {17, 20.5}, {17, 14}, {7, 14}}), 1.8);
        break;
    case Glyph::Person:
        stroke(ring({12, 8}, 4), 1.8);
        stroke(line({{4.5, 20}, {5.5, 16.5}, {9, 14.5}, {15, 14.5}, {18.5, 16.5}, {19.5, 20}}), 1.8);
        break;
    case Glyph::Wallet:
        stroke(rounded({3, 6, 18, 14}, 2.5), 1.8);
        stroke(line({{3, 6}, {16, 3.5}, {17, 6}}), 1.8);
        p.fillPath(ring({16.5, 13}, 1.4), color);
        break;
    case Glyph::Savings:
        stroke(rounded({3.5, 8, 16, 11}, 5.5), 1.8);
        stroke(line({{9, 19}, {9, 21}}), 1.8);
        stroke(line({{15, 19}, {15, 21}}), 1.8);
        stroke(line({{10, 8}, {12, 4.5}, {14, 8}}), 1.8);
        break;
    case Glyph::Inbox:
        stroke(line({{3.5, 13}, {6, 4.5}, {18, 4.5}, {20.5, 13}, {20.5, 19.5}, {3.5, 19.5}, {3.5, 13}}), 1.8);
        stroke(line({{3.5, 13}, {8.5, 13}, {10, 15.5}, {14, 15.5}, {15.5, 13}, {20.5, 13}}), 1.8);
        break;
    case Glyph::Delete:
        stroke(line({{4, 6.5}, {20, 6.5}}), 1.8);
        stroke(line({{9, 6.5}, {9.5, 3.5}, {14.5, 3.5}, {15, 6.5}}), 1.8);
        stroke(line({{6, 6.5}, {7, 20.5}, {17, 20.5}, {18, 6.5}}), 1.8);
        break;
    case Glyph::Contacts:
        stroke(rounded({4, 3, 16, 18}, 2.5), 1.8);
        stroke(ring({12, 10}, 2.8), 1.6);
        stroke(line({{7.5, 17.5}, {9, 15}, {15, 15}, {16.5, 17.5}}), 1.6);
        break;
    case Glyph::Wifi:
        for (double r : {13.0, 9.0, 5.0}) {
            QPainterPath arc;
            arc.arcMoveTo(QRectF(12 - r, 19 - r, 2 * r, 2 * r), 45);
            arc.arcTo(QRectF(12 - r, 19 - r, 2 * r, 2 * r), 45, 90);
            stroke(arc);
        }
        p.fillPath(ring({12, 19}, 1.3), color);
        break;
    case Glyph::Usb:
        stroke(line({{12, 3}, {12, 18.4}}));
        stroke(ring({12, 20}, 1.6));
        stroke(line({{12, 15}, {7, 11.5}, {7, 8}}));
        stroke(line({{12, 13}, {17, 10}, {17, 7}}));
        stroke(ring({7, 6.5}, 1.5));
        stroke(rounded({15.8, 4.8, 2.4, 2.4}, 0.3));
        stroke(line({{10, 5.5}, {12, 3}, {14, 5.5}}));
        break;
    case Glyph::SimCard:
        stroke(line({{6, 3}, {14.5, 3}, {19, 7.5}, {19, 21}, {6, 21}, {6, 3}}));
        stroke(rounded({9, 11, 7, 7}, 1.2));
        stroke(line({{12.5, 11}, {12.5, 18}}));
        break;
    case Glyph::Copy:
        stroke(rounded({8.5, 8.5, 12, 12}, 2));
        stroke(line({{5.5, 15.5}, {3.5, 15.5}, {3.5, 3.5}, {15.5, 3.5}, {15.5, 5.5}}));
        break;
    case Glyph::Minus:
        stroke(line({{5, 12}, {19, 12}}));
        break;
    case Glyph::Plus:
        stroke(line({{5, 12}, {19, 12}}));
        stroke(line({{12, 5}, {12, 19}}));
        break;
    case Glyph::Bolt: {
        QPainterPath bolt = line({{13.5, 2.5}, {5, 13.5}, {11.2, 13.5}, {10.2, 21.5}, {19, 10}, {12.8, 10}});
        bolt.closeSubpath();
        p.fillPath(bolt, color);
        break;
    }
    case Glyph::Replay: {
        QPainterPath arc;
        arc.arcMoveTo(QRectF(4, 4, 16, 16), 135);
        // Clockwise from the upper left, round to just short of it.
        arc.arcTo(QRectF(4, 4, 16, 16), 135, -300);
        stroke(arc, 2.0);
        stroke(line({{5.6, 3.6}, {6.3, 6.9}, {9.6, 6.3}}), 2.0);
        break;
    }
    case Glyph::Info:
        stroke(ring({12, 12}, 9), 2.0);
        stroke(line({{12, 11}, {12, 16.8}}), 2.2);
        p.fillPath(ring({12, 7.6}, 1.3), color);
        break;
    case Glyph::Schedule:
        stroke(ring({12, 12}, 9), 2.0);
        stroke(line({{12, 7}, {12, 12}, {15.5, 14}}), 2.0);
        break;
    case Glyph::Hourglass:
        stroke(line({{6, 3.5}, {18, 3.5}}), 2.0);
        stroke(line({{6, 20.5}, {18, 20.5}}), 2.0);
        stroke(line({{7.5, 3.5}, {7.5, 7}, {12, 12}, {7.5, 17}, {7.5, 20.5}}), 1.8);
        stroke(line({{16.5, 3.5}, {16.5, 7}, {12, 12}, {16.5, 17}, {16.5, 20.5}}), 1.8);
        break;
    case Glyph::At: {
        stroke(ring({12, 12}, 3.6), 1.8);
        QPainterPath outer;
        outer.moveTo(15.6, 8.4);
        outer.lineTo(15.6, 13.4);
        outer.cubicTo(15.6, 16.4, 20.4, 16.4, 20.4, 12);
        outer.arcTo(QRectF(3.6, 3.6, 16.8, 16.8), 0, 300);
        stroke(outer, 1.8);
        break;
    }
    case Glyph::Mail:
        stroke(rounded({3, 5.5, 18, 13}, 2), 1.8);
        stroke(line({{3.8, 7}, {12, 13}, {20.2, 7}}), 1.8);
        break;
    case Glyph::Lock: {
        stroke(rounded({5, 10.5, 14, 10}, 2), 1.8);
        QPainterPath shackle;
        shackle.moveTo(8, 10.5);
        shackle.lineTo(8, 7.5);
        shackle.arcTo(QRectF(8, 3.5, 8, 8), 180, -180);
        shackle.lineTo(16, 10.5);
        stroke(shackle, 1.8);
        p.fillPath(ring({12, 15.5}, 1.4), color);
        break;
    }
    case Glyph::Eye:
    case Glyph::EyeOff: {
        stroke(eye(), 1.8);
        stroke(ring({12, 12}, 3), 1.8);
        if (glyph == Glyph::EyeOff) stroke(line({{4, 4}, {20, 20}}), 2.0);
        break;
    }
    case Glyph::Phone:
        stroke(rounded({7, 2.5, 10, 19}, 2.2), 1.8);
        stroke(line({{10.5, 18.5}, {13.5, 18.5}}), 1.8);
        break;
    case Glyph::OpenInNew:
        stroke(line({{11, 5}, {5, 5}, {5, 19}, {19, 19}, {19, 13}}), 1.8);
        stroke(line({{14, 4.5}, {19.5, 4.5}, {19.5, 10}}), 1.8);
        stroke(line({{19.5, 4.5}, {11, 13}}), 1.8);
        break;
    case Glyph::Key:
        stroke(ring({8, 12}, 4), 1.8);
        stroke(line({{12, 12}, {21, 12}}), 1.8);
        stroke(line({{17.5, 12}, {17.5, 15.5}}), 1.8);
        stroke(line({{20.5, 12}, {20.5, 14.5}}), 1.8);
        break;
    case Glyph::Warning: {
        QPainterPath sign = line({{12, 3}, {22, 20.5}, {2, 20.5}});
        sign.closeSubpath();
        p.fillPath(sign, color);
        stroke(sign, 2.0);  // rounds the corners
        stroke.setColor(Qt::white);
        stroke(line({{12, 9.5}, {12, 14}}), 2.2);
        p.fillPath(ring({12, 17.4}, 1.25), Qt::white);
        break;
    }
    }
}

}  // namespace

void paintGlyph(QPainter& painter, Glyph glyph, const QRectF& box, const QColor& color, bool rtl) {
    if (glyph == Glyph::None) return;
    const bool mirror = rtl && (glyph == Glyph::Back || glyph == Glyph::Forward);
    paintOnGrid(painter, box, mirror, [&](QPainter& p) { draw(p, glyph, color); });
}

QPixmap glyphPixmap(Glyph glyph, const QColor& color, int px, qreal dpr, bool rtl) {
    return icon_grid::pixmap(px, dpr,
                             [&](QPainter& p, const QRectF& box) { paintGlyph(p, glyph, box, color, rtl); });
}
