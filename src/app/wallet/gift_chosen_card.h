#pragma once

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "core/currency_service.h"
#include "theme/text_roles.h"
#include "wallet/gift_answers.h"
#include "wallet/gift_card_face.h"
#include "wallet/gift_looks.h"
#include "wallet/wallet_library.h"

namespace gift_detail {

// The chosen card: its picture, the name on up to two lines and the price.
class ChosenCard : public QWidget {
public:
    explicit ChosenCard(const QString& name, QWidget* parent = nullptr) : QWidget(parent) {
        setObjectName(name);
        m_row = new QHBoxLayout(this);
        m_row->setContentsMargins(0, 0, 0, 0);
        m_row->setSpacing(Theme::space(Space::Row));
        auto* lines = new QVBoxLayout;
        lines->setSpacing(Theme::space(Space::Tight));
        m_name = label(name + QStringLiteral("_name"), TextRole::ItemName, ColorRole::Ink, this);
        m_name->setWordWrap(true);
        m_name->setMaximumHeight(QFontMetrics(Theme::font(TextRole::ItemName)).lineSpacing() * 2 + 2);
        m_price = label(name + QStringLiteral("_price"), TextRole::ItemName, ColorRole::Pink, this);
        m_price->setLayoutDirection(Qt::LeftToRight);
        lines->addWidget(m_name);
        lines->addWidget(m_price);
        lines->addStretch(1);
        m_row->addLayout(lines, 1);
    }
    void set(const GiftProduct* product) {
        if (!product) return;
        if (!m_picture || m_id != product->id || m_image != product->imageUrl) {
            delete m_picture;
            m_picture = new CardPicture(product->imageUrl, 180, 14, true, this);
            m_picture->setFixedSize(58, 58);
            m_row->insertWidget(0, m_picture, 0, Qt::AlignTop);
            m_id = product->id;
            m_image = product->imageUrl;
        }
        m_name->setText(product->name);
        m_price->setText(CurrencyService::format(product->price));
        m_price->setAlignment(WalletLibrary::startAlign(this) | Qt::AlignVCenter);
    }
    QString name() const { return m_name->text(); }
    QString price() const { return m_price->text(); }

private:
    QHBoxLayout* m_row;
    QPointer<CardPicture> m_picture;
    qint64 m_id = 0;
    QString m_image;
    QLabel* m_name;
    QLabel* m_price;
};

}  // namespace gift_detail
