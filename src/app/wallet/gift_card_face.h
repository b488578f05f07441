#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QWidget>

#include "core/currency_service.h"
#include "theme/glyphs.h"
#include "theme/motion.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/network_images.h"
#include "wallet/gift_answers.h"
#include "wallet/gift_looks.h"

namespace gift_detail {

// A card's picture cropped into a rounded box, or a faint tint with the
// ticket sign where there is none or it does not load.
class CardPicture : public QWidget {
public:
    CardPicture(const QString& imageUrl, int decodeWidth, double radius, bool accentTint,
                QWidget* parent = nullptr)
        : QWidget(parent), m_radius(radius), m_accentTint(accentTint) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        const QString address = giftPictureAddress(imageUrl);
        if (address.isEmpty()) return;
        NetworkImages::shared().load(address, decodeWidth, this, [this](const QImage& img) {
            m_image = img;
            update();
        });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        p.setClipPath(shape);
        if (m_image.isNull()) {
            const QColor tint = m_accentTint ? kPink : ToviraTheme::purple();
            p.fillRect(rect(), Motion::withOpacity(tint, 0.10));
            const double side = std::min(width(), height()) * 0.4;
            paintGlyph(p, Glyph::Ticket, QRectF((width() - side) / 2, (height() - side) / 2, side, side), tint);
            return;
        }
        const QSizeF s = QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), s), m_image);
    }

private:
    QImage m_image;
    double m_radius;
    bool m_accentTint;
};

// One card of the grid: the picture over the name and the price, with the
// clock of a code that comes later. Its box keeps the grid's proportion.
class CardFace : public QWidget {
public:
    explicit CardFace(const GiftProduct& product, QWidget* parent = nullptr)
        : QWidget(parent), m_name(product.name), m_price(product.price), m_onRequest(product.onRequest) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        m_picture = new CardPicture(product.imageUrl, 300, 16, false, this);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return qRound(w / kTileRatio); }
    QSize sizeHint() const override { return {160, heightForWidth(160)}; }
    QSize minimumSizeHint() const override { return {80, 80}; }

protected:
    void resizeEvent(QResizeEvent*) override {
        m_picture->setGeometry(QRect(6, 6, width() - 12, std::max(0, height() - 6 - kText)));
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setLayoutDirection(layoutDirection());
        const bool r = rtl(this);
        const Qt::Alignment start = (r ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter;
        const QRectF nameBox(10, height() - kText + 6, width() - 20, 20);
        const QFont nameFont = Theme::font(TextRole::TileName);
        p.setFont(nameFont);
        p.setPen(Theme::color(ColorRole::Ink));
        p.drawText(nameBox, start, QFontMetricsF(nameFont).elidedText(m_name, Qt::ElideRight, nameBox.width()));

        const QFont priceFont = Theme::font(TextRole::SmallStrong);
        p.setFont(priceFont);
        p.setPen(kPink);
        const QString price = CurrencyService::format(m_price);
        const double w = QFontMetricsF(priceFont).horizontalAdvance(price);
        const QRectF priceLine(10, height() - kText + 28, width() - 20, 18);
        const QRectF priceBox(r ? priceLine.right() - w : priceLine.left(), priceLine.top(), w,
                              priceLine.height());
        p.setLayoutDirection(Qt::LeftToRight);
        p.drawText(priceBox, Qt::AlignLeft | Qt::AlignVCenter, price);
        if (m_onRequest) {
            const double x = r ? priceBox.left() - 20 : priceBox.right() + 6;
            paintGlyph(p, Glyph::Schedule, QRectF(x, priceLine.top() + 2, 14, 14), ToviraTheme::muted());
        }
    }

private:
    static constexpr int kText = 52;
    QString m_name;
    double m_price;
    bool m_onRequest;
    CardPicture* m_picture;
};

}  // namespace gift_detail
