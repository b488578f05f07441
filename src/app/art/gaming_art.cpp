#include "art/gaming_art.h"

#include <QImage>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

QColor withAlpha(QColor c, double a) {
    c.setAlphaF(float(a));
    return c;
}

// One horizontal and one vertical box pass over premultiplied pixels.
void boxBlur(QImage& img, int radius) {
    if (radius < 1) return;
    const int w = img.width(), h = img.height();
    std::vector<quint32> line(size_t(std::max(w, h)));
    auto pass = [&](int count, int length, auto pixelAt) {
        for (int i = 0; i < count; ++i) {
            for (int j = 0; j < length; ++j) line[size_t(j)] = *pixelAt(i, j);
            int sum[4] = {0, 0, 0, 0};
            auto add = [&](int j, int sign) {
                if (j < 0 || j >= length) return;
                const quint32 p = line[size_t(j)];
                sum[0] += sign * int(p & 0xff);
                sum[1] += sign * int((p >> 8) & 0xff);
                sum[2] += sign * int((p >> 16) & 0xff);
                sum[3] += sign * int(p >> 24);
            };
            for (int j = -radius; j < radius; ++j) add(j, 1);
            const int window = 2 * radius + 1;
            for (int j = 0; j < length; ++j) {
                add(j + radius, 1);
                quint32 out = 0;
                for (int c = 0; c < 4; ++c) out |= quint32(std::clamp(sum[c] / window, 0, 255)) << (8 * c);
                *pixelAt(i, j) = out;
                add(j - radius, -1);
            }
        }
    };
    pass(h, w, [&](int y, int x) { return reinterpret_cast<quint32*>(img.scanLine(y)) + x; });
    pass(w, h, [&](int x, int y) { return reinterpret_cast<quint32*>(img.scanLine(y)) + x; });
}

// Three box passes approximate a Gaussian of the given sigma.
void gaussianBlur(QImage& img, double sigma) {
    if (sigma <= 0.0) return;
    const int n = 3;
    const double ideal = std::sqrt(12.0 * sigma * sigma / n + 1.0);
    int wl = int(std::floor(ideal));
    if (wl % 2 == 0) --wl;
    const int wu = wl + 2;
    const int m =
        int(std::lround((12.0 * sigma * sigma - n * wl * wl - 4.0 * n * wl - 3.0 * n) / (-4.0 * wl - 4.0)));
    for (int i = 0; i < n; ++i) boxBlur(img, ((i < m ? wl : wu) - 1) / 2);
}

// Paints `draw` blurred by a Gaussian of `sigma` local units. QPainter has
// no mask filters, so the drawing goes through an offscreen layer in device
// pixels and is blurred there; `bounds` is the drawing's extent in local units.
void paintBlurred(QPainter& p, const QRectF& bounds, double sigma, const std::function<void(QPainter&)>& draw) {
    const QTransform world = p.worldTransform();
    const double scale = std::sqrt(std::abs(world.determinant()));
    const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const double sigmaDevice = sigma * scale;
    const QRectF deviceRect =
        world.mapRect(bounds).adjusted(-3 * sigmaDevice, -3 * sigmaDevice, 3 * sigmaDevice, 3 * sigmaDevice);
    const QRect area = deviceRect.toAlignedRect();
    if (area.isEmpty() || area.width() * dpr > 4096 || area.height() * dpr > 4096) return;

    QImage layer(area.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::Antialiasing);
        lp.translate(-area.topLeft());
        lp.setWorldTransform(world, true);
        draw(lp);
    }
    gaussianBlur(layer, sigmaDevice * dpr);

    p.save();
    p.resetTransform();
    p.drawImage(area.topLeft(), layer);
    p.restore();
}

QPainterPath gamepadBody() {
    QPainterPath b;
    b.moveTo(-34, -26);
    b.cubicTo(-18, -32, 18, -32, 34, -26);
    b.cubicTo(50, -26, 60, -4, 62, 14);
    b.cubicTo(63.5, 26, 54, 43, 40, 36);
    b.cubicTo(30, 31, 20, 16, 14, 16);
    b.lineTo(-14, 16);
    b.cubicTo(-20, 16, -30, 31, -40, 36);
    b.cubicTo(-54, 43, -63.5, 26, -62, 14);
    b.cubicTo(-60, -4, -50, -26, -34, -26);
    b.closeSubpath();
    return b;
}

void disc(QPainter& p, QPointF c, double r, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(c, r, r);
}

}  // namespace

QColor gmHue(double t, double saturation) {
    const double h = t - std::floor(t);
    return QColor::fromHsvF(float(std::clamp(h, 0.0, 1.0)), float(std::clamp(saturation, 0.0, 1.0)), 1.0f).toRgb();
}

QList<QColor> gmRainbow(double t) {
    QList<QColor> colors;
    for (int i = 0; i <= 6; ++i) colors.append(gmHue(i / 6.0 + t));
    return colors;
}

void paintGamepad(QPainter& canvas, double hue) {
    QPainter& p = canvas;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath body = gamepadBody();

    paintBlurred(p, body.boundingRect(), 10,
                 [&](QPainter& lp) { lp.fillPath(body, withAlpha(gmHue(hue), 0.35)); });

    QLinearGradient fill(QPointF(0, -32), QPointF(0, 42));
    fill.setColorAt(0.0, QColor(0x353060));
    fill.setColorAt(0.5, QColor(0x1E1A3C));
    fill.setColorAt(1.0, QColor(0x110E26));
    p.fillPath(body, fill);

    p.save();
    p.setClipPath(body);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(Qt::white, 0.08));
    p.drawEllipse(QRectF(QPointF(-50, -40), QPointF(50, -8)));
    p.restore();

    p.strokePath(body, QPen(QColor(0x4B4590), 1.2));

    QPainterPath bar;
    bar.moveTo(-30, -24.5);
    bar.cubicTo(-14, -29, 14, -29, 30, -24.5);
    QLinearGradient rainbow(QPointF(-30, -26), QPointF(30, -26));
    const QList<QColor> hues = gmRainbow(hue);
    for (int i = 0; i < hues.size(); ++i) rainbow.setColorAt(double(i) / (hues.size() - 1), hues[i]);
    auto barPen = [&](double width) {
        QPen pen(QBrush(rainbow), width);
        pen.setCapStyle(Qt::RoundCap);
        return pen;
    };
    p.strokePath(bar, barPen(3));
    paintBlurred(p, bar.boundingRect().adjusted(-4, -4, 4, 4), 4,
                 [&](QPainter& lp) { lp.strokePath(bar, barPen(7)); });

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x0E0C20));
    p.drawRoundedRect(QRectF(-36 - 10, -3 - 3.5, 20, 7), 2, 2);
    p.drawRoundedRect(QRectF(-36 - 3.5, -3 - 10, 7, 20), 2, 2);
    disc(p, QPointF(-36, -3), 2, QColor(0x2B2752));

    struct Button {
        QPointF at;
        QColor color;
    };
    const Button buttons[] = {
        {{36, -11}, QColor(0xFACC15)},
        {{44, -3}, QColor(0xFB7185)},
        {{36, 5}, QColor(0x4ADE80)},
        {{28, -3}, QColor(0x22D3EE)},
    };
    for (const Button& b : buttons) {
        disc(p, b.at, 7, withAlpha(b.color, 0.28));
        disc(p, b.at, 4.6, b.color);
        disc(p, b.at + QPointF(-1.4, -1.4), 1.4, withAlpha(Qt::white, 0.75));
    }

    for (const QPointF stick : {QPointF(-16, 8), QPointF(16, 8)}) {
        disc(p, stick, 8.5, QColor(0x0E0C20));
        disc(p, stick, 6, QColor(0x2E2A5A));
        p.setPen(QPen(QColor(0x5A54A8), 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(stick, 6.0, 6.0);
    }

    disc(p, QPointF(0, -10), 4.5, withAlpha(gmHue(hue + 0.5), 0.35));
    disc(p, QPointF(0, -10), 2.6, gmHue(hue + 0.5));
    p.restore();
}
