#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>
#include <optional>

#include "core/json_fwd.h"

// The signed-in user's balance, one for the whole app: every page that shows
// money reads it here and hears when it changes. Every answer of a money
// action that carries `balance` sets it; one that moved money without
// carrying it asks the backend once.
class WalletModel : public QObject {
    Q_OBJECT
public:
    static WalletModel& shared();

    // In dollars; nothing before the first read of this user's balance.
    std::optional<double> balance() const;
    // NaN and the infinities are ignored.
    void setBalance(double usd);
    // Asks `balance`; only the latest read applies, and none that a newer
    // answer carrying a balance overtook.
    QCoro::Task<> refresh();
    // Told of each decoded answer of an action the client sent.
    void noticeAnswer(const QString& action, const ApiResult& answer);

    // Actions that can move the signed-in user's money.
    static bool movesMoney(const QString& action);

    static void resetForTesting();

Q_SIGNALS:
    void balanceChanged(double usd);
    // A money action went through: lists of moves may be out of date.
    void moneyMoved();

private:
    WalletModel() = default;
    std::optional<qint64> m_user;
    std::optional<double> m_balance;
    // Moves with every balance applied and every read started.
    quint64 m_setCount = 0;
    quint64 m_readCount = 0;
};
