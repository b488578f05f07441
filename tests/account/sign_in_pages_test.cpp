// Signing in, signing up, resetting the password and the required phone
// number, against the fake backend.
#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>

#include "account/forgot_password_screen.h"
#include "account/login_screen.h"
#include "account/phone_required_screen.h"
#include "account/signup_screen.h"
#include "account/terms_screen.h"
#include "sign_in_fixture.h"
#include "support/text_runs.h"
#include "toolkit/snack_bar.h"

namespace {

const fake::Json kUser = {
    {"id", 9}, {"name", "Ali"}, {"email", "ali@sendaro.example"}, {"phone", "+9647700000009"}};

fake::Json signedIn(const fake::Json& user = kUser) {
    return {{"success", true}, {"token", "tok-9"}, {"user", user}};
}

TEST(PhoneRules, NumbersPerDialCode) {
    const struct {
        QString dial;
        QString typed;
        bool required;
        std::optional<QString> error;  // key
    } cases[] = {
        {QStringLiteral("+964"), QStringLiteral("07701234567"), true, std::nullopt},
        {QStringLiteral("+964"), QStringLiteral("7701234567"), true, std::nullopt},
        {QStringLiteral("+964"), QStringLiteral("770 123 4567"), true, std::nullopt},
        {QStringLiteral("+964"), QStringLiteral("8701234567"), true, QStringLiteral("error_phone_iq")},
        {QStringLiteral("+964"), QStringLiteral("770123456"), true, QStringLiteral("error_phone_iq")},
        {QStringLiteral("+44"), QStringLiteral("12345"), false, QStringLiteral("error_phone_generic")},
        {QStringLiteral("+44"), QStringLiteral("123456"), false, std::nullopt},
        {QStringLiteral("+44"), QStringLiteral("123456789012"), false, std::nullopt},
        {QStringLiteral("+90"), QStringLiteral("012345"), false, QStringLiteral("error_phone_generic")},
        {QStringLiteral("+964"), QString(), false, std::nullopt},
        {QStringLiteral("+964"), QStringLiteral("  "), true, QStringLiteral("phone_required_error")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.dial + u' ' + c.typed).toStdString());
        const std::optional<TextKey> key = AuthForm::phoneError(c.typed, c.dial, c.required);
        EXPECT_EQ(key ? std::optional<QString>(key->text()) : std::nullopt, c.error);
    }
    EXPECT_EQ(AuthForm::nationalDigits(QStringLiteral(" 0770-123 4567")), QStringLiteral("7701234567"));
    EXPECT_EQ(AuthForm::dialCodes().first(), QStringLiteral("+964"));
}

// In Arabic and Kurdish a dial code still reads "+964" after its flag, closed
// and in the list, whose window takes the application's right to left.
TEST_F(SignInTest, DialCodesReadLeftToRightInRightToLeftLanguages) {
    const Reset leftToRight{+[] { QGuiApplication::setLayoutDirection(Qt::LeftToRight); }};
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    PhoneField field(QStringLiteral("phone"), true);
    field.resize(360, 80);
    field.show();
    settle();
    QComboBox* list = field.dialList();
    // Flag, then the code with its plus first, from the left.
    const auto readsLeftToRight = [](QWidget* w) {
        qreal flag = -1, code = -1;
        for (const TextRuns::Run& r : TextRuns::of(w)) {
            if (r.text.contains(QStringLiteral("\U0001F1EE\U0001F1F6")) && flag < 0) flag = r.left;
            if (r.text.contains(QStringLiteral("+964")) && code < 0) code = r.left;
        }
        return flag >= 0 && code > flag;
    };
    EXPECT_TRUE(readsLeftToRight(list)) << "the closed list";
    const QFontMetrics fm(list->font());
    EXPECT_GE(list->width(), fm.horizontalAdvance(list->itemText(0))) << "room for the whole label";
    list->view()->window()->setLayoutDirection(Qt::RightToLeft);
    list->showPopup();
    settle();
    EXPECT_EQ(list->view()->layoutDirection(), Qt::LeftToRight);
    EXPECT_TRUE(readsLeftToRight(list->view()->viewport())) << "the open list";
    list->hidePopup();
}

class LoginTest : public SignInTest {
protected:
    LoginScreen* openLogin(bool sessionEnded = false) {
        nav->push(new LoginScreen(sessionEnded));
        settle();
        return top<LoginScreen>();
    }
    void signInWith(LoginScreen* page, const QString& email, const QString& password) {
        type(page->emailField(), email);
        type(page->passwordField(), password);
        click(page->submitButton());
    }
};

TEST_F(LoginTest, TheLocalPartOrTheWholeAddressSignInWithTheSameAddressAndThePasswordAsTyped) {
    backend.on(QStringLiteral("login"), fake::Reply::json({{"success", false}, {"message", "No."}}));
    const struct {
        QString email;
        QString password;
    } cases[] = {{QStringLiteral("Ali"), QStringLiteral("secret")},
                 {QStringLiteral("ali@SENDARO.example"), QStringLiteral("   ")},
                 {QStringLiteral(" ali "), QStringLiteral(" pw ")}};
    LoginScreen* page = openLogin();
    for (const auto& c : cases) {
        backend.clearRequests();
        signInWith(page, c.email, c.password);
        ASSERT_TRUE(spinUntil([&] { return !page->busy(); }));
        const fake::Json body = lastBody(QStringLiteral("login"));
        EXPECT_EQ(body["email"], "ali@sendaro.example");
        EXPECT_EQ(body["password"], c.password.toStdString());
        EXPECT_TRUE(body.contains("client"));
        EXPECT_EQ(page->errorText(), QStringLiteral("No."));
    }
}

// From the keyboard: a refused sign-in gives the focus back to the button
// that sent it, so Enter tries again instead of opening the sign-up link.
TEST_F(LoginTest, ARefusedSignInKeepsTheFocusWhereItWas) {
    backend.on(QStringLiteral("login"), fake::Reply::json({{"success", false}, {"message", "Wrong password."}}));
    LoginScreen* page = openLogin();
    nav->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(nav.get()));
    const auto key = [](Qt::Key k) {
        QTest::keyClick(QApplication::focusWidget(), k);
        settle();
    };
    page->emailField()->edit()->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ali"));
    key(Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("pw"));
    key(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), page->submitButton());
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        key(Qt::Key_Return);
        ASSERT_TRUE(spinUntil([&] { return backend.count(QStringLiteral("login")) == attempt && !page->busy(); }));
        EXPECT_EQ(page->errorText(), QStringLiteral("Wrong password."));
        EXPECT_EQ(QApplication::focusWidget(), page->submitButton());
    }
    EXPECT_EQ(top<LoginScreen>(), page) << "Enter opened nothing else";
}

TEST_F(LoginTest, InvalidFieldsSendNothing) {
    LoginScreen* page = openLogin();
    signInWith(page, QStringLiteral("ali@gmail.com"), QString());
    settle();
    EXPECT_EQ(backend.count(QStringLiteral("login")), 0);
    EXPECT_EQ(page->emailField()->errorText(), QStringLiteral("Only sendaro.example addresses work here."));
    EXPECT_EQ(page->passwordField()->errorText(), QStringLiteral("Please enter your password"));
    EXPECT_FALSE(page->busy());
}

TEST_F(LoginTest, TheSessionEndedTextShowsUntilTheNextErrorAndASignInLeavesOnlyTheShell) {
    LoginScreen* page = openLogin(true);
    EXPECT_EQ(page->errorText(), QStringLiteral("Your sign-in has ended. Please log in again."));
    EXPECT_TRUE(page->findChild<ErrorBox*>(QStringLiteral("login_error"))->isVisible());

    backend.once(QStringLiteral("login"), fake::Reply::json({{"success", false}, {"message", "Wrong password."}}));
    signInWith(page, QStringLiteral("ali"), QStringLiteral("pw"));
    ASSERT_TRUE(spinUntil([&] { return !page->busy(); }));
    EXPECT_EQ(page->errorText(), QStringLiteral("Wrong password."));
    page->refresh();
    EXPECT_EQ(page->errorText(), QStringLiteral("Wrong password.")) << "a redraw does not bring it back";

    backend.on(QStringLiteral("login"), fake::Reply::json(signedIn()));
    backend.on(QStringLiteral("profile"), fake::Reply::json({{"success", true}, {"user", kUser}}));
    click(page->submitButton());
    ASSERT_TRUE(spinUntil([&] { return onShell(); }));
    settle();
    EXPECT_EQ(nav->depth(), 1);
    EXPECT_TRUE(Session::isLoggedIn());
    EXPECT_EQ(backend.count(QStringLiteral("profile")), 1);
}

TEST_F(LoginTest, AnAccountWithoutPhoneSavesOneOnThePhonePageBeforeTheShell) {
    fake::Json noPhone = kUser;
    noPhone["phone"] = "  ";
    backend.on(QStringLiteral("login"), fake::Reply::json(signedIn(noPhone)));
    backend.on(QStringLiteral("profile"), fake::Reply::json({{"success", true}, {"user", noPhone}}));
    fake::Json saved = kUser;
    saved["phone"] = "+9647701234567";
    backend.once(QStringLiteral("update_user_profile"), fake::Reply::json({{"success", false}}));
    backend.on(QStringLiteral("update_user_profile"), fake::Reply::json({{"success", true}, {"user", saved}}));

    LoginScreen* page = openLogin();
    signInWith(page, QStringLiteral("ali"), QStringLiteral("pw"));
    auto* phone = waitForTop<PhoneRequiredScreen>();
    ASSERT_NE(phone, nullptr);
    EXPECT_EQ(nav->currentKind(), RouteKind::FullscreenDialog);
    EXPECT_TRUE(page->busy()) << "the sign-in waits for the number";

    EXPECT_FALSE(nav->handleBack()) << "back cannot close it";
    EXPECT_EQ(top<PhoneRequiredScreen>(), phone);

    click(phone->submitButton());
    EXPECT_EQ(phone->phoneField()->errorText(), QStringLiteral("Please enter your mobile number."));
    type(phone->phoneField(), QStringLiteral("07701234567"));
    click(phone->submitButton());
    ASSERT_TRUE(spinUntil([&] { return !phone->busy() && !phone->errorText().isEmpty(); }));
    EXPECT_EQ(phone->errorText(), QStringLiteral("Could not save your number. Please try again."));

    click(phone->submitButton());
    ASSERT_TRUE(spinUntil([&] { return onShell(); }));
    settle();
    EXPECT_EQ(lastBody(QStringLiteral("update_user_profile")), (fake::Json{{"phone", "+9647701234567"}}));
    EXPECT_EQ(nav->depth(), 1);
    EXPECT_EQ(Session::getCurrentUser()->value("phone", ""), "+9647701234567");
}

TEST_F(LoginTest, AFailedProfileRequestSkipsThePhonePage) {
    backend.on(QStringLiteral("login"), fake::Reply::json(signedIn()));
    backend.on(QStringLiteral("profile"), fake::Reply::drop());
    LoginScreen* page = openLogin();
    signInWith(page, QStringLiteral("ali"), QStringLiteral("pw"));
    ASSERT_TRUE(spinUntil([&] { return onShell(); }));
    EXPECT_EQ(backend.count(QStringLiteral("update_user_profile")), 0);
}

TEST_F(LoginTest, AProfileAnswerWithoutAUserRecordSkipsThePhonePage) {
    backend.on(QStringLiteral("login"), fake::Reply::json(signedIn()));
    backend.on(QStringLiteral("profile"), fake::Reply::json({{"success", true}}));
    LoginScreen* page = openLogin();
    signInWith(page, QStringLiteral("ali"), QStringLiteral("pw"));
    ASSERT_TRUE(spinUntil([&] { return onShell(); }));
    EXPECT_EQ(top<PhoneRequiredScreen>(), nullptr);
}

TEST_F(LoginTest, ForgotCarriesTheTextAsTypedAndSignUpReplacesThePage) {
    LoginScreen* page = openLogin();
    type(page->emailField(), QStringLiteral("Not@Valid"));
    click(page->findChild<QPushButton*>(QStringLiteral("login_forgot")));
    auto* forgot = waitForTop<ForgotPasswordScreen>();
    ASSERT_NE(forgot, nullptr);
    EXPECT_EQ(forgot->emailField()->text(), QStringLiteral("Not@Valid"));
    EXPECT_EQ(nav->depth(), 2);
    QTest::keyClick(forgot->emailField()->edit(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(top<LoginScreen>(), page);
    EXPECT_EQ(page->emailField()->text(), QStringLiteral("Not@Valid"));

    click(page->findChild<QPushButton*>(QStringLiteral("login_sign_up")));
    auto* signup = waitForTop<SignupScreen>();
    ASSERT_NE(signup, nullptr);
    EXPECT_EQ(nav->depth(), 1);
    for (const char* way : {"signup_back", "signup_login"}) {
        click(top<SignupScreen>()->findChild<QPushButton*>(QString::fromLatin1(way)));
        auto* fresh = waitForTop<LoginScreen>();
        ASSERT_NE(fresh, nullptr);
        EXPECT_TRUE(fresh->emailField()->text().isEmpty());
        EXPECT_FALSE(fresh->sessionEnded());
        EXPECT_EQ(nav->depth(), 1);
        click(fresh->findChild<QPushButton*>(QStringLiteral("login_sign_up")));
        ASSERT_NE(waitForTop<SignupScreen>(), nullptr);
    }
}

// The three forms from the keyboard: each opens in its first field, Enter
// moves on through the fields and sends nothing, and Enter on the main button
// it ends on presses it.
TEST_F(SignInTest, EachFormOpensInItsFirstFieldAndOnlyItsButtonSends) {
    nav.reset();
    openWindow(nullptr, true);
    const struct {
        const char* action;
        const char* first;
        std::function<AuthPage*()> open;
        QStringList typed;  // per field, in order
    } forms[] = {
        {"login",
         "login_email_edit",
         [] { return new LoginScreen(false); },
         {QStringLiteral("ali"), QStringLiteral("pw")}},
        {"signup",
         "signup_name_edit",
         [] { return new SignupScreen; },
         {QStringLiteral("Ali"), QStringLiteral("ali"), QString(), QStringLiteral("7701234567"),
          QStringLiteral("secret")}},
        {"reset_password",
         "forgot_email_edit",
         [] { return new ForgotPasswordScreen(QString()); },
         {QStringLiteral("ali"), QStringLiteral("longer pw"), QStringLiteral("longer pw")}},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.action);
        backend.on(QString::fromLatin1(form.action), fake::Reply::json({{"success", false}, {"message", "No."}}));
        AuthPage* page = form.open();
        nav->pushAndRemoveAll(page);
        ASSERT_TRUE(spinUntil([&] { return page->isAncestorOf(QApplication::focusWidget()); }));
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(form.first));
        for (const QString& text : form.typed) {
            QWidget* field = QApplication::focusWidget();
            if (auto* edit = qobject_cast<QLineEdit*>(field)) QTest::keyClicks(edit, text);
            QTest::keyClick(field, Qt::Key_Return);
            EXPECT_NE(QApplication::focusWidget(), field) << "Enter moves on";
        }
        answered();
        EXPECT_EQ(backend.count(QString::fromLatin1(form.action)), 0) << "no field's Enter sends";
        auto* main = qobject_cast<BusyButton*>(QApplication::focusWidget());
        ASSERT_NE(main, nullptr) << "the last field's Enter lands on the main button";
        QTest::keyClick(main, Qt::Key_Return);
        ASSERT_TRUE(spinUntil([&] { return backend.count(QString::fromLatin1(form.action)) == 1; }));
        ASSERT_TRUE(spinUntil([&] { return !page->busy(); }));
    }
}

class SignupTest : public SignInTest {
protected:
    SignupScreen* openSignup() {
        nav->push(new SignupScreen);
        settle();
        return top<SignupScreen>();
    }
    void fill(SignupScreen* page, const QString& phone, const QString& password) {
        type(page->nameField(), QStringLiteral("  Ali Hassan "));
        type(page->emailField(), QStringLiteral("Ali"));
        type(page->phoneField(), phone);
        type(page->passwordField(), password);
    }
    void choose(SignupScreen* page, const QString& dial) {
        QComboBox* list = page->phoneField()->dialList();
        list->setCurrentIndex(list->findData(dial));
    }
};

TEST_F(SignupTest, FieldChecksStopTheFormBeforeAnythingIsSent) {
    SignupScreen* page = openSignup();
    EXPECT_EQ(page->phoneField()->edit()->placeholderText(), QStringLiteral("7XX XXX XXXX"));
    fill(page, QStringLiteral("12345"), QStringLiteral("12345"));
    type(page->nameField(), QStringLiteral("   "));
    click(page->submitButton());
    settle();
    EXPECT_EQ(page->nameField()->errorText(), QStringLiteral("Please enter your name"));
    EXPECT_EQ(page->phoneField()->errorText(), QStringLiteral("Enter a valid number, e.g. 7XX XXX XXXX."));
    EXPECT_EQ(page->passwordField()->errorText(), QStringLiteral("Password must be at least 6 characters"));
    EXPECT_EQ(backend.count(QStringLiteral("signup")), 0);

    choose(page, QStringLiteral("+44"));
    EXPECT_TRUE(page->phoneField()->edit()->placeholderText().isEmpty());
    EXPECT_EQ(page->phoneField()->errorText(), QStringLiteral("Enter a valid phone number."))
        << "the shown complaint follows the dial code";
    type(page->phoneField(), QStringLiteral("1234567890123"));
    EXPECT_EQ(page->phoneField()->text(), QStringLiteral("123456789012")) << "twelve digits at most";
}

TEST_F(SignupTest, TheCodeRoundTripCreatesTheAccountWithItsPhoneAndOpensTheShell) {
    const struct {
        QString dial;
        QString typed;
        std::string phone;
    } cases[] = {{QStringLiteral("+964"), QStringLiteral("07701234567"), "+9647701234567"},
                 {QStringLiteral("+964"), QStringLiteral("7701234567"), "+9647701234567"},
                 {QStringLiteral("+44"), QStringLiteral("123456"), "+44123456"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phone);
        codeStep(QStringLiteral("signup"), signedIn());
        backend.on(QStringLiteral("profile"), fake::Reply::json({{"success", true}, {"user", kUser}}));
        backend.clearRequests();
        SignupScreen* page = openSignup();
        fill(page, c.typed, QStringLiteral("secret"));
        choose(page, c.dial);
        click(page->submitButton());
        auto* dialog = waitForTop<EmailPinDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(page->busy());
        QTest::keyClicks(dialog->codeField(), QStringLiteral("123456"));
        ASSERT_TRUE(spinUntil([&] { return onShell(); }));
        settle();
        EXPECT_EQ(nav->depth(), 1);
        const auto requests = backend.requestsFor(QStringLiteral("signup"));
        ASSERT_EQ(requests.size(), 2);
        for (const auto& r : requests) {
            const fake::Json body = r.json();
            EXPECT_EQ(body["name"], "Ali Hassan");
            EXPECT_EQ(body["email"], "ali@sendaro.example");
            EXPECT_EQ(body["password"], "secret");
            EXPECT_EQ(body["phone"], c.phone);
        }
        EXPECT_EQ(requests[0].json()["email_pin"], "");
        EXPECT_EQ(requests[1].json()["email_pin"], "123456");
        EXPECT_TRUE(Session::isLoggedIn());
        ASSERT_TRUE(waitFor(Session::logout()).ok());
    }
}

TEST_F(SignupTest, AnEnterTypedAfterTheSixthDigitDoesNotReachThePhonePage) {
    nav.reset();
    openWindow(nullptr, true);
    fake::Json noPhone = kUser;
    noPhone["phone"] = "";
    codeStep(QStringLiteral("signup"), signedIn(noPhone));
    backend.on(QStringLiteral("profile"), fake::Reply::json({{"success", true}, {"user", noPhone}}));
    SignupScreen* page = openSignup();
    fill(page, QString(), QStringLiteral("secret"));
    click(page->submitButton());
    auto* dialog = waitForTop<EmailPinDialog>();
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(dialog->codeField(), QStringLiteral("123456"));
    auto* phone = waitForTop<PhoneRequiredScreen>();
    ASSERT_NE(phone, nullptr);
    ASSERT_TRUE(spinUntil([&] { return QApplication::focusWidget() == phone->phoneField()->edit(); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    EXPECT_TRUE(phone->phoneField()->errorText().isEmpty()) << "the habitual Enter was eaten";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(phone->phoneField()->errorText(), QStringLiteral("Please enter your mobile number."))
        << "only that one";
}

TEST_F(SignupTest, CancellingTheCodeShowsNoErrorAndARefusalShowsItsText) {
    codeStep(QStringLiteral("signup"), signedIn());
    SignupScreen* page = openSignup();
    fill(page, QString(), QStringLiteral("secret"));
    click(page->submitButton());
    auto* dialog = waitForTop<EmailPinDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(lastBody(QStringLiteral("signup"))["phone"], "") << "no number typed";
    click(dialog->cancelButton());
    ASSERT_TRUE(spinUntil([&] { return !page->busy(); }));
    settle();
    EXPECT_EQ(top<SignupScreen>(), page);
    EXPECT_TRUE(page->errorText().isEmpty());
    EXPECT_TRUE(page->submitButton()->isEnabled());
    EXPECT_EQ(page->nameField()->text(), QStringLiteral("  Ali Hassan ")) << "the form stays filled";

    backend.on(QStringLiteral("signup"), fake::Reply::json({{"success", false}, {"message", "Address in use."}}));
    click(page->submitButton());
    ASSERT_TRUE(spinUntil([&] { return !page->errorText().isEmpty(); }));
    EXPECT_EQ(page->errorText(), QStringLiteral("Address in use."));
    EXPECT_FALSE(page->busy());
}

TEST_F(SignupTest, TheTermsLinkOpensTheTermsOverThePage) {
    SignupScreen* page = openSignup();
    click(page->termsLink());
    settle();
    EXPECT_EQ(nav->depth(), 2);
    EXPECT_NE(top<TermsScreen>(), nullptr);
}

class ForgotTest : public SignInTest {
protected:
    ForgotPasswordScreen* openForgot(const QString& initial = QStringLiteral("ali")) {
        login = new LoginScreen(false);
        nav->push(login);
        nav->push(new ForgotPasswordScreen(initial));
        settle();
        return top<ForgotPasswordScreen>();
    }
    LoginScreen* login = nullptr;
};

TEST_F(ForgotTest, TheNewPasswordNeedsEightCharactersAndAnExactRepeat) {
    ForgotPasswordScreen* page = openForgot();
    const struct {
        QString password;
        QString repeat;
        QString passwordError;
        QString repeatError;
    } cases[] = {
        {QStringLiteral("1234567"), QStringLiteral("1234567"), QStringLiteral("At least 8 characters."),
         QString()},
        {QStringLiteral("Password"), QStringLiteral("password"), QString(),
         QStringLiteral("The two passwords are not the same.")},
        {QString(), QString(), QStringLiteral("At least 8 characters."), QString()},
    };
    for (const auto& c : cases) {
        type(page->passwordField(), c.password);
        type(page->repeatField(), c.repeat);
        click(page->submitButton());
        settle();
        EXPECT_EQ(page->passwordField()->errorText(), c.passwordError);
        EXPECT_EQ(page->repeatField()->errorText(), c.repeatError);
    }
    EXPECT_EQ(backend.count(QStringLiteral("reset_password")), 0);

    page->passwordField()->eyeAction()->trigger();
    EXPECT_FALSE(page->passwordField()->obscured());
    EXPECT_FALSE(page->repeatField()->obscured()) << "one eye for both";
}

TEST_F(ForgotTest, ASuccessfulResetReturnsToTheSignInPageSignedOut) {
    Seam timerScale{&Clock::setTimerScaleForTesting, 1000, 1.0};  // the snack bar stays while we look
    codeStep(QStringLiteral("reset_password"), fake::Json{{"success", true}});
    ForgotPasswordScreen* page = openForgot(QStringLiteral(" Ali@Sendaro.example "));
    type(page->passwordField(), QStringLiteral("new pass"));
    type(page->repeatField(), QStringLiteral("new pass"));
    click(page->submitButton());
    auto* dialog = waitForTop<EmailPinDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->findChild<QLabel*>(QStringLiteral("email_pin_sent"))->text().contains(u"new password"));
    QTest::keyClicks(dialog->codeField(), QStringLiteral("123456"));
    ASSERT_TRUE(spinUntil([&] { return top<LoginScreen>() == login; }));
    settle();
    EXPECT_EQ(nav->depth(), 1);
    EXPECT_FALSE(Session::isLoggedIn());
    QWidget* bar = nav->snackBars()->current();
    ASSERT_NE(bar, nullptr);
    bool shown = false;
    for (QLabel* l : bar->findChildren<QLabel*>())
        shown |= l->text() == QLatin1String("Password changed. You can log in now.");
    EXPECT_TRUE(shown);
    const auto requests = backend.requestsFor(QStringLiteral("reset_password"));
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[1].json(), (fake::Json{{"email", "ali@sendaro.example"},
                                              {"new_password", "new pass"},
                                              {"email_pin", "123456"},
                                              {"client", requests[1].json()["client"]}}));
    EXPECT_FALSE(requests[1].hasHeader("Authorization"));
}

TEST_F(ForgotTest, ARefusalShowsItsTextAndACancelShowsNothing) {
    ForgotPasswordScreen* page = openForgot();
    type(page->passwordField(), QStringLiteral("12345678"));
    type(page->repeatField(), QStringLiteral("12345678"));
    backend.once(QStringLiteral("reset_password"),
                 fake::Reply::json({{"success", false}, {"message", "No account has this address."}}));
    click(page->submitButton());
    ASSERT_TRUE(spinUntil([&] { return !page->errorText().isEmpty(); }));
    EXPECT_EQ(page->errorText(), QStringLiteral("No account has this address."));

    codeStep(QStringLiteral("reset_password"), fake::Json{{"success", true}});
    click(page->submitButton());
    auto* dialog = waitForTop<EmailPinDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(page->errorText().isEmpty()) << "a new try clears the old text";
    click(dialog->cancelButton());
    ASSERT_TRUE(spinUntil([&] { return !page->busy(); }));
    EXPECT_TRUE(page->errorText().isEmpty());
    EXPECT_EQ(top<ForgotPasswordScreen>(), page);
}

}  // namespace
