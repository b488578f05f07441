#include "core/wallet_model.h"

#include <cmath>

#include "core/json.h"
#include "core/remote_shop_api.h"
#include "core/session.h"

namespace {

std::optional<double> amountOf(const Json& v) {
    std::optional<double> d;
    if (v.is_number()) d = v.get<double>();
    else if (v.is_string()) d = JsonRead::parseNumber(v.get<std::string>());
    if (d && !std::isfinite(*d)) d.reset();
    return d;
}

}  // namespace

WalletModel& WalletModel::shared() {
    static WalletModel* model = new WalletModel;
    return *model;
}

std::optional<double> WalletModel::balance() const {
    // Another account's balance is never shown after a change of user.
    if (!m_balance || m_user != Session::getCurrentUserId()) return std::nullopt;
    return m_balance;
}

void WalletModel::setBalance(double usd) {
    if (!std::isfinite(usd)) return;
    ++m_setCount;
    const auto user = Session::getCurrentUserId();
    const bool same = m_balance && *m_balance == usd && m_user == user;
    m_user = user;
    m_balance = usd;
    if (!same) Q_EMIT balanceChanged(usd);
}

QCoro::Task<> WalletModel::refresh() {
    const quint64 read = ++m_readCount;
    const quint64 setsBefore = m_setCount;
    const ApiResult answer = co_await RemoteShopApi::balance();
    if (read != m_readCount || setsBefore != m_setCount) co_return;
    if (!JsonRead::isTrue(answer, "success")) co_return;
    if (const auto usd = amountOf(JsonRead::at(answer, "balance"))) setBalance(*usd);
}

bool WalletModel::movesMoney(const QString& action) {
    static const char* const actions[] = {
        "card_topup",          "enter_gaming",   "gift_card",         "issue_bank_card", "merchant_pay",
        "newyear_gift_claim",  "order_bundle",   "pay_money_request", "payout_cancel",   "payout_request",
        "purchase_shop_cards", "redeem_voucher", "savings_move",      "send_money",
    };
    for (const char* a : actions)
        if (action == QLatin1String(a)) return true;
    return false;
}

void WalletModel::noticeAnswer(const QString& action, const ApiResult& answer) {
    if (!movesMoney(action) || !JsonRead::isTrue(answer, "success")) return;
    if (const auto usd = amountOf(JsonRead::at(answer, "balance"))) setBalance(*usd);
    else refresh();
    Q_EMIT moneyMoved();
}

void WalletModel::resetForTesting() {
    WalletModel& m = shared();
    m.m_user.reset();
    m.m_balance.reset();
    ++m.m_setCount;
    ++m.m_readCount;
}
