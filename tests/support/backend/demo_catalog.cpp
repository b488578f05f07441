#include "backend/demo_catalog.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace fake::demo_catalog {

namespace {

// How a brand's picture looks: two colours and the sign drawn on them.
enum class Sign { Sim, Wifi, Pad, Globe, Play, Bolt };

struct Brand {
    const char* key;
    QRgb from;
    QRgb to;
    Sign sign;
};

const Brand kBrands[] = {
    {"zain", 0x5B21B6, 0x22D3EE, Sign::Sim},          {"asiacell", 0xB91C1C, 0xF97316, Sign::Sim},
    {"korek", 0x0F766E, 0x84CC16, Sign::Sim},         {"korek bundles", 0xBE185D, 0xF472B6, Sign::Bolt},
    {"earthlink", 0x1D4ED8, 0x38BDF8, Sign::Wifi},    {"fastlink", 0x0369A1, 0x2DD4BF, Sign::Wifi},
    {"steam", 0x111827, 0x3B82F6, Sign::Pad},         {"playstation", 0x1E3A8A, 0x6366F1, Sign::Pad},
    {"pubg", 0x92400E, 0xFBBF24, Sign::Pad},          {"google play", 0x047857, 0xFACC15, Sign::Play},
    {"travel esim", 0x312E81, 0xA855F7, Sign::Globe}, {"europe esim", 0x1E40AF, 0xFDE047, Sign::Globe},
};

// A brand's picture key: its tag with blanks as dashes.
std::string keyOf(std::string tag) {
    for (char& c : tag)
        if (c == ' ') c = '-';
    return tag;
}

const Brand* brandOf(const QString& key) {
    for (const Brand& b : kBrands)
        if (key == QString::fromStdString(keyOf(b.key))) return &b;
    return nullptr;
}

Json product(qint64 id, const char* name, double price, const char* category, const char* tag, int stock, int rank,
             bool needsNumber = false, bool picture = true) {
    Json p = {
        {"id", id},
        {"name", name},
        {"price", price},
        {"category", category},
        {"group_tag", tag},
        {"image_url", picture ? std::string("quenza_api/index.php?action=") + kPictureAction + "&key=" + keyOf(tag)
                              : std::string()},
        {"available_stock", stock},
        {"best_rank", rank},
        {"needs_number", needsNumber},
        {"description", ""}};
    if (needsNumber) p["number_label"] = "Phone number";
    return p;
}

void drawSign(QPainter& p, Sign sign, const QRectF& box) {
    const QColor ink(255, 255, 255, 235);
    QPen pen(ink, box.width() * 0.07, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QPointF c = box.center();
    const double r = box.width() / 2;
    switch (sign) {
    case Sign::Sim: {
        QPainterPath card;
        card.moveTo(c.x() - r * 0.6, c.y() - r);
        card.lineTo(c.x() + r * 0.25, c.y() - r);
        card.lineTo(c.x() + r * 0.6, c.y() - r * 0.65);
        card.lineTo(c.x() + r * 0.6, c.y() + r);
        card.lineTo(c.x() - r * 0.6, c.y() + r);
        card.closeSubpath();
        p.drawPath(card);
        p.setBrush(ink);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(c.x() - r * 0.3, c.y() - r * 0.1, r * 0.6, r * 0.55), r * 0.08, r * 0.08);
        break;
    }
    case Sign::Wifi:
        for (int i = 1; i <= 3; ++i) {
            const double a = r * 0.35 * i;
            p.drawArc(QRectF(c.x() - a, c.y() + r * 0.5 - a, 2 * a, 2 * a), 45 * 16, 90 * 16);
        }
        p.setBrush(ink);
        p.drawEllipse(QPointF(c.x(), c.y() + r * 0.5), r * 0.1, r * 0.1);
        break;
    case Sign::Pad:
        p.drawRoundedRect(QRectF(c.x() - r, c.y() - r * 0.55, 2 * r, r * 1.1), r * 0.5, r * 0.5);
        p.drawLine(QPointF(c.x() - r * 0.6, c.y()), QPointF(c.x() - r * 0.2, c.y()));
        p.drawLine(QPointF(c.x() - r * 0.4, c.y() - r * 0.2), QPointF(c.x() - r * 0.4, c.y() + r * 0.2));
        p.setBrush(ink);
        p.drawEllipse(QPointF(c.x() + r * 0.35, c.y() - r * 0.1), r * 0.08, r * 0.08);
        p.drawEllipse(QPointF(c.x() + r * 0.55, c.y() + r * 0.12), r * 0.08, r * 0.08);
        break;
    case Sign::Globe:
        p.drawEllipse(c, r, r);
        p.drawEllipse(c, r * 0.45, r);
        p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
        p.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
        break;
    case Sign::Play: {
        QPainterPath t;
        t.moveTo(c.x() - r * 0.55, c.y() - r * 0.8);
        t.lineTo(c.x() + r * 0.75, c.y());
        t.lineTo(c.x() - r * 0.55, c.y() + r * 0.8);
        t.closeSubpath();
        p.setBrush(ink);
        p.setPen(Qt::NoPen);
        p.drawPath(t);
        break;
    }
    case Sign::Bolt: {
        QPainterPath b;
        b.moveTo(c.x() + r * 0.15, c.y() - r);
        b.lineTo(c.x() - r * 0.55, c.y() + r * 0.1);
        b.lineTo(c.x() - r * 0.05, c.y() + r * 0.1);
        b.lineTo(c.x() - r * 0.15, c.y() + r);
        b.lineTo(c.x() + r * 0.55, c.y() - r * 0.1);
        b.lineTo(c.x() + r * 0.05, c.y() - r * 0.1);
        b.closeSubpath();
        p.setBrush(ink);
        p.setPen(Qt::NoPen);
        p.drawPath(b);
        break;
    }
    }
}

QByteArray paint(const Brand& brand) {
    constexpr int kSide = 400;
    QImage image(kSide, kSide, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, kSide, kSide);
    g.setColorAt(0, QColor::fromRgb(brand.from));
    g.setColorAt(1, QColor::fromRgb(brand.to));
    p.fillRect(image.rect(), g);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        p.setBrush(QColor(255, 255, 255, 18 + 8 * i));
        const double r = kSide * (0.75 - 0.16 * i);
        p.drawEllipse(QPointF(kSide * 0.92, kSide * 0.08), r, r);
    }
    drawSign(p, brand.sign, QRectF(kSide * 0.3, kSide * 0.3, kSide * 0.4, kSide * 0.4));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace

Json products() {
    return Json::array({
        product(1, "Zain 5,000 IQD", 3.9, "mobile", "zain", 25, 2),
        product(2, "Zain 10,000 IQD", 7.75, "mobile", "zain", 18, 1),
        product(3, "Zain 25,000 IQD", 19.25, "mobile", "zain", 6, 0),
        product(4, "Asiacell 5,000 IQD", 3.9, "mobile", "asiacell", 0, 0),
        product(5, "Asiacell 10,000 IQD", 7.75, "mobile", "asiacell", 11, 0),
        product(6, "Korek 10,000 IQD", 7.75, "mobile", "korek", 0, 0),
        product(7, "Travel eSIM 5 GB", 12.0, "esim", "travel esim", 30, 0),
        product(8, "Korek bundle 15 GB", 9.5, "mobile", "korek bundles", 50, 0, true),
        product(9, "Korek bundle 40 GB", 19.0, "mobile", "korek bundles", 20, 0, true),
        product(10, "Earthlink 1 month", 19.0, "internet", "earthlink", 9, 3),
        product(11, "Earthlink 3 months", 52.0, "internet", "earthlink", 4, 0),
        product(12, "FastLink 50 GB", 15.0, "internet", "fastlink", 12, 0),
        product(13, "PUBG 60 UC", 1.1, "online", "pubg", 99, 6),
        product(14, "PUBG 325 UC", 5.2, "online", "pubg", 60, 0),
        product(15, "Steam 20 USD", 21.5, "online", "steam", 12, 0),
        product(16, "Steam 50 USD", 53.0, "online", "steam", 5, 0),
        product(17, "PlayStation 25 USD", 26.0, "online", "playstation", 7, 4),
        product(18, "PlayStation 50 USD", 51.0, "online", "playstation", 3, 0),
        product(19, "Google Play 10 USD", 10.75, "online", "google play", 40, 5),
        product(20, "Google Play 25 USD", 26.5, "online", "google play", 15, 0),
        product(21, "iTunes 15 USD", 16.0, "online", "itunes", 10, 0, false, false),
        product(22, "Travel eSIM 10 GB", 20.0, "esim", "travel esim", 14, 0),
        product(23, "Europe eSIM 3 GB", 9.0, "esim", "europe esim", 8, 7),
    });
}

QByteArray picture(const QString& key) {
    static QHash<QString, QByteArray> painted;
    const Brand* brand = brandOf(key);
    if (!brand) return {};
    auto it = painted.find(key);
    if (it == painted.end()) it = painted.insert(key, paint(*brand));
    return *it;
}

}  // namespace fake::demo_catalog
