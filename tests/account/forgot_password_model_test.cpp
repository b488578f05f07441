#include "account/forgot_password_model.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <memory>

#include "core/json.h"
#include "core/text_keys.h"
#include "support/fake_calls.h"
#include "support/print_to.h"

namespace {

// The reset requests, each carrying its address, password and code; the
// canned answers go through the reader as the backend's would.
using Calls = FakeCalls<ApiResult, QStringList>;

class FakeReset : public ForgotPasswordSource {
public:
    explicit FakeReset(Calls* calls) : m_calls(calls) {}
    QCoro::Task<EmailCodeAnswer> reset(QString address, QString password, QString code) override {
        QCoro::Task<ApiResult> asked = m_calls->ask("reset", QStringList{address, password, code});
        const ApiResult answer = co_await std::move(asked);
        co_return readEmailCode(answer);
    }

private:
    Calls* m_calls;
};

// The code step the page would show: it sends the first request itself,
// then waits for the test to say how the dialog ended.
struct FakeConfirm {
    int opened = 0;
    QString address;
    ForgotPasswordSteps::Send send;
    Pending<std::optional<QString>> ended;

    ForgotPasswordSteps steps() {
        ForgotPasswordSteps s;
        s.confirm = [this](QString a, ForgotPasswordSteps::Send sender) -> QCoro::Task<std::optional<QString>> {
            ++opened;
            address = a;
            send = sender;
            ended = std::make_shared<Toolkit::Completion<std::optional<QString>>>();
            QCoro::Task<std::optional<QString>> wait = Toolkit::awaitCompletion(ended);
            co_return co_await std::move(wait);
        };
        return s;
    }
};

// A check's key by name; empty for none.
QString named(const std::optional<TextKey>& key) { return key ? key->text() : QString(); }

void settle() {
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

}  // namespace

// The forgot-password page's model alone, against a fake source and a fake
// code step; no widget.
class ForgotPasswordModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        model = std::make_unique<ForgotPasswordModel>(std::make_unique<FakeReset>(&calls));
        model->setSteps(confirm.steps());
        changed = std::make_unique<QSignalSpy>(model.get(), &ForgotPasswordModel::changed);
        done = std::make_unique<QSignalSpy>(model.get(), &ForgotPasswordModel::passwordChanged);
    }
    void TearDown() override {
        model.reset();
        if (confirm.ended) confirm.ended->complete(QString());
        calls.finishAll(Json::object());
        settle();
    }
    void end(std::optional<QString> failed) {
        confirm.ended->complete(std::move(failed));
        settle();
    }

    Calls calls;
    FakeConfirm confirm;
    std::unique_ptr<ForgotPasswordModel> model;
    std::unique_ptr<QSignalSpy> changed;
    std::unique_ptr<QSignalSpy> done;
};

TEST(ForgotPasswordChecks, EightCharactersAsTypedAndTheSameTextTwice) {
    const struct {
        QString password;
        QString repeat;
        QString passwordError;
        QString repeatError;
    } cases[] = {
        {"", "", "error_password_8", ""},
        {"abcdefg", "abcdefg", "error_password_8", ""},
        {"abcdefgh", "abcdefgh", "", ""},
        {"  abcdef", "  abcdef", "", ""},  // blanks count
        {"abcdefgh", "ABCDEFGH", "", "error_passwords_differ"},
        {"abcdefgh", "abcdefgh ", "", "error_passwords_differ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password.toStdString() + " / " + c.repeat.toStdString());
        EXPECT_EQ(named(ForgotPasswordModel::passwordError(c.password)), c.passwordError);
        EXPECT_EQ(named(ForgotPasswordModel::repeatError(c.password, c.repeat)), c.repeatError);
    }
}

TEST_F(ForgotPasswordModelTest, BusyFromThePressAndOnePressOpensOneCodeStep) {
    model->submit("ali@sendaro.example", "abcdefgh");
    EXPECT_TRUE(model->busy()) << "busy before anything is awaited";
    EXPECT_GE(changed->count(), 1);
    model->submit("ali@sendaro.example", "abcdefgh");
    settle();
    EXPECT_EQ(confirm.opened, 1);
    EXPECT_EQ(confirm.address, "ali@sendaro.example");

    // The step's sends carry the address, the password as typed and the code.
    QCoro::Task<EmailCodeAnswer> first = confirm.send(QString());
    settle();
    ASSERT_EQ(calls.count("reset"), 1);
    EXPECT_EQ(calls.last("reset")->args, (QStringList{"ali@sendaro.example", "abcdefgh", ""}));
    QCoro::Task<EmailCodeAnswer> second = confirm.send("123456");
    settle();
    ASSERT_EQ(calls.count("reset"), 2);
    EXPECT_EQ(calls.last("reset")->args.value(2), "123456");
    calls.finishAll({{"success", true}});
    settle();

    end(std::nullopt);
    EXPECT_FALSE(model->busy());
    EXPECT_TRUE(model->error().isEmpty());
    EXPECT_EQ(done->count(), 1);
}

TEST_F(ForgotPasswordModelTest, ARefusalIsShownACancelShowsNothingAndTheNextPressClearsIt) {
    model->submit("ali@sendaro.example", "abcdefgh");
    settle();
    end(QStringLiteral("No account has this address."));
    EXPECT_FALSE(model->busy());
    EXPECT_EQ(model->error(), "No account has this address.");
    EXPECT_EQ(done->count(), 0);

    model->submit("ali@sendaro.example", "abcdefgh");
    EXPECT_TRUE(model->error().isEmpty()) << "cleared at the press";
    settle();
    ASSERT_EQ(confirm.opened, 2);
    end(QString());
    EXPECT_FALSE(model->busy());
    EXPECT_TRUE(model->error().isEmpty());
    EXPECT_EQ(done->count(), 0);
}

TEST_F(ForgotPasswordModelTest, WithoutACodeStepNothingIsSent) {
    model->setSteps({});
    model->submit("ali@sendaro.example", "abcdefgh");
    EXPECT_FALSE(model->busy());
    EXPECT_EQ(confirm.opened, 0);
}

TEST_F(ForgotPasswordModelTest, TheCodeStepStillSendsAfterThePageWent) {
    model->submit("ali@sendaro.example", "abcdefgh");
    settle();
    model.reset();
    // The dialog outlives the page while the session ends under it.
    QCoro::Task<EmailCodeAnswer> late = confirm.send("123456");
    settle();
    EXPECT_EQ(calls.count("reset"), 1);
    end(std::nullopt);
}
