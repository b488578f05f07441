#pragma once

#include <QColor>
#include <QRectF>

#include "theme/material_icon.h"

class QPainter;
class QPixmap;

// The icons of the payment-card pages that the shared set lacks, on the
// same 24-unit grid.
enum class CardGlyph {
    Contactless,
    Eye,
    EyeOff,
    Snowflake,
    LockOpen,
    ShieldCross,
    Hourglass,
    Block,
    Info,
    CardOff,
    Clock,
};

// The font's icon for `glyph`; null for the contactless waves, drawn by hand.
MaterialIcon materialIcon(CardGlyph glyph);

void paintCardGlyph(QPainter& painter, CardGlyph glyph, const QRectF& box, const QColor& color);
QPixmap cardGlyphPixmap(CardGlyph glyph, const QColor& color, int px, qreal devicePixelRatio = 1.0);
