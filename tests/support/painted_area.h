#pragma once

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <functional>

// Checks an area a painter names for where it draws against what it draws.
namespace PaintedArea {

// A transparent picture of `size` at `dpr`, painted by `paint`.
inline QImage picture(QSize size, qreal dpr, const std::function<void(QPainter&)>& paint) {
    QImage img(size * dpr, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    QPainter p(&img);
    paint(p);
    return img;
}

// How many of the picture's painted device pixels lie outside `area`, in
// the picture's own coordinates.
inline int pixelsOutside(const QImage& img, const QRegion& area) {
    const qreal dpr = img.devicePixelRatio();
    int outside = 0;
    for (int y = 0; y < img.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(row[x]) && !area.contains(QPoint(int(x / dpr), int(y / dpr)))) ++outside;
    }
    return outside;
}

// The share of a box of `size` that `area` covers.
inline double share(const QRegion& area, QSize size) {
    qint64 covered = 0;
    for (const QRect& r : area& QRect(QPoint(), size)) covered += qint64(r.width()) * r.height();
    return double(covered) / (double(size.width()) * size.height());
}

}  // namespace PaintedArea
