#include "wallet/deposit_model.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <memory>

#include "core/app_language.h"
#include "core/currency_service.h"
#include "core/json.h"
#include "core/text_keys.h"
#include "support/async.h"
#include "support/fake_calls.h"
#include "support/seams.h"
#include "toolkit/completion.h"
#include "toolkit/one_shot_timer.h"

namespace {

// One deposit the model sent, as it handed it to the source.
struct Sent {
    qint64 iqd;
    QString method, reference, fileName;
    QByteArray receipt;
};

// Every request the model made, each answered by the test when it likes.
struct Calls {
    FakeCalls<> infos;
    FakeCalls<bool> checks;
    FakeCalls<ApiResult, Sent> sent;
    FakeCalls<std::optional<PickedImage>, ImagePickOptions> picks;
};

class FakeDeposits : public DepositSource {
public:
    explicit FakeDeposits(Calls* calls) : m_calls(calls) {}
    // The canned answers go through the readers the remote source uses.
    QCoro::Task<DepositInfoAnswer> depositInfo() override {
        co_return readDepositInfo(co_await m_calls->infos.ask(QStringLiteral("deposit_info")));
    }
    QCoro::Task<DepositRequestAnswer> requestDeposit(qint64 iqd, QString method, QString reference,
                                                     QByteArray receipt, QString fileName) override {
        // Named first: g++ 12 fails on a braced list inside co_await.
        Sent sent{iqd, method, reference, fileName, receipt};
        co_return readDepositRequest(
            co_await m_calls->sent.ask(QStringLiteral("request_deposit"), std::move(sent)));
    }
    QCoro::Task<bool> online() override { return m_calls->checks.ask(QStringLiteral("online")); }

private:
    Calls* m_calls;
};

Json method(const char* name, const char* logo = "") {
    return {{"name", name}, {"account", std::string("IQ-") + name}, {"note", ""}, {"logo", logo}};
}

Json info(Json methods, Json more = Json::object()) {
    Json body = {{"success", true}, {"methods", std::move(methods)}, {"deposits", Json::array()}};
    for (auto it = more.begin(); it != more.end(); ++it) body[it.key()] = it.value();
    return body;
}

QString tr(TextKey key) { return AppLanguage::translate(key); }

}  // namespace

// The model alone: a fake source and picker answered by hand, the countdown
// on the manual clock. No widget.
class DepositModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        model = std::make_unique<DepositModel>(std::make_unique<FakeDeposits>(&calls));
        model->setSteps({[this](ImagePickOptions o) { return calls.picks.ask(QStringLiteral("pick"), o); }});
    }
    // Whatever is still open ends, so no coroutine is left waiting.
    void TearDown() override {
        model.reset();
        calls.infos.finishAll(Json::object());
        calls.checks.finishAll(false);
        calls.sent.finishAll(Json::object());
        calls.picks.finishAll(std::nullopt);
        settle();
    }
    static void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    void loadWith(const Json& body) {
        model->load();
        calls.infos.list.back().answer->complete(body);
        settle();
    }
    void pass(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            clock.advance(1000);
            OneShotTimer::fireDueForTesting();
            settle();
        }
    }
    // On the review step with a method, 13,100 IQD and a receipt.
    void fillForm() {
        loadWith(info(Json::array({method("FIB")})));
        model->next();
        model->setAmountText(QStringLiteral("13,100"));
        model->next();
        model->pick();
        calls.picks.list.back().answer->complete(
            PickedImage{QStringLiteral("/tmp/slip.png"), QByteArray("\xFF\xD8jpeg")});
        settle();
        model->setReference(QStringLiteral("  TX-77 "));
        model->next();
        ASSERT_EQ(model->step(), 3);
    }
    void answerSend(const Json& body) {
        calls.checks.list.back().answer->complete(true);
        settle();
        ASSERT_FALSE(calls.sent.list.empty());
        calls.sent.list.back().answer->complete(body);
        settle();
    }

    ScopedClock clock;
    Seam manualTimers{&OneShotTimer::setManualForTesting, true, false};
    Seam rate{&CurrencyService::setIqdPerUsd, 1310.0, 1310.0};
    Calls calls;
    std::unique_ptr<DepositModel> model;
};

TEST_F(DepositModelTest, TheInformationAnswerIsReadOnce) {
    const struct {
        const char* name;
        Json answer;
        int methods;
        std::optional<QString> selected;
        double rate;  // the app-wide rate after it
        qint64 total;
        std::optional<QString> error;
    } cases[] = {
        // One method is chosen at once; the rate and total are taken.
        {"one",
         info(Json::array({method("FIB")}), {{"rate", "1480"}, {"cooldown_total", 200}}),
         1,
         "FIB",
         1480,
         200,
         {}},
        // Two: nothing is chosen; a total of 0 and a rate of 0 change nothing.
        {"two",
         info(Json::array({method("FIB"), method("Zain")}), {{"rate", 0}, {"cooldown_total", 0}}),
         2,
         {},
         1310,
         300,
         {}},
        // A refusal keeps the lists but its rate still counts.
        {"refused", {{"success", false}, {"message", "Closed."}, {"rate", 1500}}, 2, {}, 1500, 300, "Closed."},
        {"refused bare", {{"success", false}, {"rate", -2}}, 2, {}, 1310, 300, tr(Tk::try_again)},
    };
    EXPECT_TRUE(model->isLoading());
    EXPECT_FALSE(model->ready());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model = std::make_unique<DepositModel>(std::make_unique<FakeDeposits>(&calls));
        if (std::string(c.name).starts_with("refused"))
            loadWith(info(Json::array({method("FIB"), method("Zain")})));
        CurrencyService::setIqdPerUsd(1310);
        loadWith(c.answer);
        EXPECT_FALSE(model->isLoading());
        EXPECT_EQ(int(model->methods().size()), c.methods);
        EXPECT_EQ(model->selectedName(), c.selected);
        EXPECT_EQ(CurrencyService::iqdPerUsd(), c.rate);
        EXPECT_EQ(model->cooldownTotal(), c.total);
        EXPECT_EQ(model->errorText(), c.error);
        EXPECT_EQ(model->ready(), c.methods > 0);
    }
}

TEST_F(DepositModelTest, TheHistoryBadgeCountsOnlyPendingAndAChosenNameFindsItsMethod) {
    Json deposits = Json::array();
    for (const char* s : {"pending", "approved", "rejected", "waiting", "pending"})
        deposits.push_back({{"status", s}, {"method", "Zain"}, {"amount_iqd", "5000"}});
    loadWith(info(Json::array({method(" Zain ", "zain"), method("FIB", "fib")}), {{"deposits", deposits}}));
    EXPECT_EQ(model->pendingCount(), 2);
    EXPECT_EQ(model->deposits()[3].look(), DepositRecord::Look::Pending);
    EXPECT_EQ(model->chosen(), nullptr);
    // A tile gives its trimmed name, which still finds its method.
    model->select(QStringLiteral(" Zain "));
    ASSERT_NE(model->chosen(), nullptr);
    EXPECT_EQ(model->chosen()->account, "IQ- Zain ");
    EXPECT_TRUE(model->isSelected(model->methods()[0]));
    EXPECT_FALSE(model->isSelected(model->methods()[1]));
    EXPECT_EQ(model->logoOf(QStringLiteral("FIB")), "fib");
    EXPECT_EQ(model->logoOf(QStringLiteral("Other")), "");
}

TEST_F(DepositModelTest, EachStepChecksWhatItNeeds) {
    loadWith(info(Json::array({method("FIB"), method("Zain")})));
    model->next();
    EXPECT_EQ(model->errorText(), tr(Tk::error_choose_method));
    EXPECT_EQ(model->step(), 0);
    model->select(QStringLiteral("Zain"));
    model->next();
    EXPECT_EQ(model->step(), 1);
    EXPECT_EQ(model->errorText(), std::nullopt);

    const std::pair<const char*, bool> amounts[] = {
        {"999", false}, {"1,000", true},    {"10,000,000", true}, {"10,000,001", false}, {"", false},
        {"0", false},   {"1,000.5", false}, {" 25000 ", true},    {"abc", false},
    };
    for (const auto& [typed, passes] : amounts) {
        SCOPED_TRACE(typed);
        model->setAmountText(QString::fromUtf8(typed));
        model->next();
        EXPECT_EQ(model->step(), passes ? 2 : 1);
        EXPECT_EQ(model->errorText(), passes ? std::nullopt : std::optional(tr(Tk::deposit_amount_range)));
        if (!passes) continue;
        model->back();
        EXPECT_EQ(model->errorText(), std::nullopt);
    }
    model->setAmountText(QStringLiteral("5,000"));
    model->next();

    // The receipt: asked at 82 and 1800 wide; a removed one is missing again.
    model->next();
    EXPECT_EQ(model->errorText(), tr(Tk::error_add_receipt));
    model->pick();
    model->pick();
    ASSERT_EQ(calls.picks.list.size(), 1u);
    EXPECT_EQ(calls.picks.list[0].args.quality, 82);
    EXPECT_EQ(calls.picks.list[0].args.maxWidth, 1800);
    EXPECT_EQ(calls.picks.list[0].args.maxHeight, 0);
    calls.picks.list[0].answer->complete(PickedImage{QString(), QByteArray("jpeg")});
    settle();
    EXPECT_EQ(model->receiptName(), "receipt.jpg");
    model->removeReceipt();
    model->next();
    EXPECT_EQ(model->errorText(), tr(Tk::error_add_receipt));
    EXPECT_EQ(model->step(), 2);
    // A cancelled pick keeps what there was.
    model->pick();
    calls.picks.list.back().answer->complete(std::nullopt);
    settle();
    EXPECT_FALSE(model->receipt());
}

TEST_F(DepositModelTest, UploadNamesEndInJpg) {
    const std::pair<const char*, const char*> cases[] = {
        {"/home/sara/slip.png", "slip.jpg"},
        {"/tmp/scan.final.jpeg", "scan.final.jpg"},
        {"/tmp/.png", "receipt.jpg"},
        {"/tmp/noext", "noext.jpg"},
        {"", "receipt.jpg"},
        {"/tmp/", "receipt.jpg"},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(DepositModel::receiptNameFor(path), name) << path;
}

TEST_F(DepositModelTest, ASubmissionIsSentOnceAndEndsOnTheFirstStep) {
    ASSERT_NO_FATAL_FAILURE(fillForm());
    QSignalSpy done(model.get(), &DepositModel::deposited);
    model->next();
    model->next();
    EXPECT_TRUE(model->isSending());
    ASSERT_EQ(calls.checks.list.size(), 1u);
    calls.checks.list[0].answer->complete(true);
    settle();
    model->next();
    ASSERT_EQ(calls.sent.list.size(), 1u);
    const Sent& s = calls.sent.list[0].args;
    EXPECT_EQ(s.iqd, 13100);
    EXPECT_EQ(s.method, "FIB");
    EXPECT_EQ(s.reference, "TX-77");
    EXPECT_EQ(s.fileName, "slip.jpg");
    EXPECT_EQ(s.receipt, QByteArray("\xFF\xD8jpeg"));
    calls.sent.list[0].answer->complete(Json{{"success", true}});
    settle();
    EXPECT_FALSE(model->isSending());
    EXPECT_EQ(model->step(), 0);
    EXPECT_EQ(model->amountText(), "");
    EXPECT_EQ(model->reference(), "");
    EXPECT_FALSE(model->receipt());
    ASSERT_EQ(done.size(), 1);
    EXPECT_EQ(done[0][0].toString(), "13,100 IQD");
    EXPECT_EQ(calls.infos.list.size(), 2u);
}

TEST_F(DepositModelTest, ARefusalKeepsTheFormAndOfflineSendsNothing) {
    ASSERT_NO_FATAL_FAILURE(fillForm());
    model->next();
    calls.checks.list.back().answer->complete(false);
    settle();
    EXPECT_TRUE(calls.sent.list.empty());
    EXPECT_EQ(model->errorText(), tr(Tk::no_internet_connection_detail));
    EXPECT_FALSE(model->isSending());

    const std::pair<Json, QString> refusals[] = {
        {{{"success", false}, {"message", "Receipt unreadable."}}, "Receipt unreadable."},
        {{{"success", false}, {"message", 5}}, tr(Tk::try_again)},
    };
    for (const auto& [body, text] : refusals) {
        model->next();
        ASSERT_NO_FATAL_FAILURE(answerSend(body));
        EXPECT_EQ(model->errorText(), text);
        EXPECT_EQ(model->step(), 3);
        EXPECT_TRUE(model->receipt());
        EXPECT_EQ(model->amountText(), "13,100");
    }
}

TEST_F(DepositModelTest, TheCooldownCountsDownAndHoldsTheMainButton) {
    loadWith(info(Json::array({method("FIB")}), {{"cooldown_seconds", 125}}));
    EXPECT_EQ(model->cooldownText(), "02:05");
    EXPECT_FALSE(model->canGoOn());
    EXPECT_NEAR(model->cooldownProgress(), 1 - 125.0 / 300, 1e-9);
    pass(1);
    EXPECT_EQ(model->cooldownText(), "02:04");
    pass(124);
    EXPECT_EQ(model->cooldownLeft(), 0);
    EXPECT_TRUE(model->canGoOn());
    EXPECT_EQ(OneShotTimer::pendingCountForTesting(), 0);

    // Refused for a cooldown: back to the first step, counting retry_after.
    ASSERT_NO_FATAL_FAILURE(fillForm());
    model->next();
    ASSERT_NO_FATAL_FAILURE(answerSend({{"success", false}, {"code", "deposit_cooldown"}, {"retry_after", "61"}}));
    EXPECT_EQ(model->step(), 0);
    EXPECT_EQ(model->errorText(), std::nullopt);
    EXPECT_EQ(model->cooldownText(), "01:01");
    EXPECT_FALSE(model->canGoOn());
    // A failed reload has no waiting time and ends it; 0, negative and none
    // show none.
    for (const Json& body :
         {Json{{"success", false}}, info(Json::array({method("FIB")}), {{"cooldown_seconds", -4}}),
          info(Json::array({method("FIB")}), {{"cooldown_seconds", 0}})}) {
        loadWith(info(Json::array({method("FIB")}), {{"cooldown_seconds", 30}}));
        EXPECT_TRUE(model->cooldownRunning());
        loadWith(body);
        EXPECT_FALSE(model->cooldownRunning());
        EXPECT_TRUE(model->canGoOn());
    }
}

TEST_F(DepositModelTest, AnswersAfterTheModelWentChangeNothing) {
    ASSERT_NO_FATAL_FAILURE(fillForm());
    model->next();
    calls.checks.list.back().answer->complete(true);
    settle();
    ASSERT_EQ(calls.sent.list.size(), 1u);
    loadWith(info(Json::array({method("FIB")}), {{"cooldown_seconds", 90}}));
    EXPECT_EQ(OneShotTimer::pendingCountForTesting(), 1);
    model->load();
    model.reset();
    // The countdown went with it.
    EXPECT_EQ(OneShotTimer::pendingCountForTesting(), 0);
    calls.infos.list.back().answer->complete(info(Json::array(), {{"rate", 1999}}));
    calls.sent.list.back().answer->complete(Json{{"success", true}});
    settle();
    EXPECT_EQ(CurrencyService::iqdPerUsd(), 1310);
}
