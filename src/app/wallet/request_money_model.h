#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "toolkit/lifeline.h"
#include "toolkit/load_count.h"
#include "toolkit/send_guard.h"
#include "wallet/request_money_answers.h"

enum class RequestAction { Pay, Decline, Cancel };

// Where the request-money page's requests go; tests hand the model a fake.
class RequestMoneySource {
public:
    virtual ~RequestMoneySource() = default;
    virtual QCoro::Task<MoneyRequestsAnswer> listMoneyRequests() = 0;
    virtual QCoro::Task<RequestMoneyAnswer> requestMoney(double amountUsd, QString recipient, QString note) = 0;
    // Pay, decline and cancel answer a plain outcome.
    virtual QCoro::Task<AnswerRead::Outcome> act(RequestAction action, qint64 id) = 0;
    // The connectivity check before a request is sent.
    virtual QCoro::Task<bool> online() = 0;
    virtual QCoro::Task<> loadRate() = 0;
    virtual QCoro::Task<> rememberPerson(QString contact, QString name) = 0;

    static std::unique_ptr<RequestMoneySource> remote();
};

// What paying asks of the user; the page hands in its dialogs. A missing
// step stops the payment as a no would.
struct RequestMoneySteps {
    // The confirm dialog, shown at the dinar rate of the press.
    std::function<QCoro::Task<bool>(MoneyRequest request, double iqdPerUsd)> confirmPay;
    std::function<QCoro::Task<bool>()> pin;
};

// The typed form, as the page hands it over at the press.
struct MoneyRequestForm {
    QString recipient;
    QString amount;  // dinars, with "," groups
    QString note;
};

// The state of the request-money page: the form's send, both lists, and the
// actions on single requests. One send at a time, one action at a time per
// request; actions on different requests may run together.
class RequestMoneyModel : public QObject {
    Q_OBJECT
public:
    explicit RequestMoneyModel(std::unique_ptr<RequestMoneySource> source = RequestMoneySource::remote(),
                               QObject* parent = nullptr);
    ~RequestMoneyModel() override;

    void setSteps(RequestMoneySteps steps) { m_steps = std::move(steps); }

    // Dinars of the pay dialog: the amount and the fee at the rate, each
    // rounded to a whole dinar (halves away from zero).
    struct PayFigures {
        qint64 amountIqd = 0;
        qint64 feeIqd = 0;
    };
    static PayFigures payFigures(const MoneyRequest& request, double iqdPerUsd);

    bool isSending() const { return m_send.busy(); }
    const std::optional<QString>& errorText() const { return m_error; }
    const std::optional<QString>& successText() const { return m_success; }
    const std::optional<QString>& recipientError() const { return m_recipientError; }
    const std::optional<QString>& amountError() const { return m_amountError; }
    bool showsIncoming() const { return m_showIncoming; }
    int recentKey() const { return m_recentKey; }
    const std::vector<MoneyRequest>& incoming() const { return m_incoming; }
    const std::vector<MoneyRequest>& outgoing() const { return m_outgoing; }
    const std::vector<MoneyRequest>& shown() const { return m_showIncoming ? m_incoming : m_outgoing; }
    int pendingIncoming() const;
    // Whether a request of this id is being sent now: its card shows a spinner.
    bool isActing(qint64 id) const { return m_acting.contains(id); }

    // The user's actions; each returns at once.
    void start();
    void load();
    void showIncoming(bool incoming);
    void send(const MoneyRequestForm& form);
    void act(const MoneyRequest& request, RequestAction action);

    // Completes when the loads running now have ended, or after the model
    // went: for pull to refresh and tests.
    QCoro::Task<> loaded();

Q_SIGNALS:
    // Anything the page shows changed.
    void changed();
    // The lists were replaced or the shown one switched.
    void listsChanged();
    // A request went out: the form's fields are emptied.
    void formCleared();
    // A snack bar's text.
    void notice(const QString& text);
    // A request was paid: the success sheet with the formatted amount.
    void paid(const QString& amountText);

private:
    QCoro::Task<> runLoad();
    QCoro::Task<> runSend(SendGuard::Hold hold, MoneyRequestForm form);
    QCoro::Task<> runAct(SendGuard::Hold hold, MoneyRequest request, RequestAction action);
    SendGuard& guardOf(qint64 id);

    Lifeline m_life;
    std::unique_ptr<RequestMoneySource> m_source;
    RequestMoneySteps m_steps;
    SendGuard m_send;
    std::map<qint64, std::unique_ptr<SendGuard>> m_actGuards;

    std::optional<QString> m_error;
    std::optional<QString> m_success;
    std::optional<QString> m_recipientError;
    std::optional<QString> m_amountError;
    bool m_showIncoming = true;
    int m_recentKey = 0;
    std::vector<MoneyRequest> m_incoming;
    std::vector<MoneyRequest> m_outgoing;
    QSet<qint64> m_acting;
    LoadCount m_loads;
};
