#include "theme/tovira_logo.h"

#include <QGraphicsDropShadowEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>
#include <numbers>

#include "art/gaming_art.h"
#include "art/pharaoh_art.h"
#include "art/santa_art.h"
#include "art/zombie_art.h"
#include "modes/app_modes.h"
#include "theme/tovira_theme.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Picks the variant of the first mode that is on, in priority order.
void paintMarkForModes(QPainter& canvas, QSizeF size) {
    if (PharaohMode::enabled().value()) return paintToviraMarkPharaoh(canvas, size);
    if (ZombieMode::enabled().value()) return paintToviraMarkZombie(canvas, size);
    if (GamingMode::enabled().value()) return paintToviraMarkGaming(canvas, size);
    if (NewYear::enabled().value()) return paintToviraMarkNewYear(canvas, size);
    paintToviraMark(canvas, size);
}

}  // namespace

void paintToviraMark(QPainter& canvas, QSizeF size, std::optional<QColor> badgeColor,
                     std::optional<QColor> sparkColor) {
    QPainter& p = canvas;
    const double w = size.width(), h = size.height();
    const double a = 0.24 * w, b = 0.76 * w, t = 0.44 * h, e = 0.78 * h, d = b - a;

    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    // Handle: the upper half circle, left end over the top to the right end.
    const double r = 0.3 * d;
    const QRectF handleBox((a + b) / 2 - r, t - r, 2 * r, 2 * r);
    QPainterPath handle;
    handle.arcMoveTo(handleBox, 180);
    handle.arcTo(handleBox, 180, -180);  // Qt's angles run counter-clockwise
    QPen handlePen(Qt::white, 0.15 * d);
    handlePen.setCapStyle(Qt::RoundCap);
    p.strokePath(handle, handlePen);

    QPainterPath body;
    body.addRoundedRect(QRectF(QPointF(a, t), QPointF(b, e)), 0.16 * d, 0.16 * d);
    p.fillPath(body, Qt::white);

    p.save();
    p.setClipPath(body);
    QPainterPath shine;
    shine.moveTo(a, t);
    shine.lineTo(a + 0.42 * d, t);
    shine.lineTo(a + 0.18 * d, e);
    shine.lineTo(a, e);
    shine.closeSubpath();
    p.fillPath(shine, QColor(255, 255, 255, 56));
    p.restore();

    const QPointF c(0.78 * w, 0.23 * h);
    p.setPen(Qt::NoPen);
    p.setBrush(badgeColor.value_or(QColor(Qt::white)));
    p.drawEllipse(c, 0.155 * w, 0.155 * w);

    const double outer = 0.115 * w, inner = 0.4 * outer;
    QPainterPath star;
    for (int k = 0; k < 4; ++k) {
        const double ao = k * kPi / 2 - kPi / 2, ai = k * kPi / 2 - kPi / 4;
        const QPointF po = c + QPointF(outer * std::cos(ao), outer * std::sin(ao));
        if (k == 0) star.moveTo(po);
        else star.lineTo(po);
        star.lineTo(c + QPointF(inner * std::cos(ai), inner * std::sin(ai)));
    }
    star.closeSubpath();
    p.fillPath(star, sparkColor.value_or(ToviraTheme::purpleDeep()));
    p.restore();
}

void paintToviraMarkNewYear(QPainter& canvas, QSizeF size) {
    const double w = size.width(), h = size.height();
    paintToviraMark(canvas, size, QColor(0xFBBF24), QColor(0x1E3A8A));
    paintSantaHat(canvas, QPointF(0.34 * w, 0.43 * h), 0.34 * w, -0.35);
}

void paintToviraMarkPharaoh(QPainter& canvas, QSizeF size) {
    const double w = size.width(), h = size.height();
    paintToviraMark(canvas, size, QColor(0xF2C14E), QColor(0x1D4E89));
    paintEyeOfHorus(canvas, QPointF(0.5 * w, 0.615 * h), QColor(0x1D4E89), 0.34 * w);
}

void paintToviraMarkGaming(QPainter& canvas, QSizeF size) {
    const double w = size.width(), h = size.height();
    paintToviraMark(canvas, size, QColor(0x22D3EE), QColor(0x1E1B4B));
    canvas.save();
    canvas.translate(0.5 * w, 0.625 * h);
    canvas.scale(0.4 * w / 124, 0.4 * w / 124);
    paintGamepad(canvas, 0.55);
    canvas.restore();
}

void paintToviraMarkZombie(QPainter& canvas, QSizeF size) {
    const double w = size.width(), h = size.height();
    paintToviraMark(canvas, size, QColor(0xA3E635), QColor(0x2E1065));
    const QList<SlimeDrip> drips = {
        {0.32 * w, 0.06 * h}, {0.46 * w, 0.13 * h}, {0.6 * w, 0.045 * h}, {0.69 * w, 0.1 * h}};
    paintSlime(canvas, drips, 0.075 * h, 0.05 * w, 0.235 * w, 0.765 * w, 0.425 * h);
}

ToviraLogo::ToviraLogo(double size, QWidget* parent)
    : View(parent), m_size(size), m_shadow(new QGraphicsDropShadowEffect(this)) {
    const int edge = int(std::ceil(size));
    setFixedSize(edge, edge);
    setAttribute(Qt::WA_TranslucentBackground);
    // The shadow spills beyond the square, which only an effect can draw.
    m_shadow->setOffset(0, 0.12 * size);
    m_shadow->setBlurRadius(0.4 * size);
    setGraphicsEffect(m_shadow);
    refresh();
}

void ToviraLogo::refresh() {
    QColor shadow = ToviraTheme::purple();
    shadow.setAlphaF(0.35f);
    m_shadow->setColor(shadow);
    update();
}

void ToviraLogo::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, m_size, m_size);
    QPainterPath square;
    square.addRoundedRect(box, 0.28 * m_size, 0.28 * m_size);
    p.fillPath(square, ToviraTheme::brandGradient(box));
    paintMarkForModes(p, box.size());
}

const std::vector<int>& toviraIconSizes() {
    static const std::vector<int> sizes{16, 24, 32, 48, 64, 128, 256, 512};
    return sizes;
}

QImage toviraIconImage(int pixels) {
    QImage img(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The default palette, not the user's: the desktop shows one brand.
    const ToviraPalette& brand = ToviraTheme::userPalettes().front();
    const QRectF box(0, 0, pixels, pixels);
    p.setPen(Qt::NoPen);
    p.setBrush(ToviraTheme::brandGradient(box, brand));
    const qreal inset = pixels >= 32 ? pixels / 16.0 : 0;
    const QRectF square = box.adjusted(inset, inset, -inset, -inset);
    p.drawRoundedRect(square, square.width() * 0.24, square.width() * 0.24);
    p.translate(square.topLeft());
    paintToviraMark(p, square.size(), std::nullopt, brand.deep);
    return img;
}

QIcon toviraIcon() {
    QIcon icon;
    for (int size : toviraIconSizes()) icon.addPixmap(QPixmap::fromImage(toviraIconImage(size)));
    return icon;
}
