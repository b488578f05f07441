#include "backend/demo_pay_logos.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace fake::demo_pay_logos {

namespace {

struct Logo {
    const char* key;
    QRgb colour;
    int bars;  // how many white bars cross it, so each logo looks its own
};

const Logo kLogos[] = {
    {"fastpay", 0xE4002B, 1},  {"fib", 0x00A19A, 2},     {"zaincash", 0x6E2C91, 3}, {"asiahawala", 0xD7262F, 2},
    {"qi", 0xF7941D, 1},       {"nass", 0x1E88E5, 3},    {"switch", 0x0EA5E9, 2},   {"korek", 0x0072BC, 1},
    {"rafidain", 0x0B6E4F, 2}, {"rasheed", 0x8B5E3C, 3},
};

QByteArray paint(const Logo& logo) {
    constexpr int kSide = 120;
    QImage image(kSide, kSide, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgb(logo.colour));
    p.drawRoundedRect(QRectF(0, 0, kSide, kSide), 28, 28);
    p.setBrush(QColor(255, 255, 255, 230));
    const double step = kSide / double(logo.bars + 1);
    for (int i = 1; i <= logo.bars; ++i) p.drawRoundedRect(QRectF(24, i * step - 7, kSide - 48, 14), 7, 7);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace

Reply answer(const RecordedRequest& request) {
    static QHash<QString, QByteArray> painted;
    const QString key = request.query(QStringLiteral("k"));
    for (const Logo& logo : kLogos) {
        if (key != QLatin1String(logo.key)) continue;
        auto it = painted.find(key);
        if (it == painted.end()) it = painted.insert(key, paint(logo));
        return Reply::raw(200, *it, "image/png");
    }
    return Reply::raw(404, "no such logo", "text/plain");
}

}  // namespace fake::demo_pay_logos
