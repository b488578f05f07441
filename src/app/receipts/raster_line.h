#pragma once

#include <QImage>
#include <QString>

class QPainter;

// A receipt line the printer's Latin-1 characters cannot hold (a name in
// Arabic script, a euro sign), drawn instead as a picture of the line for the
// printer's raster command: the receipt faces at the size of the printer's
// own characters, right to left where the text holds Arabic script, wrapped
// to the print head's width as the printer wraps its text.
namespace RasterLine {

// The 58 mm print head, and the height of one line of the printer's
// normal-size characters, in dots.
constexpr int kHeadDots = 384;
constexpr int kLineDots = 24;

// What the printer would have done with the line as text.
struct Look {
    bool centre = false;
    bool bold = false;
    int height = 1;  // character height and width multipliers, 1 or 2
    int width = 1;
};

// kHeadDots wide, as tall as the wrapped lines; black on white.
QImage image(const QString& text, const Look& look);

// What image() draws, on any painter; answers the height in dots.
int paint(QPainter& p, const QString& text, const Look& look);

}  // namespace RasterLine
