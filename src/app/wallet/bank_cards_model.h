#pragma once

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "toolkit/lifeline.h"
#include "toolkit/load_count.h"
#include "toolkit/send_guard.h"
#include "wallet/bank_cards_answers.h"

class OneShotTimer;

// Where the model's requests go; tests hand it a fake.
class BankCardsSource {
public:
    virtual ~BankCardsSource() = default;
    virtual QCoro::Task<BankCardsAnswer> myBankCards() = 0;
    virtual QCoro::Task<BankCardActionAnswer> issueBankCard(QString design) = 0;
    virtual QCoro::Task<BankCardActionAnswer> bankCardDetails(qint64 id) = 0;
    virtual QCoro::Task<BankCardActionAnswer> bankCardState(qint64 id, QString op) = 0;

    // The backend through RemoteShopApi.
    static std::unique_ptr<BankCardsSource> remote();
};

// What the model asks of the user; the page hands in its dialogs. A missing
// step stops the action as a refusal would.
struct BankCardsSteps {
    std::function<QCoro::Task<bool>()> pin;
    std::function<QCoro::Task<std::optional<QString>>(QStringList designs, int waitHours)> pickDesign;
    std::function<QCoro::Task<bool>(BankCard card)> confirmBlock;
};

// The state of the payment cards page: its loads, the countdowns, the reveal
// and the actions, each send guarded to one request at a time. The tick,
// reveal and reload run on OneShotTimer.
class BankCardsModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kRevealSeconds = 7;
    static constexpr int kDefaultMax = 3;
    static constexpr int kDefaultWaitHours = 6;

    explicit BankCardsModel(std::unique_ptr<BankCardsSource> source = BankCardsSource::remote(),
                            QObject* parent = nullptr);
    ~BankCardsModel() override;

    void setSteps(BankCardsSteps steps) { m_steps = std::move(steps); }

    bool isLoading() const { return m_loading; }
    const std::optional<QString>& errorText() const { return m_error; }
    int maxPlaces() const { return m_max; }
    int waitHours() const { return m_waitHours; }
    const QStringList& designs() const { return m_designs; }
    const std::vector<BankCard>& cards() const { return m_cards; }
    int currentIndex() const { return m_index; }
    // The card shown now, or none without cards.
    const BankCard* current() const;
    // The indexes of the cards that hold a place (all but the blocked ones).
    std::vector<int> placed() const;
    // Seconds left until a pending card is ready, or until an expired card
    // is removed, counted from the last load.
    qint64 leftOf(const BankCard& card) const;
    qint64 removesInOf(const BankCard& card) const;
    // The revealed number and code of a card, if shown.
    std::optional<BankCardDetails> detailsOf(qint64 id) const;
    bool detailsShown(qint64 id) const { return m_details.contains(id); }
    int revealSecondsLeft() const { return m_revealLeft; }
    bool isIssuing() const { return m_issuing; }
    bool isLoadingDetails() const { return m_detailsLoading; }
    const QString& runningOperation() const { return m_op; }
    bool reloadScheduled() const { return m_reloadScheduled; }

    // The user's actions. Each returns at once; the answer comes as signals.
    void load();
    void select(int index);
    void add();
    void toggleDetails();
    void copyNumber();
    void changeState(const QString& op);

    // Completes once the loads running now have ended, at once as the last
    // one is applied, or in the next turn after the model has gone: for pull
    // to refresh and tests.
    QCoro::Task<> loaded();

Q_SIGNALS:
    // The list was replaced: the pages are built again.
    void listChanged();
    // The current card, the places or a busy flag changed.
    void placesChanged();
    // Anything the page shows changed, down to a countdown.
    void changed();
    // The model moved to a card itself: over `ms` milliseconds, 0 at once.
    void moved(int index, int ms);
    // A snack bar's text.
    void notice(const QString& text);

private:
    QCoro::Task<> runLoad();
    QCoro::Task<> runAdd(SendGuard::Hold hold);
    QCoro::Task<> runToggle(SendGuard::Hold hold);
    QCoro::Task<> runChange(SendGuard::Hold hold, QString op);
    void apply(const BankCardsAnswer& answer);
    void startTick();
    void tick();
    void revealTick();

    Lifeline m_life;
    std::unique_ptr<BankCardsSource> m_source;
    BankCardsSteps m_steps;
    SendGuard m_issue;
    SendGuard m_reveal;
    SendGuard m_change;

    bool m_loading = true;
    std::optional<QString> m_error;
    int m_max = kDefaultMax;
    QStringList m_designs;
    std::vector<BankCard> m_cards;
    int m_index = 0;
    QHash<qint64, BankCardDetails> m_details;
    int m_revealLeft = 0;
    int m_waitHours = kDefaultWaitHours;
    qint64 m_loadedAtMs = 0;
    bool m_reloadScheduled = false;
    bool m_issuing = false;
    bool m_detailsLoading = false;
    QString m_op;
    LoadCount m_loads;
    OneShotTimer* m_tick;
    OneShotTimer* m_revealTimer;
    OneShotTimer* m_reload;
};
