#include "account/phone_required_model.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <memory>

#include "core/app_language.h"
#include "core/json.h"
#include "core/text_keys.h"
#include "support/fake_calls.h"
#include "support/print_to.h"

namespace {

using Calls = FakeCalls<ApiResult, QString>;

class FakePhone : public PhoneSource {
public:
    explicit FakePhone(Calls* calls) : m_calls(calls) {}
    QCoro::Task<ProfilePhoneAnswer> profile() override {
        QCoro::Task<ApiResult> asked = m_calls->ask("profile");
        const ApiResult answer = co_await std::move(asked);
        co_return readProfilePhone(answer);
    }
    QCoro::Task<AnswerRead::Outcome> savePhone(QString phone) override {
        QCoro::Task<ApiResult> asked = m_calls->ask("save", phone);
        const ApiResult answer = co_await std::move(asked);
        co_return AnswerRead::outcome(answer);
    }

private:
    Calls* m_calls;
};

void settle() {
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

}  // namespace

TEST(ProfilePhone, OnlyASuccessfulProfileWithoutANumberAsksForOne) {
    const struct {
        const char* name;
        Json answer;
        bool missing;
    } cases[] = {
        {"a number", {{"success", true}, {"user", {{"phone", "+9647701234567"}}}}, false},
        {"no phone key", {{"success", true}, {"user", {{"name", "Ali"}}}}, true},
        {"null", {{"success", true}, {"user", {{"phone", nullptr}}}}, true},
        {"blanks", {{"success", true}, {"user", {{"phone", "   "}}}}, true},
        {"a refusal", {{"success", false}, {"user", {{"phone", ""}}}}, false},
        {"no user record", {{"success", true}}, false},
        {"a user that is no record", {{"success", true}, {"user", "ali"}}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(readProfilePhone(c.answer).missingPhone, c.missing) << c.name;
}

// The phone page's model alone, against a fake source; no widget.
class PhoneRequiredModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        model = std::make_unique<PhoneRequiredModel>(std::make_unique<FakePhone>(&calls));
        saved = std::make_unique<QSignalSpy>(model.get(), &PhoneRequiredModel::saved);
    }
    void TearDown() override {
        model.reset();
        calls.finishAll(Json::object());
        settle();
    }

    Calls calls;
    std::unique_ptr<PhoneRequiredModel> model;
    std::unique_ptr<QSignalSpy> saved;
};

TEST_F(PhoneRequiredModelTest, BusyFromThePressOneSaveAndBusyOnceSaved) {
    model->submit("+9647701234567");
    EXPECT_TRUE(model->busy());
    model->submit("+9647701234567");
    settle();
    ASSERT_EQ(calls.count("save"), 1);
    EXPECT_EQ(calls.last("save")->args, "+9647701234567");
    calls.answer("save", {{"success", true}});
    settle();
    EXPECT_EQ(saved->count(), 1);
    EXPECT_TRUE(model->busy()) << "until the page has gone";
    EXPECT_TRUE(model->error().isEmpty());
}

TEST_F(PhoneRequiredModelTest, ARefusalShowsItsMessageOrTheFallbackAndTakesInputAgain) {
    const QString fallback = AppLanguage::translate(Tk::phone_required_failed);
    const struct {
        Json answer;
        QString shown;
    } cases[] = {
        {{{"success", false}, {"message", "Number taken."}}, "Number taken."},
        {{{"success", false}, {"message", ""}}, fallback},
        {{{"success", false}, {"message", "  "}}, fallback},
        {{{"success", false}, {"message", 7}}, fallback},
        {{{"success", false}}, fallback},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(JsonRead::dumpText(c.answer).toStdString());
        model->submit("+9647701234567");
        EXPECT_TRUE(model->error().isEmpty()) << "cleared at the press";
        settle();
        calls.answer("save", c.answer);
        settle();
        EXPECT_FALSE(model->busy());
        EXPECT_EQ(model->error(), c.shown);
    }
    EXPECT_EQ(saved->count(), 0);
}

TEST_F(PhoneRequiredModelTest, AnAnswerAfterThePageWentIsDropped) {
    model->submit("+9647701234567");
    settle();
    model.reset();
    calls.answer("save", {{"success", true}});
    settle();
    EXPECT_EQ(saved->count(), 0);
}
