#pragma once

#include <QColor>
#include <QPointF>
#include <optional>

#include "art/art_painter.h"

class QPainter;

// The pharaoh palette.
namespace Pharaoh {
inline constexpr quint32 gold = 0xFFF2C14E, darkGold = 0xFFC8891A, paleGold = 0xFFFFE7A3, royalBlue = 0xFF1D4E89,
                         navy = 0xFF0F2A4F, nightInk = 0xFF231A2E, linen = 0xFFF3EBDA, linenShadow = 0xFFDDCFB2,
                         bandageLine = 0xFFC2AE8A;
}

// The Eye of Horus stroked in `color`, about `width` wide around `centre`.
void paintEyeOfHorus(QPainter& canvas, QPointF centre, const QColor& color, double width);
// The striped royal headdress in the unit square (overhanging it a little).
void paintNemes(QPainter& canvas);
// A bandaged mummy standing on the origin, facing -x, about 88 tall.
void paintMummy(QPainter& canvas, bool walking, double time, double wave, double phase = 0);
// The standing mummy in two parts: what stays (legs, back arm, body, head and
// face) and what moves (the loose bandage end and the front arm, waving by
// `wave`). The still part first, then the moving one: paintMummy standing.
void paintStandingMummyStill(QPainter& canvas);
void paintStandingMummyMoving(QPainter& canvas, double time, double wave);
// A camel on the origin, facing -x; a silhouette colour draws it flat in that
// one colour without its details.
void paintCamel(QPainter& canvas, bool cargo, bool rider, double stride,
                std::optional<QColor> silhouette = std::nullopt);
void paintPalm(QPainter& canvas, QPointF base, double height);
// A sphinx one unit long from its paws at `base` (facing -x).
void paintSphinx(QPainter& canvas, QPointF base, double scale);
void paintPyramid(QPainter& canvas, QPointF apex, double baseY, double left, double right, double glint = 0,
                  double haze = 0);
// A four-pointed sparkle of outer radius `size`.
void paintGlint(QPainter& canvas, QPointF centre, const QColor& color, double size);
// A falcon facing +x; `flap` is the wing-beat phase.
void paintFalcon(QPainter& canvas, double flap);

class NemesPainter : public ArtPainter {
public:
    void paint(QPainter& canvas, QSizeF size) const override;
    bool shouldRepaint(const NemesPainter&) const { return false; }
};
