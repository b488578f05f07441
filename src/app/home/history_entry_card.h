#pragma once

#include <QString>

#include "core/json_fwd.h"
#include "toolkit/view.h"

class QLabel;
class PosPrintButton;

// One entry of the purchase history as the screen reads it: texts trimmed,
// an absent value as empty, the price and the request id read leniently.
struct PurchaseEntry {
    QString title;
    double price = 0;
    QString cardNumber;
    QString secretCode;
    QString createdAt;
    QString number;
    QString numberLabel;
    QString giftFrom;
    QString giftTo;
    QString giftMessage;
    QString kind;
    QString status;  // as sent, not trimmed
    QString note;
    qint64 id = 0;
    QString category;

    static PurchaseEntry from(const Json& item);
    bool operator==(const PurchaseEntry&) const = default;

    bool isBundle() const { return kind == QLatin1String("bundle"); }
    bool isCardRequest() const { return kind == QLatin1String("card_request"); }
    bool isSentGift() const { return kind == QLatin1String("gift_sent"); }
    bool isReceivedGift() const { return !giftFrom.isEmpty(); }
    bool isGift() const { return isReceivedGift() || isSentGift(); }
    bool isPendingRequest() const { return isCardRequest() && status == QLatin1String("pending"); }
    bool isPrintable() const;

    // The receipt this entry prints: its heading, its one card and its total.
    QString receiptHeading() const;
    Json receiptCard() const;
    QString receiptTotal() const;
};

// One purchase of the history: the sign and title with the price or gift
// badge, the gift line, the copyable serial, code and number, the eSIM
// panel, the status pill with its note, and the date with the print button.
class HistoryEntryCard : public View {
    Q_OBJECT
public:
    explicit HistoryEntryCard(PurchaseEntry entry, QWidget* parent = nullptr);

    const PurchaseEntry& entry() const { return m_entry; }
    PosPrintButton* printButton() const { return m_print; }
    // The pill's colour: green when done, red when refunded, amber otherwise.
    static QColor statusColor(const QString& status);
    QString statusText() const;
    // Server time in UTC to "Mar 5, 2026 · 9:07 PM" in local time; a text
    // that does not read comes back as it is.
    static QString formatPurchaseDate(const QString& text);

    void refresh() override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    class Emblem;

    PurchaseEntry m_entry;
    Emblem* m_emblem;
    QLabel* m_title;
    QLabel* m_price = nullptr;
    QLabel* m_badge = nullptr;
    QWidget* m_giftBox = nullptr;
    QLabel* m_giftLine = nullptr;
    QLabel* m_giftMessage = nullptr;
    QLabel* m_pill = nullptr;
    QLabel* m_note = nullptr;
    QLabel* m_date = nullptr;
    PosPrintButton* m_print = nullptr;
};
