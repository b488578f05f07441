#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/saved_bank_accounts.h"
#include "toolkit/lifeline.h"
#include "toolkit/load_count.h"
#include "toolkit/send_guard.h"
#include "wallet/payout_answers.h"

// What payout_request carries, in the order it is sent.
struct PayoutOrder {
    QString kind;  // "bank" or "cash"
    qint64 amountIqd = 0;
    QString method;
    QString account;
    QString holder;
    QString note;
};

// Where the model's requests go; tests hand it a fake.
class PayoutSource {
public:
    virtual ~PayoutSource() = default;
    // The requests of `kind` ("bank" or "cash") alone.
    virtual QCoro::Task<PayoutInfoAnswer> payoutInfo(QString kind) = 0;
    virtual QCoro::Task<PayoutRequestAnswer> requestPayout(PayoutOrder order) = 0;
    virtual QCoro::Task<PayoutCancelAnswer> cancelPayout(qint64 id) = 0;
    // The shared wallet model's balance read.
    virtual QCoro::Task<> refreshBalance() = 0;

    // The backend through RemoteShopApi.
    static std::unique_ptr<PayoutSource> remote();
};

// What the model asks of the world and the user; the screen hands in the
// connectivity check, the PIN gate and its dialogs. A missing step stops the
// action as a refusal would.
struct PayoutSteps {
    std::function<QCoro::Task<bool>()> online;
    std::function<QCoro::Task<bool>()> pin;
    std::function<QCoro::Task<bool>(BankAccount account)> askToSave;
    std::function<QCoro::Task<bool>(BankAccount account)> confirmRemove;
    std::function<QCoro::Task<bool>()> confirmCancel;
    // The success sheet with the sent amount ("25,000 IQD").
    std::function<QCoro::Task<>(QString amount)> sent;
};

// The state of the payout flows: to a bank account (bank, account, amount,
// review) or in cash (receiver, amount, review). One send at a time through
// the send guard, which is taken before the connectivity check.
class PayoutModel : public QObject {
    Q_OBJECT
public:
    static const QString kOther;  // the choice "Other"
    static const QStringList& defaultBanks();
    static const QList<qint64>& quickAmounts();

    explicit PayoutModel(bool toBank, std::unique_ptr<PayoutSource> source = PayoutSource::remote(),
                         QObject* parent = nullptr);
    ~PayoutModel() override;

    void setSteps(PayoutSteps steps) { m_steps = std::move(steps); }

    bool toBank() const { return m_toBank; }
    QString kind() const;
    int amountStep() const { return m_toBank ? 2 : 1; }
    int lastStep() const { return amountStep() + 1; }
    int accountStep() const { return m_toBank ? 1 : 0; }
    int stepCount() const { return lastStep() + 1; }

    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_guard.busy(); }
    const std::optional<QString>& notice() const { return m_notice; }
    // The shared wallet model's, 0 before its first read.
    double balance() const;
    const std::vector<PayoutBank>& banks() const { return m_banks; }
    const std::vector<PayoutRequestRecord>& requests() const { return m_requests; }
    int pendingCount() const;
    const std::optional<QString>& bank() const { return m_bank; }
    bool isCancelling(qint64 id) const { return m_cancelling.contains(id); }
    int step() const { return m_step; }
    const std::vector<BankAccount>& saved() const { return m_saved; }

    // The typed fields. The screen hands in what the user types; fieldsChanged
    // says the model changed them itself.
    const QString& amountText() const { return m_amount; }
    const QString& account() const { return m_account; }
    const QString& holder() const { return m_holder; }
    const QString& place() const { return m_place; }
    const QString& otherBank() const { return m_otherBank; }
    void setAmountText(const QString& text);
    void setAccount(const QString& text);
    void setHolder(const QString& text);
    void setPlace(const QString& text);
    void setOtherBank(const QString& text);

    // The bank names the grid offers: the server's, else the defaults and
    // "Other" last.
    QStringList bankChoices() const;
    QString method() const;
    qint64 iqd() const;
    bool accountOk() const;
    BankAccount typed() const;
    bool canSave() const;
    QString logoOf(const QString& name) const;
    // The server lists banks and not this one.
    bool isGone(const BankAccount& account) const;

    // The cash receiver's phone from the signed-in user's: "+964" and ten
    // digits becomes "0" and those digits.
    static QString localPhone(const QString& phone);
    // At least `need` ASCII letters and digits.
    static bool enoughSigns(const QString& text, int need);

    // The user's actions. Each returns at once.
    void load();
    void next();
    void back();
    void chooseBank(const QString& name);
    void useSaved(const BankAccount& account);
    void saveTyped();
    void removeSaved(const BankAccount& account);
    void cancel(const PayoutRequestRecord& request);

    // Completes once the loads running now have ended, or in the next turn
    // after the model has gone: for pull to refresh and tests.
    QCoro::Task<> loaded();

Q_SIGNALS:
    void balanceChanged();
    // Anything shown changed.
    void changed();
    // The model set a typed field itself (a saved account, the amount cleared).
    void fieldsChanged();
    // A snack bar's text.
    void snack(const QString& text);

private:
    QCoro::Task<> runLoad();
    QCoro::Task<> runSend(SendGuard::Hold hold);
    QCoro::Task<> runSave();
    void savedNow();
    QCoro::Task<> runRemove(BankAccount account);
    QCoro::Task<> runCancel(PayoutRequestRecord request);
    void apply(const PayoutInfoAnswer& answer);
    std::optional<QString> problemAt(int step) const;
    std::optional<QString> sendProblem() const;
    void setNotice(std::optional<QString> text);

    Lifeline m_life;
    std::unique_ptr<PayoutSource> m_source;
    PayoutSteps m_steps;
    SendGuard m_guard;
    bool m_toBank;

    QString m_amount;
    QString m_account;
    QString m_holder;
    QString m_place;
    QString m_otherBank;
    bool m_loading = true;
    std::optional<QString> m_notice;
    bool m_balanceAsked = false;
    std::vector<PayoutRequestRecord> m_requests;
    std::optional<QString> m_bank;
    QSet<qint64> m_cancelling;
    QSet<qint64> m_asking;
    int m_step = 0;
    std::vector<PayoutBank> m_banks;
    std::vector<BankAccount> m_saved;
    bool m_saving = false;
    LoadCount m_loads;
    int m_loadRun = 0;
};
