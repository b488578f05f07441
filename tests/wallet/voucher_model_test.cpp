#include "wallet/voucher_model.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QValidator>
#include <memory>

#include "core/app_language.h"
#include "core/currency_service.h"
#include "core/json.h"
#include "core/text_keys.h"
#include "support/fake_calls.h"
#include "support/print_to.h"
#include "toolkit/completion.h"

namespace {

using Answer = std::shared_ptr<Toolkit::Completion<ApiResult>>;

// Every request the model made with the code it carried, each answered by
// the test when it likes; the connectivity check answers at once.
struct Calls : FakeCalls<ApiResult, QString> {
    bool online = true;
    int onlineChecks = 0;
    int rateLoads = 0;
};

class FakeVoucher : public VoucherSource {
public:
    explicit FakeVoucher(Calls* calls) : m_calls(calls) {}
    // The canned answers go through the reader the remote source uses.
    QCoro::Task<VoucherAnswer> check(QString code) override {
        co_return readVoucher(co_await ask("check_voucher", code));
    }
    QCoro::Task<VoucherAnswer> redeem(QString code) override {
        co_return readVoucher(co_await ask("redeem_voucher", code));
    }
    QCoro::Task<bool> online() override {
        ++m_calls->onlineChecks;
        co_return m_calls->online;
    }
    QCoro::Task<> loadRate() override {
        ++m_calls->rateLoads;
        co_return;
    }

private:
    QCoro::Task<ApiResult> ask(const char* op, QString code) {
        return m_calls->ask(QString::fromLatin1(op), std::move(code));
    }
    Calls* m_calls;
};

// The display currency and the dinar rate, put back after the test.
struct ScopedMoney {
    ScopedMoney(const char* currency, double rate) {
        CurrencyService::currencyNotifier().setValue(QString::fromLatin1(currency));
        CurrencyService::setIqdPerUsd(rate);
    }
    ~ScopedMoney() {
        CurrencyService::currencyNotifier().setValue(QStringLiteral("IQD"));
        CurrencyService::setIqdPerUsd(1310);
    }
};

QString tr(TextKey k) { return AppLanguage::translate(k); }

}  // namespace

// The model alone, against a fake source; no widget.
class VoucherModelTest : public ::testing::Test {
protected:
    void TearDown() override { fresh(); }
    void fresh() {
        model.reset();
        for (auto& c : calls.list) c.answer->complete(Json::object());
        settle();
        calls = {};
    }
    static void settle() {
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    }
    void open(std::optional<QString> code = std::nullopt) {
        model = std::make_unique<VoucherModel>(std::move(code), std::make_unique<FakeVoucher>(&calls));
        model->start();
    }

    Calls calls;
    std::unique_ptr<VoucherModel> model;
};

TEST_F(VoucherModelTest, APresetCodeIsOnlyWrittenIntoTheField) {
    open(QStringLiteral("NY-2027-ABCD"));
    settle();
    EXPECT_EQ(model->code(), QStringLiteral("NY-2027-ABCD"));
    EXPECT_TRUE(calls.list.empty());
    EXPECT_EQ(calls.onlineChecks, 0);
    EXPECT_EQ(calls.rateLoads, 1);
    EXPECT_FALSE(model->message());
    // The code goes out trimmed, only once a button is pressed.
    model->setCode(QStringLiteral("  NY-2027-ABCD "));
    model->redeem();
    settle();
    ASSERT_EQ(calls.list.size(), 1u);
    EXPECT_EQ(calls.list[0].op, QStringLiteral("redeem_voucher"));
    EXPECT_EQ(calls.list[0].args, QStringLiteral("NY-2027-ABCD"));
}

TEST_F(VoucherModelTest, AnEmptyOrBlankCodeAsksForOneAndSendsNothing) {
    for (const char* typed : {"", "   "}) {
        SCOPED_TRACE(typed);
        open();
        model->setCode(QString::fromLatin1(typed));
        model->check();
        model->redeem();
        settle();
        EXPECT_TRUE(calls.list.empty());
        EXPECT_EQ(calls.onlineChecks, 0);
        EXPECT_EQ(model->message(), tr(Tk::error_enter_code));
        EXPECT_FALSE(model->messageOk());
        EXPECT_FALSE(model->isBusy());
        fresh();
    }
}

// Each answer's message, colour and breakdown; the refusal words keep their
// own texts whatever `success` says.
TEST_F(VoucherModelTest, TheAnswerDecidesTheMessageByTheStatusTable) {
    struct Case {
        const char* name;
        bool redeem;
        Json answer;
        QString message;
        bool ok;
        bool breakdown;
    };
    const ScopedMoney money("IQD", 1310);
    const QString worth = tr(Tk::voucher_valid).replace(u"{amount}"_qs, u"25,000 IQD"_qs);
    const QString added = tr(Tk::voucher_redeemed).replace(u"{amount}"_qs, u"25,000 IQD"_qs);
    const std::vector<Case> cases = {
        {"valid check", false, {{"success", true}, {"status", "valid"}, {"amount_iqd", 25000}}, worth, true, true},
        {"redeemed", true, {{"success", true}, {"status", "valid"}, {"amount_iqd", 25000}}, added, true, false},
        {"redeemed without a status", true, {{"success", true}, {"amount_iqd", "25000"}}, added, true, false},
        {"used though success",
         false,
         {{"success", true}, {"status", "used"}},
         tr(Tk::voucher_used),
         false,
         false},
        {"used", true, {{"success", false}, {"status", "used"}}, tr(Tk::voucher_used), false, false},
        {"disabled", false, {{"success", false}, {"status", "disabled"}}, tr(Tk::voucher_disabled), false, false},
        {"expired", true, {{"success", false}, {"status", "expired"}}, tr(Tk::voucher_expired), false, false},
        {"not found",
         false,
         {{"success", false}, {"status", "not_found"}},
         tr(Tk::voucher_not_found),
         false,
         false},
        {"not yours",
         true,
         {{"success", "true"}, {"status", "not_yours"}},
         tr(Tk::voucher_not_yours),
         false,
         false},
        {"valid, success not exactly true",
         false,
         {{"success", "true"}, {"status", "valid"}, {"message", "Later."}},
         u"Later."_qs,
         false,
         false},
        {"other word with message",
         false,
         {{"success", false}, {"status", "odd"}, {"message", "Busy."}},
         u"Busy."_qs,
         false,
         false},
        {"message not a text", true, {{"success", false}, {"message", 5}}, tr(Tk::try_again), false, false},
        {"nothing", false, Json::object(), tr(Tk::try_again), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        model->setCode(QStringLiteral("ABC-123"));
        c.redeem ? model->redeem() : model->check();
        settle();
        calls.answerNext(c.answer);
        settle();
        EXPECT_EQ(model->message(), c.message);
        EXPECT_EQ(model->messageOk(), c.ok);
        EXPECT_EQ(model->breakdown().has_value(), c.breakdown);
        EXPECT_EQ(model->running(), VoucherModel::Action::None);
        EXPECT_FALSE(model->isBusy());
        fresh();
    }
}

TEST_F(VoucherModelTest, TheAmountIsInDinarsOnlyWhenTheyAreShownAndKnown) {
    struct Case {
        const char* currency;
        Json answer;
        QString amount;
    };
    const Json both = {{"success", true}, {"status", "valid"}, {"amount_iqd", 25000}, {"amount", 19.08}};
    const Json dollars = {{"success", true}, {"status", "valid"}, {"amount_iqd", 0}, {"amount", 10}};
    const std::vector<Case> cases = {
        {"IQD", both, u"25,000 IQD"_qs},
        {"USD", both, u"$19.08"_qs},
        {"IQD", dollars, u"13,100 IQD"_qs},  // the dollars at the rate
        {"USD", dollars, u"$10.00"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.currency) + " " + c.answer.dump());
        const ScopedMoney money(c.currency, 1310);
        open();
        model->setCode(QStringLiteral("ABC"));
        model->check();
        settle();
        calls.answerNext(c.answer);
        settle();
        EXPECT_EQ(model->message(), tr(Tk::voucher_valid).replace(u"{amount}"_qs, c.amount));
        fresh();
    }
}

TEST_F(VoucherModelTest, AValidCheckGivesTheBreakdownInWholeDinarsAndTheNextAnswerTakesItAway) {
    const ScopedMoney money("IQD", 1310);
    open();
    model->setCode(QStringLiteral("ABC"));
    model->check();
    settle();
    calls.answerNext({{"success", true}, {"status", "valid"}, {"amount_iqd", 0}, {"amount", 10}, {"fee", 0.5}});
    settle();
    ASSERT_TRUE(model->breakdown());
    EXPECT_EQ(model->breakdown()->valueIqd, 13100);
    EXPECT_EQ(model->breakdown()->feeIqd, 655);
    // The code stays for the redeem.
    EXPECT_EQ(model->code(), QStringLiteral("ABC"));

    QSignalSpy cleared(model.get(), &VoucherModel::codeChanged);
    QSignalSpy redeemed(model.get(), &VoucherModel::redeemed);
    model->redeem();
    settle();
    calls.answerNext({{"success", true}, {"status", "valid"}, {"amount_iqd", 25000}});
    settle();
    EXPECT_FALSE(model->breakdown());
    EXPECT_TRUE(model->code().isEmpty());
    EXPECT_EQ(cleared.count(), 1);
    ASSERT_EQ(redeemed.count(), 1);
    EXPECT_EQ(redeemed[0][0].toString(), QStringLiteral("25,000 IQD"));
}

// A redeem says what reached the balance: the value less its fee, by the
// breakdown's rule, so the check and the redeem name one sum.
TEST_F(VoucherModelTest, ARedeemNamesTheValueLessItsFee) {
    struct Case {
        const char* currency;
        Json answer;
        QString added;
    };
    const Json dinars = {{"success", true}, {"amount_iqd", 13100}, {"amount", 10}, {"fee", 0.25}};
    const Json dollars = {{"success", true}, {"amount_iqd", 0}, {"amount", 10}, {"fee", 0.5}};
    const std::vector<Case> cases = {
        {"IQD", dinars, u"12,772 IQD"_qs},  // 13,100 less a fee of 327.5, rounded away from zero to 328
        {"USD", dinars, u"$9.75"_qs},
        {"IQD", dollars, u"12,445 IQD"_qs},  // 13,100 less 655
        {"IQD", {{"success", true}, {"amount_iqd", 25000}}, u"25,000 IQD"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.currency) + " " + c.answer.dump());
        const ScopedMoney money(c.currency, 1310);
        open();
        model->setCode(QStringLiteral("ABC"));
        model->check();
        settle();
        Json valid = c.answer;
        valid["status"] = "valid";
        calls.answerNext(valid);
        settle();
        ASSERT_TRUE(model->breakdown());
        if (c.currency == std::string("IQD")) {
            EXPECT_EQ(
                CurrencyService::formatIqd(double(model->breakdown()->valueIqd - model->breakdown()->feeIqd)),
                c.added);
        }
        QSignalSpy redeemed(model.get(), &VoucherModel::redeemed);
        model->redeem();
        settle();
        calls.answerNext(c.answer);
        settle();
        EXPECT_EQ(model->message(), tr(Tk::voucher_redeemed).replace(u"{amount}"_qs, c.added));
        ASSERT_EQ(redeemed.count(), 1);
        EXPECT_EQ(redeemed[0][0].toString(), c.added);
        fresh();
    }
}

// Busy from the press, before the connectivity check: presses meanwhile,
// of either button, send nothing.
TEST_F(VoucherModelTest, PressesWhileAnActionRunsSendNothingMore) {
    struct Case {
        const char* name;
        bool firstRedeem;
    };
    for (const Case& c : {Case{"check first", false}, Case{"redeem first", true}}) {
        SCOPED_TRACE(c.name);
        open();
        model->setCode(QStringLiteral("ABC"));
        c.firstRedeem ? model->redeem() : model->check();
        EXPECT_TRUE(model->isBusy());
        EXPECT_EQ(model->running(), c.firstRedeem ? VoucherModel::Action::Redeem : VoucherModel::Action::Check);
        model->check();
        model->redeem();
        settle();
        model->check();
        model->redeem();
        settle();
        EXPECT_EQ(calls.onlineChecks, 1);
        ASSERT_EQ(calls.list.size(), 1u);
        calls.answerNext({{"success", false}, {"status", "used"}});
        settle();
        EXPECT_FALSE(model->isBusy());
        model->check();
        settle();
        EXPECT_EQ(calls.list.size(), 2u);
        fresh();
    }
}

TEST_F(VoucherModelTest, OfflineSendsNothingAndSaysSo) {
    open();
    calls.online = false;
    model->setCode(QStringLiteral("ABC"));
    model->redeem();
    settle();
    EXPECT_TRUE(calls.list.empty());
    EXPECT_EQ(calls.onlineChecks, 1);
    EXPECT_EQ(model->message(), tr(Tk::no_internet_connection_detail));
    EXPECT_FALSE(model->messageOk());
    EXPECT_FALSE(model->isBusy());
    EXPECT_EQ(model->running(), VoucherModel::Action::None);
    EXPECT_EQ(model->code(), QStringLiteral("ABC"));
}

TEST_F(VoucherModelTest, AnAnswerAfterTheModelWentTouchesNothing) {
    open();
    model->setCode(QStringLiteral("ABC"));
    model->redeem();
    settle();
    ASSERT_EQ(calls.list.size(), 1u);
    model.reset();
    calls.answerNext({{"success", true}, {"status", "valid"}, {"amount_iqd", 1000}});
    settle();
}

TEST(VoucherCodeFilter, KeepsLettersDigitsDashesAndBlanksUpToTwentyFour) {
    struct Case {
        const char* typed;
        const char* kept;
    };
    const std::vector<Case> cases = {
        {"abc-12 XY", "abc-12 XY"},
        {"NY@2027!#_x", "NY2027x"},
        {"ÄBC٣", "BC"},  // letters and digits of A to Z and 0 to 9 only
        {"ABCDEFGHIJKLMNOPQRSTUVWX", "ABCDEFGHIJKLMNOPQRSTUVWX"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXY", "ABCDEFGHIJKLMNOPQRSTUVWX"},  // the 25th is refused
    };
    QObject owner;
    QValidator* filter = VoucherModel::codeFilter(&owner);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QString text = QString::fromUtf8(c.typed);
        int pos = int(text.size());
        filter->validate(text, pos);
        EXPECT_EQ(text, QString::fromUtf8(c.kept));
    }
}
