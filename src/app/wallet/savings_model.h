#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "toolkit/lifeline.h"
#include "toolkit/load_count.h"
#include "toolkit/send_guard.h"
#include "wallet/savings_answers.h"

// Where the savings pages' requests go; tests hand the models a fake.
class SavingsSource {
public:
    virtual ~SavingsSource() = default;
    virtual QCoro::Task<SavingsAnswer> savings() = 0;
    virtual QCoro::Task<AnswerRead::Outcome> setSavingsGoal(QString name, double amountUsd) = 0;
    // `direction` is "in" or "out".
    virtual QCoro::Task<AnswerRead::Outcome> moveSavings(QString direction, double amountUsd, bool all) = 0;
    // The connectivity check before a move is sent.
    virtual QCoro::Task<bool> online() = 0;
    virtual QCoro::Task<> loadRate() = 0;
    // The shared wallet model's balance read.
    virtual QCoro::Task<> refreshBalance() = 0;

    static std::unique_ptr<SavingsSource> remote();
};

// What the goal dialog answered.
struct GoalEdit {
    bool remove = false;
    QString name;
    QString amount;  // typed dinars
};

// What the savings page asks of the user; the page hands in its dialog and
// the move page. A missing step does nothing.
struct SavingsSteps {
    // The goal dialog, prefilled; nothing when it was closed or cancelled.
    std::function<QCoro::Task<std::optional<GoalEdit>>(QString name, QString amount, bool hasGoal)> editGoal;
    // The move page; true when money moved.
    std::function<QCoro::Task<bool>(bool intoSavings, double maxUsd)> move;
};

// The state of the savings page: the pot's load, the goal change and the
// moves it opens. One goal dialog and one move page at a time.
class SavingsModel : public QObject {
    Q_OBJECT
public:
    explicit SavingsModel(std::unique_ptr<SavingsSource> source = SavingsSource::remote(),
                          QObject* parent = nullptr);
    ~SavingsModel() override;

    void setSteps(SavingsSteps steps) { m_steps = std::move(steps); }

    // The goal dialog's amount: the goal in whole dinars at the rate, plain
    // digits; empty without a goal.
    static QString goalAmountText(double goalUsd, double iqdPerUsd);

    bool isLoading() const { return m_loading; }
    const std::optional<QString>& errorText() const { return m_error; }
    const SavingsAnswer& pot() const { return m_pot; }
    // The shared wallet model's, 0 before its first read.
    double balance() const;
    bool canMoveIn() const { return balance() > 0; }
    bool canMoveOut() const { return m_pot.saved > 0; }

    // The user's actions; each returns at once.
    void start();
    void load();
    void editGoal();
    void move(bool intoSavings);

    // Completes when the loads running now have ended, or after the model
    // went: for pull to refresh and tests.
    QCoro::Task<> loaded();

Q_SIGNALS:
    void changed();
    // The shared balance moved, here or on any page.
    void balanceChanged();
    // A snack bar's text.
    void notice(const QString& text);

private:
    QCoro::Task<> runStart();
    QCoro::Task<> runLoad();
    QCoro::Task<> runGoal(SendGuard::Hold hold);
    QCoro::Task<> runMove(SendGuard::Hold hold, bool intoSavings);

    Lifeline m_life;
    std::unique_ptr<SavingsSource> m_source;
    SavingsSteps m_steps;
    SendGuard m_goal;
    SendGuard m_move;

    bool m_loading = true;
    std::optional<QString> m_error;
    SavingsAnswer m_pot;
    bool m_balanceAsked = false;
    LoadCount m_loads;
};

// The state of the two-step move: the amount (typed dinars) or all of it,
// then the review that sends. Busy from the confirm press until the answer.
class SavingsMoveModel : public QObject {
    Q_OBJECT
public:
    SavingsMoveModel(bool intoSavings, double maxUsd,
                     std::unique_ptr<SavingsSource> source = SavingsSource::remote(), QObject* parent = nullptr);

    bool intoSavings() const { return m_into; }
    double maxUsd() const { return m_max; }
    // The "all" chip is offered only when something can move.
    bool offersAll() const { return m_max > 0; }
    int step() const { return m_step; }
    bool all() const { return m_all; }
    bool isBusy() const { return m_send.busy(); }
    const std::optional<QString>& errorText() const { return m_error; }
    const QString& amountText() const { return m_amount; }
    // The review's amount row.
    QString reviewAmount() const;

    void setAmountText(const QString& text);
    // Choosing all empties the amount; typing afterwards keeps all.
    void setAll(bool all);
    void next();
    void back();

Q_SIGNALS:
    void changed();
    // The amount was changed by the model (the chip emptied it).
    void amountReset();
    // Money moved: the page closes with true and shows the sheet's value.
    void moved(const QString& sheetValue);

private:
    QCoro::Task<> runSend(SendGuard::Hold hold);

    Lifeline m_life;
    std::unique_ptr<SavingsSource> m_source;
    // Before the guard, so the guard goes first and a hold left here tells
    // nobody while the model is going.
    std::optional<SendGuard::Hold> m_done;
    SendGuard m_send;
    bool m_into;
    double m_max;
    int m_step = 0;
    bool m_all = false;
    std::optional<QString> m_error;
    QString m_amount;
};
