// The money flows' remote sources against the fake backend: each asks its
// action once and answers what the reader makes of the backend's answer, and
// the balance a money action's answer carries reaches the shared wallet
// model, which the sources themselves never touch.
#include <QString>
#include <functional>
#include <optional>

#include "core/wallet_model.h"
#include "support/async.h"
#include "support/print_to.h"
#include "support/screen_fixture.h"
#include "wallet/card_top_up_model.h"
#include "wallet/deposit_model.h"
#include "wallet/merchant_find_model.h"
#include "wallet/merchant_pay_model.h"
#include "wallet/payout_model.h"
#include "wallet/request_money_model.h"
#include "wallet/savings_model.h"
#include "wallet/send_money_model.h"
#include "wallet/voucher_model.h"

namespace {

QString said(const AnswerRead::Outcome& o) {
    return (o.ok ? QStringLiteral("ok") : QStringLiteral("refused")) + QLatin1Char(' ') +
           o.message.value_or(u"-"_qs);
}
QString num(double v) { return QString::number(v); }

// Each asks one source and gives what it answered, as text. The source is
// held by name: it must outlive the request.
QCoro::Task<QString> rate() {
    auto s = SendMoneySource::remote();
    const ExchangeRateAnswer a = co_await s->exchangeRate();
    co_return num(a.iqdPerUsd.value_or(-1));
}
QCoro::Task<QString> lookUp() {
    auto s = SendMoneySource::remote();
    const RecipientAnswer a = co_await s->lookUp(u"sara@sendaro.example"_qs);
    co_return a.name;
}
QCoro::Task<QString> sendMoney() {
    auto s = SendMoneySource::remote();
    const SendMoneyAnswer a = co_await s->sendMoney(10, u"sara@sendaro.example"_qs, {});
    co_return said(a.outcome) + u' ' + a.recipientName;
}
QCoro::Task<QString> listRequests() {
    auto s = RequestMoneySource::remote();
    const MoneyRequestsAnswer a = co_await s->listMoneyRequests();
    co_return num(double(a.incoming.size())) + u' ' + num(double(a.outgoing.size()));
}
QCoro::Task<QString> requestMoney() {
    auto s = RequestMoneySource::remote();
    const RequestMoneyAnswer a = co_await s->requestMoney(5, u"omar@sendaro.example"_qs, {});
    co_return said(a.outcome) + u' ' + a.payerName;
}
QCoro::Task<QString> payRequest() {
    auto s = RequestMoneySource::remote();
    co_return said(co_await s->act(RequestAction::Pay, 5));
}
QCoro::Task<QString> declineRequest() {
    auto s = RequestMoneySource::remote();
    co_return said(co_await s->act(RequestAction::Decline, 5));
}
QCoro::Task<QString> depositInfo() {
    auto s = DepositSource::remote();
    const DepositInfoAnswer a = co_await s->depositInfo();
    co_return said(a.outcome) + u' ' + (a.methods.empty() ? QString() : a.methods.front().name);
}
QCoro::Task<QString> deposit() {
    auto s = DepositSource::remote();
    const DepositRequestAnswer a =
        co_await s->requestDeposit(25000, u"FIB"_qs, {}, QByteArray("jpeg"), u"r.jpg"_qs);
    co_return said(a.outcome) + u' ' + (a.cooldown ? num(double(a.retryAfter)) : QString());
}
QCoro::Task<QString> payoutInfo() {
    auto s = PayoutSource::remote();
    const PayoutInfoAnswer a = co_await s->payoutInfo(u"cash"_qs);
    co_return num(double(a.requests.size())) + u' ' + num(a.requests.empty() ? 0 : double(a.requests[0].id));
}
QCoro::Task<QString> payout() {
    auto s = PayoutSource::remote();
    const PayoutRequestAnswer a =
        co_await s->requestPayout({u"bank"_qs, 25000, u"FIB"_qs, u"1234"_qs, u"Lina"_qs, {}});
    co_return said(a.outcome) + u' ' + num(a.balance.value_or(-1));
}
QCoro::Task<QString> cancelPayout() {
    auto s = PayoutSource::remote();
    const PayoutCancelAnswer a = co_await s->cancelPayout(3);
    co_return said({a.ok, a.message});
}
QCoro::Task<QString> savings() {
    auto s = SavingsSource::remote();
    const SavingsAnswer a = co_await s->savings();
    co_return said(a.outcome) + u' ' + num(a.saved) + u' ' + num(a.goalAmount);
}
QCoro::Task<QString> savingsGoal() {
    auto s = SavingsSource::remote();
    co_return said(co_await s->setSavingsGoal(u"Car"_qs, 40));
}
QCoro::Task<QString> savingsMove() {
    auto s = SavingsSource::remote();
    co_return said(co_await s->moveSavings(u"in"_qs, 5, false));
}
QCoro::Task<QString> checkVoucher() {
    auto s = VoucherSource::remote();
    const VoucherAnswer a = co_await s->check(u"USED-2026"_qs);
    co_return said(a.outcome) + u' ' + a.status;
}
QCoro::Task<QString> redeemVoucher() {
    auto s = VoucherSource::remote();
    const VoucherAnswer a = co_await s->redeem(u"TOVIRA-10"_qs);
    co_return said(a.outcome) + u' ' + num(a.amount) + u' ' + num(a.fee);
}
QCoro::Task<QString> cardTopUp() {
    auto s = CardTopUpSource::remote();
    const CardTopUpAnswer a = co_await s->cardTopUp(u"9640123456789012"_qs, u"12/29"_qs, u"123"_qs, 25000);
    co_return said(a.outcome) + u' ' + a.last4 + u' ' + a.code + u' ' + a.triesLeft.value_or(u"-"_qs);
}
QCoro::Task<QString> merchantFind() {
    auto s = MerchantFindSource::remote();
    const MerchantFindAnswer a = co_await s->find(u"cafe"_qs);
    co_return said(a.outcome) + u' ' + (a.shops.empty() ? QString() : a.shops.front().code);
}
QCoro::Task<QString> merchantInfo() {
    auto s = MerchantPaySource::remote();
    const MerchantPayInfoAnswer a = co_await s->info(u"M1002"_qs);
    co_return said(a.outcome) + u' ' + a.merchantName + u' ' + num(a.charge.amountIqd);
}
QCoro::Task<QString> merchantPay() {
    auto s = MerchantPaySource::remote();
    // Named first: g++ 12 fails on a braced list inside co_await.
    std::vector<MerchantPayItem> items{{2, 1}};
    const MerchantPayAnswer a = co_await s->pay(u"M1001"_qs, 2500, {}, std::move(items));
    co_return said(a.outcome) + u' ' + a.merchantName + u' ' + num(a.amountIqd);
}

}  // namespace

class MoneySourcesTest : public ScreenFixture<> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ScreenFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(signIn());
    }
};

TEST_F(MoneySourcesTest, EachAsksItsActionOnceAndAnswersItsReadAndAMoneyAnswersBalanceReachesTheWallet) {
    const struct {
        const char* action;
        Json answer;
        QCoro::Task<QString> (*ask)();
        QString read;
        // What the shared balance is after the answer; nothing: untouched.
        std::optional<double> balance;
    } cases[] = {
        {"get_exchange_rate", {{"success", true}, {"usd_to_iqd", "1500"}}, &rate, u"1500"_qs, {}},
        {"gift_recipient", {{"success", true}, {"name", "Sara"}, {"balance", 3}}, &lookUp, u"Sara"_qs, {}},
        {"send_money",
         {{"success", true}, {"recipient_name", "Sara"}, {"balance", 90.5}},
         &sendMoney,
         u"ok - Sara"_qs,
         90.5},
        {"send_money",
         {{"success", false}, {"message", "Too much"}, {"balance", 90.5}},
         &sendMoney,
         u"refused Too much "_qs,
         {}},
        {"list_money_requests",
         {{"success", true}, {"incoming", {{{"id", 5}, {"status", "pending"}}, "not one"}}, {"outgoing", 7}},
         &listRequests,
         u"1 0"_qs,
         {}},
        {"request_money", {{"success", true}, {"payer_name", "Omar"}}, &requestMoney, u"ok - Omar"_qs, {}},
        {"pay_money_request", {{"success", true}, {"balance", 70}}, &payRequest, u"ok -"_qs, 70},
        {"decline_money_request",
         {{"success", false}, {"message", "Gone"}},
         &declineRequest,
         u"refused Gone"_qs,
         {}},
        {"deposit_info",
         {{"success", true}, {"methods", {{{"name", "FIB"}}}}, {"balance", 3}},
         &depositInfo,
         u"ok - FIB"_qs,
         {}},
        {"deposit_request",
         {{"success", false}, {"code", "deposit_cooldown"}, {"retry_after", 90}},
         &deposit,
         u"refused - 90"_qs,
         {}},
        // The information's balance is the model's to apply, not the client's.
        {"payout_info",
         {{"success", true},
          {"balance", 3},
          {"requests", {{{"id", 1}, {"kind", "bank"}}, {{"id", 2}, {"kind", "cash"}}}}},
         &payoutInfo,
         u"1 2"_qs,
         {}},
        {"payout_request", {{"success", true}, {"balance", 60}}, &payout, u"ok - 60"_qs, 60},
        {"payout_cancel", {{"success", false}, {"message", 42}}, &cancelPayout, u"refused 42"_qs, {}},
        {"savings",
         {{"success", true}, {"saved", 30}, {"goal_amount", 40}, {"balance", 3}},
         &savings,
         u"ok - 30 40"_qs,
         {}},
        {"savings_goal", {{"success", true}}, &savingsGoal, u"ok -"_qs, {}},
        {"savings_move", {{"success", true}, {"balance", 50}}, &savingsMove, u"ok -"_qs, 50},
        {"check_voucher",
         {{"success", false}, {"status", "used"}, {"balance", 3}},
         &checkVoucher,
         u"refused - used"_qs,
         {}},
        {"redeem_voucher",
         {{"success", true}, {"status", "valid"}, {"amount", 10}, {"fee", 0.2}, {"balance", 135.5}},
         &redeemVoucher,
         u"ok - 10 0.2"_qs,
         135.5},
        {"card_topup",
         {{"success", true}, {"last4", "9012"}, {"balance", 150}},
         &cardTopUp,
         u"ok - 9012  -"_qs,
         150},
        {"card_topup",
         {{"success", false}, {"code", "card_wrong"}, {"tries_left", 2}},
         &cardTopUp,
         u"refused -  card_wrong 2"_qs,
         {}},
        {"merchant_find", {{"success", true}, {"shops", {{{"code", "M1"}}}}}, &merchantFind, u"ok - M1"_qs, {}},
        {"merchant_pay_info",
         {{"success", true},
          {"merchant", {{"name", "Zain"}}},
          {"charge", {{"amount_iqd", 12500}}},
          {"balance", 3}},
         &merchantInfo,
         u"ok - Zain 12500"_qs,
         {}},
        {"merchant_pay",
         {{"success", true}, {"merchant", {{"name", "Cafe"}}}, {"amount_iqd", 2500}, {"balance", 40}},
         &merchantPay,
         u"ok - Cafe 2500"_qs,
         40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        WalletModel::resetForTesting();
        backend.clearRequests();
        backend.on(QString::fromLatin1(c.action), fake::Reply::json(c.answer));
        EXPECT_EQ(waitFor(c.ask()), c.read);
        answered();
        EXPECT_EQ(backend.count(QString::fromLatin1(c.action)), 1);
        EXPECT_EQ(WalletModel::shared().balance(), c.balance);
    }
}
