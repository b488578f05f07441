// The mail-name field and the code dialog that confirms an address.
#include <deque>

#include "core/json.h"
#include "sign_in_fixture.h"

namespace {

const QString kDomain = QStringLiteral("@sendaro.example");

TEST(SendaroAddress, TakesTheLocalPartOrTheWholeAddressAndRefusesTheRest) {
    const QString l64 = QStringLiteral("a") + QString(63, u'b');
    const struct {
        QString typed;
        std::optional<QString> address;
    } cases[] = {
        {QStringLiteral("  Ali.Hassan "), QStringLiteral("ali.hassan") + kDomain},
        {QStringLiteral("Ali.Hassan@SENDARO.example"), QStringLiteral("ali.hassan") + kDomain},
        {QStringLiteral("ALI_1-x"), QStringLiteral("ali_1-x") + kDomain},
        {l64, l64 + kDomain},
        {l64 + u'c', std::nullopt},
        {QStringLiteral("-ali"), std::nullopt},
        {QStringLiteral(".ali"), std::nullopt},
        {QStringLiteral("ali@gmail.com"), std::nullopt},
        {QStringLiteral("ali@sendaro.example@sendaro.example"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(sendaroAddress(c.typed), c.address) << c.typed.toStdString();
}

TEST(CharFilter, KeepsTheAllowedCharactersOfATypedOrPastedText) {
    QLineEdit digits;
    digits.setValidator(new AuthForm::CharFilter(QStringLiteral("[0-9]"), 6, &digits));
    digits.insert(QStringLiteral("12 34 56"));
    EXPECT_EQ(digits.text(), QStringLiteral("123456"));
    digits.insert(QStringLiteral("7"));
    EXPECT_EQ(digits.text(), QStringLiteral("123456")) << "six at most";

    SendaroField field(QStringLiteral("f"));
    field.edit()->insert(QStringLiteral("Ali Hassan!#+@x"));
    EXPECT_EQ(field.text(), QStringLiteral("AliHassan@x"));
    field.edit()->insert(QString(100, u'a'));
    EXPECT_EQ(field.text().size(), 80);
    EXPECT_EQ(field.layoutDirection(), Qt::LeftToRight);
}

class EmailCodeTest : public SignInTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SignInTest::SetUp());
        page = new QLabel(QStringLiteral("form"));
        nav->push(page);
        settle();
    }
    // Opens the confirmation with answers given in turn; every code sent is kept.
    void open(std::deque<Json> answers, const QString& language = QStringLiteral("en"), bool reset = false) {
        script = std::move(answers);
        result = watch(signupWithEmailPin(
            page,
            [this](const QString& code) -> QCoro::Task<EmailCodeAnswer> {
                sent.push_back(code);
                Json a = script.empty() ? Json{{"success", false}} : script.front();
                if (!script.empty()) script.pop_front();
                co_return readEmailCode(a);
            },
            QStringLiteral("ali") + kDomain, language, reset));
        settle();
    }
    EmailPinDialog* dialog() const { return top<EmailPinDialog>(); }
    // Runs the countdown by hand, `n` seconds.
    void tick(int n) {
        for (int i = 0; i < n; ++i) dialog()->tick();
    }
    static Json waiting(std::optional<double> resendIn = std::nullopt) {
        Json a = {{"success", false}, {"needs_verification", true}};
        if (resendIn) a["resend_in"] = *resendIn;
        return a;
    }
    QLabel* page = nullptr;
    std::deque<Json> script;
    QStringList sent;
    std::shared_ptr<std::optional<std::optional<QString>>> result;
};

TEST_F(EmailCodeTest, TheCountdownStartsFromTheAnswerAndEnablesResendAtZero) {
    Seam timerScale{&Clock::setTimerScaleForTesting, 1000, 1.0};  // only tick() moves it
    const struct {
        std::optional<double> resendIn;
        int start;
    } cases[] = {{std::nullopt, 60}, {30, 30}, {12.9, 12}, {0, 0}, {-5, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        open({waiting(c.resendIn)});
        ASSERT_NE(dialog(), nullptr);
        EXPECT_EQ(dialog()->left(), c.start);
        EXPECT_EQ(dialog()->countdownRunning(), c.start > 0);
        EXPECT_EQ(dialog()->resendButton()->isEnabled(), c.start == 0);
        click(dialog()->cancelButton());
        settle();
    }

    open({waiting()});
    EXPECT_EQ(dialog()->resendButton()->text(), QStringLiteral("Send a new code (60s)"));
    tick(30);
    EXPECT_EQ(dialog()->resendButton()->text(), QStringLiteral("Send a new code (30s)"));
    EXPECT_FALSE(dialog()->resendButton()->isEnabled());
    tick(30);
    EXPECT_EQ(dialog()->left(), 0);
    EXPECT_FALSE(dialog()->countdownRunning());
    EXPECT_EQ(dialog()->resendButton()->text(), QStringLiteral("Send a new code"));
    EXPECT_TRUE(dialog()->resendButton()->isEnabled());
}

TEST_F(EmailCodeTest, AWrongCodeEmptiesTheFieldAndTheCountdownGoesOnWhileAnExpiredOneAllowsResend) {
    Seam timerScale{&Clock::setTimerScaleForTesting, 1000, 1.0};
    open({waiting(), waiting(), Json{{"success", false}, {"needs_verification", true}, {"expired", true}}});
    tick(10);
    QTest::keyClicks(dialog()->codeField(), QStringLiteral("111111"));
    ASSERT_TRUE(spinUntil([&] { return !dialog()->busy(); }));
    EXPECT_EQ(sent, (QStringList{QString(), QStringLiteral("111111")})) << "the sixth digit verifies";
    EXPECT_TRUE(dialog()->codeField()->text().isEmpty());
    EXPECT_EQ(dialog()->message(), QStringLiteral("That code is not correct. Try again."));
    EXPECT_TRUE(dialog()->isError());
    EXPECT_EQ(dialog()->left(), 50);
    EXPECT_TRUE(dialog()->countdownRunning());

    QTest::keyClicks(dialog()->codeField(), QStringLiteral("222222"));
    ASSERT_TRUE(spinUntil([&] { return !dialog()->busy(); }));
    EXPECT_EQ(dialog()->message(), QStringLiteral("This code has expired. Send a new one."));
    EXPECT_EQ(dialog()->left(), 0);
    EXPECT_TRUE(dialog()->resendButton()->isEnabled());
    EXPECT_FALSE(result->has_value()) << "nothing reaches the caller";
}

TEST_F(EmailCodeTest, ResendShowsItsNoticeOrTheServersTextAndAFailureWithoutTextShowsNoLine) {
    Seam timerScale{&Clock::setTimerScaleForTesting, 1000, 1.0};
    open({waiting(0), waiting(45), Json{{"success", false}}, Json{{"success", false}, {"message", "Slow down."}}});
    QTest::keyClicks(dialog()->codeField(), QStringLiteral("12"));
    click(dialog()->resendButton());
    ASSERT_TRUE(spinUntil([&] { return !dialog()->busy(); }));
    EXPECT_EQ(dialog()->message(), QStringLiteral("A new code was sent."));
    EXPECT_FALSE(dialog()->isError());
    EXPECT_TRUE(dialog()->codeField()->text().isEmpty());
    EXPECT_EQ(dialog()->left(), 45);
    click(dialog()->resendButton());  // still counting: nothing is sent
    EXPECT_EQ(sent.size(), 2);

    tick(45);
    click(dialog()->resendButton());
    ASSERT_TRUE(spinUntil([&] { return !dialog()->busy(); }));
    EXPECT_TRUE(dialog()->message().isEmpty());
    EXPECT_FALSE(dialog()->statusLine()->isVisible());
    EXPECT_TRUE(dialog()->resendButton()->isEnabled()) << "a new try at once";

    click(dialog()->resendButton());
    ASSERT_TRUE(spinUntil([&] { return !dialog()->busy(); }));
    EXPECT_EQ(dialog()->message(), QStringLiteral("Slow down."));
    EXPECT_TRUE(dialog()->isError());
    EXPECT_TRUE(dialog()->statusLine()->isVisible());
}

TEST_F(EmailCodeTest, APastedCodeWithSpacesVerifiesAndTheAnswerEndsTheStep) {
    const struct {
        Json answer;
        std::optional<QString> result;
    } cases[] = {
        {Json{{"success", true}}, std::nullopt},
        {Json{{"success", false}, {"message", "Address taken."}}, QStringLiteral("Address taken.")},
        {Json{{"success", false}, {"message", " "}}, QStringLiteral("Signup failed.")},
        {Json{{"success", false}}, QStringLiteral("Signup failed.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(JsonRead::dumpText(c.answer).toStdString());
        sent.clear();
        open({waiting(), c.answer});
        ASSERT_NE(dialog(), nullptr);
        dialog()->codeField()->insert(QStringLiteral("12 34 56"));
        ASSERT_TRUE(spinUntil([&] { return result->has_value(); }));
        EXPECT_EQ(sent.last(), QStringLiteral("123456"));
        EXPECT_EQ(**result, c.result);
        settle();
        EXPECT_EQ(nav->currentWidget(), page) << "the dialog is gone";
    }
}

TEST_F(EmailCodeTest, TheFirstAnswerMayEndTheStepWithoutADialogAndCancelGivesTheEmptyText) {
    const struct {
        Json first;
        std::optional<QString> result;
    } cases[] = {
        {Json{{"success", true}}, std::nullopt},
        {Json{{"success", false}, {"message", "Address taken."}}, QStringLiteral("Address taken.")},
        {Json{{"success", false}, {"message", ""}}, QStringLiteral("Signup failed.")},
        {Json{{"success", false}, {"message", "Cannot connect to server. Check your internet connection."}},
         QStringLiteral("Cannot connect to server. Check your internet connection.")},
    };
    for (const auto& c : cases) {
        open({c.first});
        ASSERT_TRUE(spinUntil([&] { return result->has_value(); }));
        EXPECT_EQ(**result, c.result);
        EXPECT_EQ(nav->depth(), 1) << "no dialog";
    }

    open({waiting()});
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(dialog()->willPop()) << "back cancels while nothing runs";
    click(dialog()->cancelButton());
    ASSERT_TRUE(spinUntil([&] { return result->has_value(); }));
    EXPECT_EQ(**result, QString());
}

TEST_F(EmailCodeTest, TheDialogSpeaksItsCallersLanguageInItsDirection) {
    const struct {
        QString language;
        bool reset;
        Qt::LayoutDirection direction;
        QString title;
        QString sentStart;
    } cases[] = {
        {QStringLiteral("en"), false, Qt::LeftToRight, QStringLiteral("Check your email"),
         QStringLiteral("We sent a 6-digit code to ali@sendaro.example. Enter it")},
        {QStringLiteral("en"), true, Qt::LeftToRight, QStringLiteral("Check your email"),
         QStringLiteral("We sent a 6-digit code to ali@sendaro.example. Open Sendaro")},
        {QStringLiteral("tr"), false, Qt::LeftToRight, QStringLiteral("E-postanızı kontrol edin"),
         QStringLiteral("ali@sendaro.example adresine")},
        {QStringLiteral("ku"), false, Qt::RightToLeft, QStringLiteral("ئیمەیڵەکەت بپشکنە"),
         QStringLiteral("کۆدێکی")},
        {QStringLiteral("ar"), true, Qt::RightToLeft, QStringLiteral("تحقق من بريدك الإلكتروني"),
         QStringLiteral("أرسلنا")},
        {QStringLiteral("de"), false, Qt::LeftToRight, QStringLiteral("Check your email"),
         QStringLiteral("We sent")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language.toStdString());
        open({waiting()}, c.language, c.reset);
        ASSERT_NE(dialog(), nullptr);
        EXPECT_EQ(dialog()->layoutDirection(), c.direction);
        EXPECT_EQ(dialog()->codeField()->layoutDirection(), Qt::LeftToRight);
        EXPECT_EQ(dialog()->findChild<QLabel*>(QStringLiteral("email_pin_title"))->text(), c.title);
        EXPECT_TRUE(
            dialog()->findChild<QLabel*>(QStringLiteral("email_pin_sent"))->text().startsWith(c.sentStart));
        click(dialog()->cancelButton());
        settle();
    }
    EXPECT_EQ(EmailPinTexts::table(QStringLiteral("en"), false).size(), 11);
}

}  // namespace
