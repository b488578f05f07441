#pragma once

#include <QList>
#include <QString>

#include "core/json.h"
#include "theme/scrolling_sheet.h"

class HomeState;
class QLabel;
class QPushButton;

// What a code purchase hands the delivery sheet.
struct PurchaseDelivery {
    int cardsUntilGift = 0;
    QString category;
    QString productName;
    qint64 every = 0;          // cards per gift
    Json items;                // the answer's delivered entries
    double milestoneGift = 0;  // dinars earned by this purchase
    double total = 0;          // US dollars
    qint64 giftAmount = 0;     // dinars of the next gift

    // The entries that are maps, each starting from the purchase's category
    // and then taking the entry's own keys.
    QList<Json> deliveredCards() const;
    // Which gift line shows: none, the earned gift, or the cards still to buy.
    enum class GiftLine { None, Milestone, Progress };
    GiftLine giftLine() const;
    QString giftText() const;
};

// The sheet after a code purchase: the check mark, the gift line, one card
// per delivered code, and print and PDF for the receipt.
class PurchaseDeliverySheet : public ScrollingSheet {
    Q_OBJECT
public:
    explicit PurchaseDeliverySheet(PurchaseDelivery delivery, QWidget* parent = nullptr);

    const PurchaseDelivery& delivery() const { return m_delivery; }
    const QList<Json>& cards() const { return m_cards; }
    QString totalText() const;
    // Hands the receipt PDF to the share facility.
    void sharePdf();

    // Round to the nearest whole (halves away from zero), "," every three digits.
    static QString formatMilestoneAmount(double amount);

    void refresh() override;

private:
    class GiftBox;

    PurchaseDelivery m_delivery;
    QList<Json> m_cards;
    QLabel* m_heading;
    GiftBox* m_gift = nullptr;
    QLabel* m_productName = nullptr;
    QPushButton* m_pdf = nullptr;
};

// The delivery sheet of a code purchase over the home view; closing it goes
// home.
void showPurchaseDelivery(HomeState* home, PurchaseDelivery delivery);
