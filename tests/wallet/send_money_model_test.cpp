#include "wallet/send_money_model.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <memory>

#include "core/app_language.h"
#include "core/json.h"
#include "core/text_keys.h"
#include "support/fake_calls.h"
#include "support/print_to.h"
#include "toolkit/completion.h"

namespace {

using Answer = std::shared_ptr<Toolkit::Completion<ApiResult>>;

// The connectivity check answers at once.
struct Calls : FakeCalls<> {
    bool online = true;
    int onlineChecks = 0;
    std::vector<std::pair<QString, QString>> remembered;
};

class FakeSend : public SendMoneySource {
public:
    explicit FakeSend(Calls* calls) : m_calls(calls) {}
    // The canned answers go through the readers the remote source uses. The
    // arguments are named first: g++ 12 fails on a braced list inside co_await.
    QCoro::Task<ExchangeRateAnswer> exchangeRate() override {
        co_return readExchangeRate(co_await ask("get_exchange_rate", Json::object()));
    }
    QCoro::Task<RecipientAnswer> lookUp(QString contact) override {
        Json args = {{"recipient", contact.toStdString()}};
        co_return readRecipient(co_await ask("gift_recipient", std::move(args)));
    }
    QCoro::Task<SendMoneyAnswer> sendMoney(double usd, QString recipient, QString note) override {
        Json args = {{"amount", usd}, {"recipient", recipient.toStdString()}, {"note", note.toStdString()}};
        co_return readSendMoney(co_await ask("send_money", std::move(args)));
    }
    QCoro::Task<bool> online() override {
        ++m_calls->onlineChecks;
        co_return m_calls->online;
    }
    QCoro::Task<> remember(QString contact, QString name) override {
        m_calls->remembered.emplace_back(contact, name);
        co_return;
    }

private:
    QCoro::Task<ApiResult> ask(const char* op, Json args) {
        return m_calls->ask(QString::fromLatin1(op), std::move(args));
    }
    Calls* m_calls;
};

const Json kOk = {{"success", true}};

}  // namespace

// The model alone, against a fake source; no widget.
class SendMoneyModelTest : public ::testing::Test {
protected:
    void TearDown() override { fresh(); }
    // Drops the model and ends whatever is still open, so no coroutine is
    // left waiting.
    void fresh() {
        model.reset();
        for (auto& c : calls.list) c.answer->complete(Json::object());
        settle();
        calls = {};
    }
    static void settle() {
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    }
    void open(std::optional<QString> recipient = std::nullopt) {
        model = std::make_unique<SendMoneyModel>(std::move(recipient), std::make_unique<FakeSend>(&calls));
        model->start();
    }
    // Opens and walks to the review with a looked-up recipient.
    void toReview(const QString& who, const QString& amount, const QString& note = {}) {
        open();
        model->setRecipient(who);
        model->next();
        calls.answer("gift_recipient", {{"success", true}, {"name", "Sara"}});
        settle();
        model->setAmountText(amount);
        model->setNote(note);
        model->next();
        ASSERT_EQ(model->step(), SendMoneyModel::Review);
    }
    double sentDollars() const {
        const Calls::Call* c = calls.last("send_money");
        return c ? c->args["amount"].get<double>() : -1;
    }

    Calls calls;
    std::unique_ptr<SendMoneyModel> model;
};

TEST_F(SendMoneyModelTest, ARecipientGivenStartsOnTheAmountStep) {
    const struct {
        const char* name;
        std::optional<QString> recipient;
        int step;
        QString field;
    } cases[] = {
        {"none", std::nullopt, SendMoneyModel::Who, ""},
        {"a contact", QStringLiteral("sara@sendaro.example"), SendMoneyModel::Amount, "sara@sendaro.example"},
        {"blanks name nobody", QStringLiteral("  "), SendMoneyModel::Who, "  "},
    };
    for (const auto& c : cases) {
        open(c.recipient);
        EXPECT_EQ(model->step(), c.step) << c.name;
        EXPECT_EQ(model->recipient(), c.field) << c.name;
        EXPECT_FALSE(model->isBusy()) << c.name;
        EXPECT_FALSE(model->errorText()) << c.name;
        EXPECT_EQ(model->rate(), 1310.0) << c.name;
    }
    // One rate load per opening, however often started.
    model->start();
    EXPECT_EQ(calls.count("get_exchange_rate"), int(std::size(cases)));
}

TEST_F(SendMoneyModelTest, TheRateIsTheScreensOwnAndOnlyAPositiveAnswerReplacesIt) {
    const struct {
        const char* name;
        Json answer;
        double rate;
    } cases[] = {
        {"a number", {{"success", true}, {"usd_to_iqd", 1500}}, 1500},
        {"numeric text", {{"success", true}, {"usd_to_iqd", "1500"}}, 1500},
        {"zero", {{"success", true}, {"usd_to_iqd", 0}}, 1310},
        {"negative", {{"success", true}, {"usd_to_iqd", -4}}, 1310},
        {"not a number", {{"success", true}, {"usd_to_iqd", "lots"}}, 1310},
        {"missing", kOk, 1310},
        {"refused", {{"success", false}, {"usd_to_iqd", 1500}}, 1310},
        {"success as text", {{"success", "true"}, {"usd_to_iqd", 1500}}, 1310},
    };
    for (const auto& c : cases) {
        fresh();
        toReview(QStringLiteral("sara@sendaro.example"), QStringLiteral("15,000"));
        calls.answer("get_exchange_rate", c.answer);
        settle();
        EXPECT_EQ(model->rate(), c.rate) << c.name;
        model->next();
        settle();
        EXPECT_DOUBLE_EQ(sentDollars(), 15000.0 / c.rate) << c.name;
    }
}

TEST_F(SendMoneyModelTest, TheDefaultRateSendsDollarsUnrounded) {
    const struct {
        QString typed;
        double dollars;
    } cases[] = {
        {"13,100", 10.0},
        {" 25,000 ", 25000.0 / 1310.0},
        {"1", 1.0 / 1310.0},
    };
    for (const auto& c : cases) {
        fresh();
        toReview(QStringLiteral(" sara@sendaro.example "), c.typed, QStringLiteral("   "));
        model->next();
        settle();
        ASSERT_EQ(calls.count("send_money"), 1) << c.typed.toStdString();
        EXPECT_DOUBLE_EQ(sentDollars(), c.dollars) << c.typed.toStdString();
        // Trimmed contact; a note of blanks goes as an empty text.
        EXPECT_EQ(calls.last("send_money")->args["recipient"], "sara@sendaro.example");
        EXPECT_EQ(calls.last("send_money")->args["note"], "");
    }
}

TEST_F(SendMoneyModelTest, TheLookUpRunsOncePerContact) {
    open();
    model->setRecipient(QStringLiteral("sara@sendaro.example"));
    model->next();
    model->next();
    EXPECT_TRUE(model->isChecking());
    EXPECT_EQ(calls.count("gift_recipient"), 1);
    EXPECT_EQ(calls.last("gift_recipient")->args["recipient"], "sara@sendaro.example");
    calls.answer("gift_recipient", {{"success", true}, {"name", "Sara"}, {"avatar", "sara.png"}});
    settle();
    EXPECT_EQ(model->step(), SendMoneyModel::Amount);
    EXPECT_EQ(model->foundName(), "Sara");
    EXPECT_EQ(model->foundAvatar(), "sara.png");

    // Back and on again with the same contact: no second look-up.
    EXPECT_TRUE(model->back());
    model->setRecipient(QStringLiteral("sara@sendaro.example "));
    model->next();
    EXPECT_EQ(model->step(), SendMoneyModel::Amount);
    EXPECT_EQ(calls.count("gift_recipient"), 1);

    // Another contact asks again, and a refusal empties the name silently.
    model->back();
    model->setRecipient(QStringLiteral("+9647700000009"));
    model->next();
    EXPECT_EQ(calls.count("gift_recipient"), 2);
    calls.answer("gift_recipient", {{"success", false}, {"name", "Ghost"}, {"message", "No such user."}});
    settle();
    EXPECT_EQ(model->step(), SendMoneyModel::Amount);
    EXPECT_EQ(model->foundName(), "");
    EXPECT_EQ(model->foundAvatar(), "");
    EXPECT_FALSE(model->errorText());
}

// The field stays editable while the look-up runs: an answer about a text
// no longer in it names nobody, so the money never goes to one address under
// another's verified name.
TEST_F(SendMoneyModelTest, ALookUpAnsweredAfterAnEditIsDropped) {
    open();
    model->setRecipient(QStringLiteral("sara@sendaro.example"));
    model->next();
    model->setRecipient(QStringLiteral("omar@sendaro.example"));
    calls.answer("gift_recipient", {{"success", true}, {"name", "Sara Ali"}, {"avatar", "sara.png"}});
    settle();
    EXPECT_FALSE(model->isChecking());
    EXPECT_EQ(model->step(), SendMoneyModel::Who);
    EXPECT_EQ(model->foundName(), "");
    EXPECT_EQ(model->foundAvatar(), "");
    EXPECT_FALSE(model->errorText());

    // The next press asks about what the field holds now.
    model->next();
    ASSERT_EQ(calls.count("gift_recipient"), 2);
    EXPECT_EQ(calls.last("gift_recipient")->args["recipient"], "omar@sendaro.example");
    calls.answer("gift_recipient", {{"success", true}, {"name", "Omar"}});
    settle();
    EXPECT_EQ(model->step(), SendMoneyModel::Amount);
    EXPECT_EQ(model->foundName(), "Omar");
    EXPECT_EQ(model->foundFor(), "omar@sendaro.example");

    // Blanks around the same contact are no edit.
    model->back();
    model->setRecipient(QStringLiteral("sara@sendaro.example"));
    model->next();
    model->setRecipient(QStringLiteral(" sara@sendaro.example "));
    calls.answer("gift_recipient", {{"success", true}, {"name", "Sara Ali"}});
    settle();
    EXPECT_EQ(model->step(), SendMoneyModel::Amount);
    EXPECT_EQ(model->foundName(), "Sara Ali");
}

TEST_F(SendMoneyModelTest, StepChecksStopBeforeAnyRequest) {
    open();
    model->setRecipient(QStringLiteral("   "));
    model->next();
    EXPECT_EQ(model->errorText(), AppLanguage::translate(Tk::error_enter_recipient));
    EXPECT_EQ(model->step(), SendMoneyModel::Who);

    model->setRecipient(QStringLiteral("sara"));
    model->next();
    calls.answer("gift_recipient", kOk);
    settle();
    EXPECT_FALSE(model->errorText());
    for (const char* typed : {"", "abc", "0", "-5", "nan"}) {
        model->setAmountText(QString::fromLatin1(typed));
        model->next();
        EXPECT_EQ(model->step(), SendMoneyModel::Amount) << typed;
        EXPECT_EQ(model->errorText(), AppLanguage::translate(Tk::error_enter_valid_amount)) << typed;
    }
    // Back clears the error; on the first step it leaves.
    EXPECT_TRUE(model->back());
    EXPECT_FALSE(model->errorText());
    EXPECT_FALSE(model->back());
    EXPECT_EQ(calls.count("send_money"), 0);
    EXPECT_EQ(calls.onlineChecks, 0);
}

TEST_F(SendMoneyModelTest, OnePressOneTransferAndTheFormStartsAgain) {
    toReview(QStringLiteral("sara@sendaro.example"), QStringLiteral("25,000"), QStringLiteral(" rent "));
    QSignalSpy sentSpy(model.get(), &SendMoneyModel::sent);
    QSignalSpy cleared(model.get(), &SendMoneyModel::fieldsChanged);
    model->next();
    model->next();
    EXPECT_TRUE(model->isSending());
    settle();
    model->next();
    EXPECT_FALSE(model->back());
    EXPECT_EQ(calls.onlineChecks, 1);
    ASSERT_EQ(calls.count("send_money"), 1);
    EXPECT_EQ(calls.last("send_money")->args["note"], "rent");
    calls.answer("send_money", {{"success", true}, {"recipient_name", "Sara Ali"}});
    settle();

    ASSERT_EQ(sentSpy.count(), 1);
    EXPECT_EQ(sentSpy[0][0].toString(), "25,000 IQD");
    EXPECT_EQ(sentSpy[0][1].toString(), "Sara Ali");
    ASSERT_EQ(calls.remembered.size(), 1u);
    EXPECT_EQ(calls.remembered[0],
              std::make_pair(QStringLiteral("sara@sendaro.example"), QStringLiteral("Sara Ali")));
    EXPECT_EQ(cleared.count(), 1);
    EXPECT_EQ(model->step(), SendMoneyModel::Who);
    EXPECT_EQ(model->recipient(), "");
    EXPECT_EQ(model->amountText(), "");
    EXPECT_EQ(model->note(), "");
    EXPECT_EQ(model->foundName(), "");
    EXPECT_EQ(model->foundFor(), "");
    EXPECT_EQ(model->recentKey(), 1);
    EXPECT_FALSE(model->isBusy());

    // The same contact again is looked up again: the form forgot it.
    model->setRecipient(QStringLiteral("sara@sendaro.example"));
    model->next();
    EXPECT_EQ(calls.count("gift_recipient"), 2);
}

TEST_F(SendMoneyModelTest, OfflineSendsNothingAndRefusalsKeepTheForm) {
    toReview(QStringLiteral("sara@sendaro.example"), QStringLiteral("5,000"), QStringLiteral("hi"));
    calls.online = false;
    model->next();
    settle();
    EXPECT_EQ(model->errorText(), AppLanguage::translate(Tk::no_internet_connection_detail));
    EXPECT_EQ(calls.count("send_money"), 0);
    EXPECT_FALSE(model->isBusy());

    calls.online = true;
    const struct {
        const char* name;
        Json answer;
        QString error;
    } cases[] = {
        {"the server's text", {{"success", false}, {"message", "Insufficient balance."}}, "Insufficient balance."},
        {"no message", {{"success", false}}, AppLanguage::translate(Tk::send_money_failed)},
        {"a message that is no text",
         {{"success", false}, {"message", 5}},
         AppLanguage::translate(Tk::send_money_failed)},
        {"success as text", {{"success", "true"}}, AppLanguage::translate(Tk::send_money_failed)},
    };
    QSignalSpy sentSpy(model.get(), &SendMoneyModel::sent);
    for (const auto& c : cases) {
        model->next();
        settle();
        calls.answer("send_money", c.answer);
        settle();
        EXPECT_EQ(model->errorText(), c.error) << c.name;
        EXPECT_EQ(model->step(), SendMoneyModel::Review) << c.name;
        EXPECT_EQ(model->amountText(), "5,000") << c.name;
        EXPECT_EQ(model->note(), "hi") << c.name;
        EXPECT_FALSE(model->isBusy()) << c.name;
    }
    EXPECT_EQ(calls.count("send_money"), int(std::size(cases)));
    EXPECT_EQ(sentSpy.count(), 0);
    EXPECT_TRUE(calls.remembered.empty());
}

TEST_F(SendMoneyModelTest, AnswersAfterTheModelWentAreDropped) {
    toReview(QStringLiteral("sara@sendaro.example"), QStringLiteral("5,000"));
    model->next();
    settle();
    ASSERT_EQ(calls.count("send_money"), 1);
    model.reset();
    calls.answer("send_money", {{"success", true}, {"recipient_name", "Sara"}});
    calls.answer("get_exchange_rate", {{"success", true}, {"usd_to_iqd", 1500}});
    settle();
    EXPECT_TRUE(calls.remembered.empty());

    open();
    model->setRecipient(QStringLiteral("omar"));
    model->next();
    model.reset();
    calls.answer("gift_recipient", {{"success", true}, {"name", "Omar"}});
    settle();
    EXPECT_EQ(calls.count("gift_recipient"), 2);
}
