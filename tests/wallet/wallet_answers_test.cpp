// The wallet screens' answers as their readers take them: defaults of an
// empty answer, numbers sent as text, NaN and infinities, the filters and
// the refusal codes.
#include <gtest/gtest.h>

#include <limits>

#include "core/app_language.h"
#include "core/json.h"
#include "core/text_keys.h"
#include "receipts/wallet_activity.h"
#include "wallet/card_top_up_answers.h"
#include "wallet/deposit_answers.h"
#include "wallet/exchange_rate_answers.h"
#include "wallet/gift_answers.h"
#include "wallet/invoice_answers.h"
#include "wallet/merchant_answers.h"
#include "wallet/payout_answers.h"
#include "wallet/request_money_answers.h"
#include "wallet/savings_answers.h"
#include "wallet/send_money_answers.h"
#include "wallet/voucher_answers.h"

namespace {

Json j(const char* text) { return Json::parse(text); }
std::string s(const QString& t) { return t.toStdString(); }
std::string s(const std::optional<QString>& t) { return t ? t->toStdString() : "<none>"; }

TEST(AnswerRead, WholeNumbersFromRealsNeverOverflow) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double v;
        qint64 rounded, truncated;
    };
    for (const Case& c : {Case{2.5, 3, 2}, Case{-2.5, -3, -2}, Case{12.49, 12, 12},
                          Case{std::numeric_limits<double>::quiet_NaN(), 0, 0}, Case{inf, 0, 0}, Case{-inf, 0, 0},
                          Case{1e300, std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max()},
                          Case{-1e300, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::min()}}) {
        EXPECT_EQ(AnswerRead::rounded(c.v), c.rounded) << c.v;
        EXPECT_EQ(AnswerRead::truncated(c.v), c.truncated) << c.v;
    }
}

TEST(AnswerRead, OnlyTheBooleanTrueSucceedsAndOnlyATextIsAMessage) {
    struct Case {
        const char* answer;
        bool ok;
        std::string message;
    };
    for (const Case& c : {Case{"{}", false, "<none>"}, Case{R"({"success":true})", true, "<none>"},
                          Case{R"({"success":"true","message":"no"})", false, "no"},
                          Case{R"({"success":1,"message":5})", false, "<none>"},
                          Case{R"({"success":false,"message":""})", false, ""}, Case{"[]", false, "<none>"}}) {
        const AnswerRead::Outcome o = AnswerRead::outcome(j(c.answer));
        EXPECT_EQ(o.ok, c.ok) << c.answer;
        EXPECT_EQ(s(o.message), c.message) << c.answer;
    }
}

// A refusal never leaves an empty red box: a blank message reads as none.
TEST(AnswerRead, ARefusalShowsItsMessageElseTryAgain) {
    const QString tryAgain = AppLanguage::translate(Tk::try_again);
    struct Case {
        const char* answer;
        QString shown;
    };
    for (const Case& c :
         {Case{R"({"success":false,"message":"Card frozen"})", QStringLiteral("Card frozen")},
          Case{R"({"success":false})", tryAgain}, Case{R"({"success":false,"message":""})", tryAgain},
          Case{R"({"success":false,"message":"  \n"})", tryAgain},
          Case{R"({"success":false,"message":null})", tryAgain},
          Case{R"({"success":false,"message":7})", tryAgain}}) {
        const AnswerRead::Outcome o = AnswerRead::outcome(j(c.answer));
        EXPECT_EQ(s(o.refusal()), s(c.shown)) << c.answer;
        EXPECT_EQ(s(o.messageOr(QStringLiteral("fallback"))), c.shown == tryAgain ? "fallback" : s(c.shown))
            << c.answer;
    }
}

TEST(ExchangeRateAnswer, OnlyAPositiveFiniteRateOfASuccessCounts) {
    struct Case {
        const char* answer;
        std::optional<double> rate;
    };
    for (const Case& c :
         {Case{R"({"success":true,"usd_to_iqd":1460})", 1460},
          Case{R"({"success":true,"usd_to_iqd":" 1460.5 "})", 1460.5},
          Case{R"({"success":true,"usd_to_iqd":0})", {}}, Case{R"({"success":true,"usd_to_iqd":-3})", {}},
          Case{R"({"success":true,"usd_to_iqd":"abc"})", {}}, Case{R"({"success":true,"usd_to_iqd":"1,460"})", {}},
          Case{R"({"success":true,"usd_to_iqd":"Infinity"})", {}},
          Case{R"({"success":true,"usd_to_iqd":"NaN"})", {}}, Case{R"({"success":true})", {}},
          Case{R"({"success":false,"usd_to_iqd":1460})", {}}}) {
        EXPECT_EQ(readExchangeRate(j(c.answer)).iqdPerUsd, c.rate) << c.answer;
    }
}

TEST(DepositAnswers, AnEmptyAnswerReadsAsARefusalThatEndsTheCountdown) {
    const DepositInfoAnswer a = readDepositInfo(Json::object());
    EXPECT_FALSE(a.outcome.ok);
    EXPECT_FALSE(a.outcome.message);
    EXPECT_FALSE(a.rate);
    EXPECT_TRUE(a.methods.empty());
    EXPECT_TRUE(a.deposits.empty());
    EXPECT_EQ(a.cooldownSeconds, 0);
    EXPECT_FALSE(a.cooldownTotal);
}

TEST(DepositAnswers, TheRateCountsEvenFromARefusalButTheListsOnlyFromASuccess) {
    const DepositInfoAnswer a = readDepositInfo(
        j(R"({"success":false,"message":"Closed","rate":"1460","methods":[{"name":"FIB"}],"cooldown_total":60})"));
    EXPECT_EQ(s(a.outcome.message), "Closed");
    EXPECT_EQ(a.rate, 1460);
    EXPECT_TRUE(a.methods.empty());
    EXPECT_FALSE(a.cooldownTotal);
}

TEST(DepositAnswers, CooldownsAreRoundedAndATotalCountsOnlyAbove0) {
    struct Case {
        const char* seconds;
        const char* total;
        qint64 wantSeconds;
        std::optional<qint64> wantTotal;
    };
    for (const Case& c :
         {Case{"125", "600", 125, 600}, Case{"\" 90 \"", "\"120\"", 90, 120}, Case{"12.5", "0.4", 13, {}},
          Case{"-3", "-60", -3, {}}, Case{"\"NaN\"", "\"Infinity\"", 0, {}}, Case{"null", "\"soon\"", 0, {}}}) {
        const std::string body = std::string(R"({"success":true,"cooldown_seconds":)") + c.seconds +
                                 R"(,"cooldown_total":)" + c.total + "}";
        const DepositInfoAnswer a = readDepositInfo(Json::parse(body));
        EXPECT_EQ(a.cooldownSeconds, c.wantSeconds) << body;
        EXPECT_EQ(a.cooldownTotal, c.wantTotal) << body;
    }
}

TEST(DepositAnswers, MethodsAndDepositsSkipWhatIsNotAnObject) {
    const DepositInfoAnswer a = readDepositInfo(j(R"({"success":true,
        "methods":[1,"FIB",{"name":" FIB ","account":"7701 2345","logo":"fib"},null,{"note":"n"}],
        "deposits":[{"status":"pending","method":"FIB","amount_iqd":"25000","created_at":"2026-01-10 09:00:00"},
                    [],{"status":"waiting","amount_iqd":"NaN"},{"status":"approved"},{"status":"rejected","admin_note":"blurred"}]})"));
    ASSERT_EQ(a.methods.size(), 2u);
    EXPECT_EQ(s(a.methods[0].name), " FIB ");
    EXPECT_EQ(s(a.methods[0].account), "7701 2345");
    EXPECT_EQ(s(a.methods[0].logo), "fib");
    EXPECT_EQ(s(a.methods[1].name), "");
    EXPECT_EQ(s(a.methods[1].note), "n");
    ASSERT_EQ(a.deposits.size(), 4u);
    EXPECT_EQ(a.deposits[0].amountIqd, 25000);
    EXPECT_EQ(s(a.deposits[0].createdAt), "2026-01-10 09:00:00");
    using L = DepositRecord::Look;
    const std::pair<L, bool> looks[] = {
        {L::Pending, true}, {L::Pending, false}, {L::Approved, false}, {L::Rejected, false}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(a.deposits[i].look(), looks[i].first) << i;
        EXPECT_EQ(a.deposits[i].pending(), looks[i].second) << i;
    }
    EXPECT_EQ(s(a.deposits[3].adminNote), "blurred");
}

TEST(DepositAnswers, OnlyTheCooldownCodeCountsDown) {
    struct Case {
        const char* answer;
        bool cooldown;
        qint64 retryAfter;
    };
    for (const Case& c : {Case{R"({"success":false,"code":"deposit_cooldown","retry_after":"90"})", true, 90},
                          Case{R"({"success":false,"code":"deposit_cooldown","retry_after":89.5})", true, 90},
                          Case{R"({"success":false,"code":"deposit_cooldown"})", true, 0},
                          Case{R"({"success":false,"code":"deposit_limit","retry_after":90})", false, 0},
                          Case{R"({"success":true,"retry_after":90})", false, 0}}) {
        const DepositRequestAnswer a = readDepositRequest(j(c.answer));
        EXPECT_EQ(a.cooldown, c.cooldown) << c.answer;
        EXPECT_EQ(a.retryAfter, c.retryAfter) << c.answer;
    }
}

TEST(CardTopUpAnswers, RefusalCodesDecideTheStepTheCvvAndTheTriesLine) {
    struct Case {
        const char* answer;
        bool backToCard, clearsCvv;
        std::string triesLine;
    };
    for (const Case& c : {
             Case{R"({"success":false,"code":"card_wrong","tries_left":2,"message":"Wrong"})", true, true, "2"},
             Case{R"({"success":false,"code":"card_wrong","tries_left":"1"})", true, true, "1"},
             Case{R"({"success":false,"code":"card_wrong"})", true, true, "<none>"},
             Case{R"({"success":false,"code":"card_topup_locked","tries_left":0})", true, true, "<none>"},
             Case{R"({"success":false,"code":"card_frozen"})", true, false, "<none>"},
             Case{R"({"success":false,"code":"limit_reached","tries_left":2})", false, false, "<none>"},
             Case{R"({"success":false})", false, false, "<none>"},
         }) {
        const CardTopUpAnswer a = readCardTopUp(j(c.answer));
        EXPECT_EQ(a.backToCard(), c.backToCard) << c.answer;
        EXPECT_EQ(a.clearsCvv(), c.clearsCvv) << c.answer;
        EXPECT_EQ(s(a.triesLeftLine()), c.triesLine) << c.answer;
    }
    EXPECT_EQ(s(readCardTopUp(j(R"({"success":true,"last4":1234})")).last4), "1234");
    EXPECT_EQ(s(readCardTopUp(j(R"({"success":true})")).last4), "");
}

TEST(SendMoneyAnswers, TheLookUpNamesOnlyAFoundUserAndTheSendOnlyATextName) {
    const RecipientAnswer found = readRecipient(j(R"({"success":true,"name":"Bo","avatar":7})"));
    EXPECT_EQ(s(found.name), "Bo");
    EXPECT_EQ(s(found.avatar), "7");
    const RecipientAnswer missing = readRecipient(j(R"({"success":false,"name":"Bo","message":"No such user"})"));
    EXPECT_EQ(s(missing.name), "");
    EXPECT_EQ(s(missing.outcome.message), "No such user");
    EXPECT_EQ(s(readRecipient(j(R"({"success":true})")).avatar), "");

    EXPECT_EQ(s(readSendMoney(j(R"({"success":true,"recipient_name":"Bo"})")).recipientName), "Bo");
    EXPECT_EQ(s(readSendMoney(j(R"({"success":true,"recipient_name":5})")).recipientName), "");
    EXPECT_EQ(s(readSendMoney(j(R"({"success":false,"message":"Too much"})")).outcome.message), "Too much");
}

TEST(RequestMoneyAnswers, ListsReadLenientlyAndARefusalKeepsNothing) {
    const MoneyRequestsAnswer a = readMoneyRequests(j(R"({"success":true,
        "incoming":[{"id":"9","status":"pending","name":"Bo","amount":"5","fee":"0.1"},7,
                    {"id":10.5,"status":"paid"},{"status":"declined"},{"status":"cancelled"},{"status":"lost"}],
        "outgoing":{"id":1}})"));
    EXPECT_TRUE(a.ok);
    EXPECT_TRUE(a.outgoing.empty());
    ASSERT_EQ(a.incoming.size(), 5u);
    EXPECT_EQ(a.incoming[0].id, 9);
    EXPECT_DOUBLE_EQ(a.incoming[0].amount, 5);
    EXPECT_DOUBLE_EQ(a.incoming[0].fee, 0.1);
    EXPECT_EQ(a.incoming[1].id, 11);
    using L = MoneyRequest::Look;
    const L looks[] = {L::Waiting, L::Paid, L::Refused, L::Refused, L::Waiting};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(a.incoming[i].look(), looks[i]) << i;
    EXPECT_TRUE(a.incoming[0].pending());
    EXPECT_FALSE(a.incoming[4].pending());

    const MoneyRequestsAnswer refused = readMoneyRequests(j(R"({"success":false,"incoming":[{"id":1}]})"));
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.incoming.empty());

    EXPECT_EQ(s(readRequestMoney(j(R"({"success":true,"payer_name":"Bo"})")).payerName), "Bo");
    EXPECT_EQ(s(readRequestMoney(j(R"({"success":true})")).payerName), "");
}

TEST(SavingsAnswers, TheGoalsProgressIsClampedAndNeedsAGoal) {
    struct Case {
        const char* answer;
        bool hasGoal;
        int percent;
    };
    for (const Case& c : {Case{R"({"success":true,"saved":"30","goal_amount":40})", true, 75},
                          Case{R"({"success":true,"saved":50,"goal_amount":"40"})", true, 100},
                          Case{R"({"success":true,"saved":1,"goal_amount":8})", true, 13},
                          Case{R"({"success":true,"saved":-5,"goal_amount":40})", true, 0},
                          Case{R"({"success":true,"saved":"NaN","goal_amount":40})", true, 0},
                          Case{R"({"success":true,"saved":30,"goal_amount":0})", false, 0},
                          Case{R"({"success":true,"saved":30,"goal_amount":"none"})", false, 0}}) {
        const SavingsAnswer a = readSavings(j(c.answer));
        EXPECT_EQ(a.hasGoal(), c.hasGoal) << c.answer;
        EXPECT_EQ(a.percent(), c.percent) << c.answer;
    }
}

TEST(SavingsAnswers, HistoryKindsOtherThanInCountAsOut) {
    const SavingsAnswer a = readSavings(j(R"({"success":true,"goal_name":7,"history":[
        {"kind":"in","amount":"2.5","created_at":"2026-01-10 09:00:00"},{"kind":"out"},{"kind":"IN"},"x"]})"));
    EXPECT_EQ(s(a.goalName), "7");
    ASSERT_EQ(a.history.size(), 3u);
    EXPECT_TRUE(a.history[0].into);
    EXPECT_DOUBLE_EQ(a.history[0].amount, 2.5);
    EXPECT_FALSE(a.history[1].into);
    EXPECT_FALSE(a.history[2].into);
    const SavingsAnswer refused = readSavings(j(R"({"success":false,"message":"Later","saved":5})"));
    EXPECT_EQ(s(refused.outcome.message), "Later");
    EXPECT_EQ(refused.saved, 0);
}

TEST(VoucherAnswers, StatusWordsAndTheBreakdownInDinars) {
    using S = VoucherAnswer::Status;
    struct Case {
        const char* status;
        S kind;
        bool refusal;
    };
    for (const Case& c :
         {Case{"valid", S::Valid, false}, Case{"used", S::Used, true}, Case{"disabled", S::Disabled, true},
          Case{"expired", S::Expired, true}, Case{"not_found", S::NotFound, true},
          Case{"not_yours", S::NotYours, true}, Case{"Used", S::Other, false}, Case{"", S::Other, false}}) {
        const VoucherAnswer a = readVoucher(Json{{"success", true}, {"status", c.status}});
        EXPECT_EQ(a.kind(), c.kind) << c.status;
        EXPECT_EQ(a.knownRefusal(), c.refusal) << c.status;
    }
    const VoucherAnswer dollars =
        readVoucher(j(R"({"success":true,"status":"valid","amount_iqd":0,"amount":10,"fee":"0.5"})"));
    EXPECT_EQ(dollars.valueIqd(1310), 13100);
    EXPECT_EQ(dollars.feeIqd(1310), 655);
    const VoucherAnswer dinars =
        readVoucher(j(R"({"success":true,"status":"valid","amount_iqd":"25000","amount":19})"));
    EXPECT_EQ(dinars.valueIqd(1310), 25000);
    EXPECT_EQ(s(readVoucher(Json::object()).status), "");
}

TEST(PayoutAnswers, BanksNeedANameAndRequestsTheFlowsKind) {
    const Json answer = j(R"({"success":true,"balance":"12.5","rate":1460,
        "banks":[{"name":"FIB","logo":"fib"},{"name":"   "},{"logo":"x"},"Rafidain",{"name":" Qi Card "}],
        "requests":[{"id":"4","kind":"bank","status":"pending","admin_note":"  ","amount_iqd":"50000"},
                    {"id":5,"kind":"cash","status":"paid"},{"id":6,"kind":"bank","status":"rejected","admin_note":" no "},
                    {"id":7,"status":"pending"}]})");
    const PayoutInfoAnswer bank = readPayoutInfo(answer, QStringLiteral("bank"));
    EXPECT_EQ(bank.rate, 1460);
    EXPECT_DOUBLE_EQ(bank.balance, 12.5);
    ASSERT_EQ(bank.banks.size(), 2u);
    EXPECT_EQ(s(bank.banks[0].logo), "fib");
    EXPECT_EQ(s(bank.banks[1].name), " Qi Card ");
    ASSERT_EQ(bank.requests.size(), 2u);
    EXPECT_EQ(bank.requests[0].id, 4);
    EXPECT_TRUE(bank.requests[0].pending());
    EXPECT_EQ(s(bank.requests[0].adminNote), "");
    EXPECT_EQ(bank.requests[0].amountIqd, 50000);
    EXPECT_EQ(bank.requests[1].look(), PayoutRequestRecord::Look::Rejected);
    EXPECT_EQ(s(bank.requests[1].adminNote), "no");

    const PayoutInfoAnswer cash = readPayoutInfo(answer, QStringLiteral("cash"));
    ASSERT_EQ(cash.requests.size(), 1u);
    EXPECT_EQ(cash.requests[0].id, 5);
    EXPECT_EQ(cash.requests[0].look(), PayoutRequestRecord::Look::Paid);
}

TEST(PayoutAnswers, ARefusalStillSetsAPositiveRate) {
    struct Case {
        const char* answer;
        std::optional<double> rate;
    };
    for (const Case& c :
         {Case{R"({"success":false,"rate":"1460","banks":[{"name":"FIB"}]})", 1460},
          Case{R"({"success":false,"rate":0})", {}}, Case{R"({"success":true,"rate":"NaN"})", {}}}) {
        const PayoutInfoAnswer a = readPayoutInfo(j(c.answer), QStringLiteral("bank"));
        EXPECT_EQ(a.rate, c.rate) << c.answer;
        if (!a.outcome.ok) {
            EXPECT_TRUE(a.banks.empty()) << c.answer;
        }
    }
}

TEST(PayoutAnswers, ACancellationShowsAnyMessageAsText) {
    EXPECT_EQ(s(readPayoutCancel(j(R"({"success":false,"message":404})")).message), "404");
    EXPECT_EQ(s(readPayoutCancel(j(R"({"success":false})")).message), "<none>");
    EXPECT_TRUE(readPayoutCancel(j(R"({"success":true})")).ok);
}

TEST(GiftAnswers, OnlyCardsOnRequestOrInStockAreGiftable) {
    struct Case {
        const char* product;
        bool kept;
    };
    for (const Case& c :
         {Case{R"({"needs_number":true,"available_stock":5})", false},
          Case{R"({"needs_number":true,"on_request":true})", false},
          Case{R"({"on_request":true,"available_stock":0})", true}, Case{R"({"available_stock":"3"})", true},
          Case{R"({"available_stock":"0"})", false}, Case{R"({"available_stock":"NaN"})", false},
          Case{R"({"on_request":"true"})", false}, Case{R"({"needs_number":"true","available_stock":1})", true},
          Case{R"("card")", false}}) {
        const Json answer{{"success", true}, {"products", Json::array({Json::parse(c.product)})}};
        EXPECT_EQ(readGiftCards(answer).products.size(), c.kept ? 1u : 0u) << c.product;
    }
    const GiftCardsAnswer a = readGiftCards(j(
        R"({"success":true,"products":[{"id":"3.5","name":"Asia 10","price":"9.5","on_request":true,"category":"mobile"}]})"));
    ASSERT_EQ(a.products.size(), 1u);
    EXPECT_EQ(a.products[0].id, 4);
    EXPECT_DOUBLE_EQ(a.products[0].price, 9.5);
    EXPECT_TRUE(a.products[0].onRequest);
    EXPECT_EQ(s(a.products[0].category), "mobile");
}

TEST(GiftAnswers, TheGiftNamesItsRecipientOnlyWhenItHasOne) {
    const GiftCardAnswer named = readGiftCard(j(R"({"success":true,"gift":{"to":"Bo","pending":true}})"));
    EXPECT_EQ(s(named.to), "Bo");
    EXPECT_TRUE(named.pending);
    const GiftCardAnswer bare = readGiftCard(j(R"({"success":true,"gift":{"pending":"true"}})"));
    EXPECT_FALSE(bare.to);
    EXPECT_FALSE(bare.pending);
    EXPECT_FALSE(readGiftCard(j(R"({"success":true,"gift":"done"})")).to);
}

TEST(GiftAnswers, NewGiftsAreThoseCreatedAfterTheMarkInTextOrder) {
    const GiftHistoryAnswer a = readGiftHistory(j(R"({"success":true,
        "received":[{"created_at":"2026-01-10 09:00:01","status":"pending"},{"created_at":"2026-01-10 09:00:00"},
                    {"status":"refunded"},{"created_at":"2026-01-09 23:59:59","code":"A1","price":"2.5"},"gift"],
        "sent":[{"created_at":"2026-02-01 00:00:00","name":"Bo"}]})"));
    ASSERT_EQ(a.received.size(), 4u);
    ASSERT_EQ(a.sent.size(), 1u);
    EXPECT_EQ(a.newSince(QStringLiteral("2026-01-10 09:00:00")), 1);
    EXPECT_EQ(a.newSince(QStringLiteral("2026-01-09")), 3);
    EXPECT_EQ(a.newSince(QString()), 0);
    using St = GiftRecord::State;
    EXPECT_EQ(a.received[0].state(), St::Pending);
    EXPECT_EQ(a.received[1].state(), St::Done);
    EXPECT_EQ(s(a.received[1].status), "done");
    EXPECT_EQ(a.received[2].state(), St::Refunded);
    EXPECT_DOUBLE_EQ(a.received[3].price, 2.5);
    EXPECT_EQ(s(a.received[3].code), "A1");
    EXPECT_EQ(s(a.sent[0].name), "Bo");
    EXPECT_TRUE(readGiftHistory(j(R"({"success":false,"received":[{}]})")).received.empty());
}

TEST(InvoiceAnswers, GiftsFromFriendsAreNotInvoiced) {
    const InvoicesAnswer a = readInvoices(j(R"({"success":true,"items":[
        {"kind":"gift_sent","id":12.5,"gift_to":" Bo "},{"kind":"purchase","gift_from":"Bo"},
        {"kind":"bundle","id":"7","status":"refunded","number":" 0770 ","gift_from":""},
        {"kind":"bundle","id":8,"status":"pending","gift_from":null},{"kind":"bundle","id":9,"status":"done"},
        {"kind":"purchase","id":3,"status":"refunded"},{"kind":"purchase","gift_from":0}]})"));
    ASSERT_EQ(a.items.size(), 5u);
    struct Want {
        const char* number;
        const char* status;
        const char* type;
    };
    const Want want[] = {{"G-13", "inv_paid", "inv_type_gift"},
                         {"B-7", "inv_refunded", "inv_type_bundle"},
                         {"B-8", "inv_waiting", "inv_type_bundle"},
                         {"B-9", "inv_paid", "inv_type_bundle"},
                         {"C-3", "inv_paid", "inv_type_card"}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(s(a.items[i].invoiceNumber()), want[i].number) << i;
        EXPECT_STREQ(a.items[i].statusKey(), want[i].status) << i;
        EXPECT_STREQ(a.items[i].typeKey(), want[i].type) << i;
    }
    EXPECT_EQ(s(a.items[0].giftTo), "Bo");
    EXPECT_EQ(s(a.items[1].number), "0770");
}

TEST(MerchantAnswers, ShopsAndTheSearchRefusal) {
    const MerchantFindAnswer a = readMerchantFind(j(
        R"({"success":true,"shops":[{"code":"M-7","name":"Cafe","category":"cafe","city":"Erbil"},{"code":8},"x"]})"));
    ASSERT_EQ(a.shops.size(), 2u);
    EXPECT_EQ(s(a.shops[0].city), "Erbil");
    EXPECT_EQ(s(a.shops[1].code), "8");
    EXPECT_EQ(s(a.shops[1].logo), "");
    EXPECT_EQ(s(readMerchantFind(j(R"({"success":false,"message":"Slow down"})")).outcome.message), "Slow down");
}

TEST(MerchantAnswers, PayInfoDefaultsAndTheFixedCharge) {
    const MerchantPayInfoAnswer open =
        readMerchantPayInfo(j(R"({"success":true,"merchant":{"name":"Cafe"},"kind":"static",
        "items":[{"id":31,"name":"Tea","price_iqd":"1500"},{"id":"32.7","name":"Cake","price_iqd":3000},4]})"));
    EXPECT_FALSE(open.fixedCharge);
    EXPECT_EQ(open.rate, 1310);
    EXPECT_EQ(open.balance, 0);
    ASSERT_EQ(open.items.size(), 2u);
    EXPECT_EQ(open.items[0].priceIqd, 1500);
    EXPECT_EQ(open.items[1].id, 32);
    EXPECT_EQ(s(open.merchantCity), "");

    struct Case {
        const char* charge;
        bool payable;
    };
    for (const Case& c : {Case{R"({"amount_iqd":12000})", true}, Case{R"({"status":"pending"})", true},
                          Case{R"({"status":"expired"})", false}, Case{R"({"status":"paid"})", false}}) {
        Json answer = j(R"({"success":true,"kind":"dynamic","rate":"1500","balance":"20"})");
        answer["charge"] = Json::parse(c.charge);
        const MerchantPayInfoAnswer a = readMerchantPayInfo(answer);
        EXPECT_TRUE(a.fixedCharge);
        EXPECT_EQ(a.charge.payable(), c.payable) << c.charge;
        EXPECT_EQ(a.rate, 1500);
        EXPECT_EQ(a.balance, 20);
    }
    const MerchantPayInfoAnswer fixed = readMerchantPayInfo(j(R"({"success":true,"kind":"dynamic",
        "charge":{"amount_iqd":12000.9,"amount":9.16,"note":"table 4","items":[{"qty":2,"name":"Tea","price_iqd":1500},"x"]}})"));
    // Converted to whole dinars as the cart's prices are, the fraction dropped.
    EXPECT_EQ(fixed.charge.payIqd(), 12000);
    EXPECT_EQ(s(fixed.charge.note), "table 4");
    ASSERT_EQ(fixed.charge.items.size(), 1u);
    EXPECT_EQ(fixed.charge.items[0].qty, 2);
}

TEST(MerchantAnswers, APriceChangeIsTheNumber409OrTheRateWord) {
    struct Case {
        const char* answer;
        bool changed;
    };
    for (const Case& c :
         {Case{R"({"success":false,"status":409,"message":"Prices moved"})", true},
          Case{R"({"success":false,"status":409.0})", true}, Case{R"({"success":false,"status":"409"})", false},
          Case{R"({"success":false,"message":"تغير نرخ الصرف"})", true},
          Case{R"({"success":false,"status":400,"message":"Low balance"})", false},
          Case{R"({"success":true})", false}}) {
        EXPECT_EQ(readMerchantPay(j(c.answer)).pricesChanged, c.changed) << c.answer;
    }
    const MerchantPayAnswer paid =
        readMerchantPay(j(R"({"success":true,"amount_iqd":"12000","merchant":{"name":"Cafe"},"id":77})"));
    EXPECT_EQ(paid.amountIqd, 12000);
    EXPECT_EQ(s(paid.merchantName), "Cafe");
    EXPECT_EQ(s(paid.id), "77");
}

TEST(TransferHistoryAnswers, TotalsCountEveryItemThatMovesMoney) {
    const WalletActivityAnswer a = readWalletActivity(j(R"({"success":true,"items":[
        {"kind":"received","total":"10.5"},{"kind":"sent","total":4},{"kind":"gift_received","total":99},
        {"kind":"sent","total":"NaN?"},{"kind":"received"},"entry",{"kind":"deposit","status":"pending","total":50},
        {"kind":"sent","total":"NaN"},{"kind":"received","total":"Infinity"}]})"),
                                                      100);
    EXPECT_EQ(a.entries.size(), 8u);
    EXPECT_DOUBLE_EQ(a.moneyIn, 10.5) << "a total that is not finite counts 0";
    EXPECT_DOUBLE_EQ(a.moneyOut, 4);
    const WalletActivityAnswer refused = readWalletActivity(j(R"({"success":false,"items":[{}]})"), 100);
    EXPECT_TRUE(refused.entries.empty());
    EXPECT_FALSE(refused.outcome.message);
}

}  // namespace
