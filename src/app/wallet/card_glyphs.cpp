#include "wallet/card_glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <string_view>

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
    default:
        break;
    }
}

std::string_view wordsFor(CardGlyph glyph) {
    switch (glyph) {
    case CardGlyph::Contactless:
        return {};
    case CardGlyph::Eye:
        return "eye";
    case CardGlyph::EyeOff:
        return "crossed-eye";
    case CardGlyph::Snowflake:
        return "snowflake";
    case CardGlyph::LockOpen:
        return "open-lock";
    case CardGlyph::ShieldCross:
        return "shield-cross";
    case CardGlyph::Hourglass:
        return "hourglass";
    case CardGlyph::Block:
        return "block";
    case CardGlyph::Info:
        return "info";
    case CardGlyph::CardOff:
        return "card-off";
    case CardGlyph::Clock:
        return "clock";
    }
    return {};
}

}  // namespace

MaterialIcon materialIcon(CardGlyph glyph) { return MaterialIcon::named(wordsFor(glyph)); }

void paintCardGlyph(QPainter& painter, CardGlyph glyph, const QRectF& box, const QColor& color) {
    // The contactless waves belong to the card face's own drawing.
    if (glyph == CardGlyph::Contactless)
        icon_grid::paintOnGrid(painter, box, false, [&](QPainter& p) { draw(p, glyph, color); });
    else materialIcon(glyph).paint(painter, box, color);
}

QPixmap cardGlyphPixmap(CardGlyph glyph, const QColor& color, int px, qreal devicePixelRatio) {
    return icon_grid::pixmap(px, devicePixelRatio,
                             [&](QPainter& p, const QRectF& box) { paintCardGlyph(p, glyph, box, color); });
}
