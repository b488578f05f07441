#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include "core/api_result.h"
#include "core/json.h"
#include "theme/titled_page.h"

class EmptyState;
class OneShotTimer;
class ProgressCircle;
class QVBoxLayout;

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

// What the user bought in the shop, newest first as the backend sends it.
// While a card request is pending the list reloads every 10 seconds, keeping
// what is shown (and where it is scrolled to) until the new answer comes.
class HistoryScreen : public TitledPage {
    Q_OBJECT
public:
    static constexpr int kPollMs = 10000;
    static constexpr int kLimit = 50;

    // An empty category lists every category.
    explicit HistoryScreen(QString category, QWidget* parent = nullptr);

    const QString& category() const { return m_category; }
    // The latest answer holds a pending card request.
    bool pending() const { return m_pending; }
    bool polling() const;
    bool loading() const { return m_loading; }
    const QList<PurchaseEntry>& entries() const { return m_entries; }

    // Server time in UTC to "Mar 5, 2026 · 9:07 PM" in local time; a text
    // that does not read comes back as it is.
    static QString formatPurchaseDate(const QString& text);

    // A new load in place of the shown one; the spinner shows until it ends.
    void reload();

    void refresh() override;

private:
    static Look look();

    QCoro::Task<ApiResult> loadHistory();
    QCoro::Task<> loadExchangeRate();
    void startLoad(bool keepShown);
    void apply(const ApiResult& answer);
    void showState();
    void rebuildList();
    void poll();
    QCoro::Task<> openRequest(PurchaseEntry entry);

    QString m_category;
    bool m_pending = false;
    bool m_loading = true;
    int m_run = 0;
    Json m_items = Json::array();
    QList<PurchaseEntry> m_entries;
    OneShotTimer* m_poll;

    ProgressCircle* m_spinner;
    QWidget* m_spinnerBox;
    QWidget* m_emptyBox;
    EmptyState* m_empty;
    QWidget* m_list;
    QVBoxLayout* m_listLay;
};
