#pragma once

#include <QString>

#include "toolkit/view.h"

class NewYearFitText;
class NyButton;
class NyIconButton;
class QLabel;
class QVBoxLayout;
class NewYearParagraph;

// What the New Year event offers on the dashboard, read from its state.
namespace NewYearOffer {
// The gift opens, not yet claimed, and waits for an identity check.
bool identityWaiting();
// The banner's gift row: the voucher code to use, the gift to open, or none.
enum class Row { Code, Gift, None };
Row bannerRow();
// The gift card without the mode: the code, the identity text, the gift
// text, or nothing at all.
enum class Card { Code, IdentityWaiting, GiftWaiting, Empty };
Card giftCard();
}  // namespace NewYearOffer

// The gift's code waiting to be used: a line, the code to copy and a button
// that opens the voucher page with it.
class NewYearVoucherRow : public View {
    Q_OBJECT
public:
    explicit NewYearVoucherRow(const QString& code, QWidget* parent = nullptr);
    const QString& code() const { return m_code; }
    void refresh() override;

private:
    QString m_code;
    QLabel* m_line;
    NyButton* m_use;
};

// The dashboard's New Year banner while the mode is on: the year to come
// behind the stars, Santa, the days left in December, the tune, and the gift
// to open or its code.
class NewYearBanner : public View {
    Q_OBJECT
public:
    explicit NewYearBanner(QWidget* parent = nullptr);
    void refresh() override;

private:
    class Card;
    class SantaDisc;
    void syncGift();
    void syncTune();

    Card* m_card;
    NewYearFitText* m_title;
    QLabel* m_days;
    NewYearParagraph* m_wish;
    NyIconButton* m_tune;
    QWidget* m_giftRow;
    QVBoxLayout* m_giftLay;
    int m_row = -1;
    QString m_code;
};

// In the season without the mode: a slim card, only when there is something
// to do (a gift to open or a code to use).
class NewYearGiftCard : public View {
    Q_OBJECT
public:
    explicit NewYearGiftCard(QWidget* parent = nullptr);
    void refresh() override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void rebuild();

    QWidget* m_box;
    QVBoxLayout* m_boxLay;
};
