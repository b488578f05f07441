#pragma once

#include <QFont>
#include <QString>

// The faces every receipt is written in, PDF pages and the printer's raster
// lines alike: Noto Naskh Arabic, Noto Sans (regular and bold) and Noto Sans
// Math for the U+2212 minus, compiled in under :/google_fonts and loaded once
// for the run. A face that is missing is Helvetica.
namespace ReceiptFonts {

struct Families {
    QString naskh;
    QString sans;
    QString sansBold;
    QString math;
};

const Families& families();

// Noto Naskh Arabic, with Noto Sans (bold for a bold text) for the Latin
// letters it lacks and Noto Sans Math for the minus. Naskh itself is never
// more than its regular face.
QFont naskh(double pointSize, bool bold = false);
// Noto Sans regular or bold, with Noto Naskh Arabic for the Arabic script and
// Noto Sans Math for the minus.
QFont sans(double pointSize, bool bold);

}  // namespace ReceiptFonts
