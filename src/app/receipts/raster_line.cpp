#include "receipts/raster_line.h"

#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "receipts/receipt_fonts.h"
#include "receipts/receipt_service.h"

namespace {

// The printer's normal characters are 24 dots high; the face's em a little
// less, so the marks above and below the letters fit the line.
constexpr int kPixelSize = 20;

// Lays the text out in a column `width` dots wide, before the size
// multipliers stretch it.
double layOut(QTextLayout& layout, const QString& text, const RasterLine::Look& look, double width,
              QPaintDevice* device) {
    QFont font = ReceiptFonts::sans(10, look.bold);
    font.setPixelSize(kPixelSize);
    layout.setText(text);
    layout.setFont(QFont(font, device));
    const Qt::LayoutDirection dir = ReceiptService::isRtl(text) ? Qt::RightToLeft : Qt::LeftToRight;
    const Qt::Alignment edge =
        look.centre ? Qt::AlignHCenter : (dir == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    QTextOption option(edge | Qt::AlignAbsolute);
    option.setTextDirection(dir);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    double y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // One printer line at least, as tall as the face needs beyond it.
        const double h = std::max<double>(RasterLine::kLineDots, std::ceil(line.height()));
        line.setPosition(QPointF(0, y + (h - line.height()) / 2));
        y += h;
    }
    layout.endLayout();
    return y;
}

}  // namespace

namespace RasterLine {

int paint(QPainter& p, const QString& text, const Look& look) {
    const int wide = std::clamp(look.width, 1, 2), tall = std::clamp(look.height, 1, 2);
    QTextLayout layout;
    const double height = layOut(layout, text, look, double(kHeadDots) / wide, p.device());
    p.save();
    p.scale(wide, tall);
    p.setPen(Qt::black);
    layout.draw(&p, QPointF(0, 0));
    p.restore();
    return int(std::ceil(height * tall));
}

QImage image(const QString& text, const Look& look) {
    // Measured on a scratch image of the same resolution, then drawn.
    QImage scratch(1, 1, QImage::Format_Grayscale8);
    const int wide = std::clamp(look.width, 1, 2), tall = std::clamp(look.height, 1, 2);
    QTextLayout probe;
    const int height = int(std::ceil(layOut(probe, text, look, double(kHeadDots) / wide, &scratch) * tall));
    QImage out(kHeadDots, std::max(1, height), QImage::Format_Grayscale8);
    out.fill(Qt::white);
    QPainter p(&out);
    paint(p, text, look);
    return out;
}

}  // namespace RasterLine
