// The PIN pads: the enter page with its lockout, the create page, the
// forgot-PIN page, and the keyboard on all of them.
#include <QKeyEvent>
#include <QLineEdit>

#include "account/app_lock_screen.h"
#include "core/box_store.h"
#include "modes/app_modes.h"
#include "pin_fixture.h"
#include "support/mouse_clicks.h"
#include "theme/tovira_theme.h"

namespace {

const QString kIncorrect = QStringLiteral("Incorrect PIN. Try again.");
QString lockedFor(int s) { return QStringLiteral("Too many wrong PINs. Try again in %1 s.").arg(s); }

class PinPagesTest : public PinTest {
protected:
    template <class Page>
    Page* open(Page* page, std::shared_ptr<std::optional<RouteResult>> out = nullptr) {
        if (!out) out = std::make_shared<std::optional<RouteResult>>();
        keep(nav->push(page), out);
        settle();
        return page;
    }
    int lockLeft(EnterPinScreen* p) const { return p->pinEntry()->lockout()->lockLeft(); }
};

TEST_F(PinPagesTest, WrongPinsLockFromTheFifthWithLongerLocksAndACorrectPinResetsTheCount) {
    setPin();
    auto result = std::make_shared<std::optional<RouteResult>>();
    auto* page = open(new EnterPinScreen(false), result);
    EXPECT_EQ(page->title()->text(), QStringLiteral("Enter your PIN"));
    EXPECT_EQ(page->subtitle()->text(), QStringLiteral("Enter your 4-digit PIN to continue."));

    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        enter(page, QStringLiteral("0000"));
        EXPECT_EQ(page->subtitle()->text(), kIncorrect);
        EXPECT_EQ(lockLeft(page), 0);
        EXPECT_TRUE(page->dots()->error());
        EXPECT_EQ(page->dots()->fillOf(0), QColor::fromRgba(PinPad::kErrorRed));
    }
    EXPECT_EQ(haptics.count(HapticKind::Vibrate), 4);

    enter(page, QStringLiteral("0000"));
    EXPECT_EQ(lockLeft(page), 30);
    EXPECT_EQ(page->subtitle()->text(), lockedFor(30));
    EXPECT_EQ(page->title()->text(), QStringLiteral("Enter your PIN")) << "the title stays";

    // Digits do nothing during the lock but a heavy tap.
    click(page, QStringLiteral("12"));
    EXPECT_TRUE(page->pinEntry()->entry().isEmpty());
    EXPECT_EQ(haptics.count(HapticKind::HeavyImpact), 2);

    pass(10'000);
    ASSERT_TRUE(spinUntil([&] { return lockLeft(page) == 20; }));
    EXPECT_EQ(page->subtitle()->text(), lockedFor(20));
    pass(20'000);
    ASSERT_TRUE(spinUntil([&] { return lockLeft(page) == 0; }));
    EXPECT_EQ(page->subtitle()->text(), kIncorrect) << "the error flag is still set";
    EXPECT_FALSE(page->pinEntry()->lockout()->ticking());

    enter(page, QStringLiteral("0000"));
    EXPECT_EQ(lockLeft(page), 60) << "an ended lock keeps the count: the next wrong PIN locks at once";
    pass(60'000);
    ASSERT_TRUE(spinUntil([&] { return lockLeft(page) == 0; }));

    // Typing clears the red; a fifth digit is ignored.
    click(page, QStringLiteral("12"));
    EXPECT_FALSE(page->dots()->error());
    EXPECT_EQ(page->subtitle()->text(), QStringLiteral("Enter your 4-digit PIN to continue."));
    click(page, QStringLiteral("345"));
    EXPECT_EQ(page->pinEntry()->entry(), QStringLiteral("1234"));
    ASSERT_TRUE(spinUntil([&] { return result->has_value(); }));
    EXPECT_EQ(routeValue<bool>(**result), true);

    // The count started again: four wrong lock nothing, the fifth 30 s.
    auto* again = open(new EnterPinScreen(false));
    for (int i = 0; i < 4; ++i) enter(again, QStringLiteral("9999"));
    EXPECT_EQ(lockLeft(again), 0);
    enter(again, QStringLiteral("9999"));
    EXPECT_EQ(lockLeft(again), 30);
}

TEST_F(PinPagesTest, ALockHoldsOnEveryPageOpenedDuringIt) {
    setPin();
    auto* page = open(new EnterPinScreen(false));
    for (int i = 0; i < 5; ++i) enter(page, QStringLiteral("0000"));
    ASSERT_EQ(lockLeft(page), 30);
    MouseClicks::click(page->findChild<QPushButton*>(QStringLiteral("pin_back")));
    settle();
    clock.advance(5'000);

    auto* next = open(new EnterPinScreen(false));
    EXPECT_EQ(lockLeft(next), 25);
    EXPECT_EQ(next->subtitle()->text(), lockedFor(25));
    EXPECT_TRUE(next->pinEntry()->lockout()->ticking());
    auto* lock = open(new AppLockScreen);
    EXPECT_EQ(lock->pinEntry()->lockout()->lockLeft(), 25);
    EXPECT_EQ(lock->errorText(), lockedFor(25));
}

TEST_F(PinPagesTest, ClosingThePageDuringTheWaitAfterTheFourthDigitRecordsNoFailure) {
    setPin();
    for (int i = 0; i < 4; ++i) {
        auto* page = open(new EnterPinScreen(false));
        click(page, QStringLiteral("0000"));
        ASSERT_TRUE(nav->pop());  // before the check's wait is over
        // Past the check's 120 ms after the fourth digit, begun before this wait.
        waitFor(Clock::sleep(2 * 120));
        settle();
    }
    auto* page = open(new EnterPinScreen(false));
    for (int i = 0; i < 4; ++i) enter(page, QStringLiteral("0000"));
    EXPECT_EQ(lockLeft(page), 0) << "none of the closed pages counted";
}

TEST_F(PinPagesTest, TheLockOfAWrongPinIsInForceBeforeItsWriteCompletes) {
    setPin();
    for (int i = 0; i < 4; ++i) waitFor(PinStore::registerPinFailure());
    auto fifth = watch(PinStore::registerPinFailure());
    EXPECT_EQ(PinStore::pinLockLeft(), 30) << "at once, whether or not the write is still on its way";
    ASSERT_TRUE(spinUntil([&] { return fifth->has_value(); }));
    EXPECT_EQ(**fifth, 30);
}

TEST_F(PinPagesTest, CreateAsksTwiceAndAMismatchStartsOverStoringNothing) {
    auto result = std::make_shared<std::optional<RouteResult>>();
    auto* page = open(new CreatePinScreen(false), result);
    EXPECT_EQ(page->title()->text(), QStringLiteral("Create a purchase PIN"));
    EXPECT_EQ(page->subtitle()->text(), QStringLiteral("You'll enter this 4-digit PIN before every purchase."));

    click(page, QStringLiteral("12<<<3"));
    EXPECT_EQ(page->entry(), QStringLiteral("3")) << "backspace on an empty entry does nothing";
    click(page, QStringLiteral("<"));
    enter(page, QStringLiteral("1357"));
    EXPECT_TRUE(page->confirming());
    EXPECT_EQ(page->title()->text(), QStringLiteral("Confirm your PIN"));

    enter(page, QStringLiteral("1358"));
    EXPECT_FALSE(page->confirming());
    EXPECT_EQ(page->title()->text(), QStringLiteral("Create a purchase PIN"));
    EXPECT_EQ(page->errorText(), QStringLiteral("PINs didn't match. Try again."));
    EXPECT_TRUE(page->dots()->error());
    EXPECT_EQ(haptics.count(HapticKind::Vibrate), 1);
    EXPECT_FALSE(PinStore::hasPinSet());
    EXPECT_FALSE(result->has_value());

    enter(page, QStringLiteral("2468"));
    EXPECT_TRUE(page->errorText().isEmpty()) << "typing clears the mismatch";
    click(page, QStringLiteral("24689"));
    ASSERT_TRUE(spinUntil([&] { return result->has_value(); }));
    EXPECT_EQ(routeValue<bool>(**result), true);
    EXPECT_TRUE(PinStore::verifyPin(QStringLiteral("2468"))) << "the fifth digit was ignored";
    EXPECT_EQ(haptics.count(HapticKind::HeavyImpact), 0) << "no lockout here";
}

TEST_F(PinPagesTest, CreatedPinEndsATurnedOffChoiceAndTheChangeFormHasItsOwnTitle) {
    ASSERT_TRUE(waitFor(PinStore::turnPinOff()).ok());
    auto result = std::make_shared<std::optional<RouteResult>>();
    auto* page = open(new CreatePinScreen(true), result);
    EXPECT_EQ(page->title()->text(), QStringLiteral("Enter a new PIN"));
    enter(page, QStringLiteral("1111"));
    enter(page, QStringLiteral("1111"));
    ASSERT_TRUE(spinUntil([&] { return result->has_value(); }));
    EXPECT_TRUE(PinStore::hasPinSet());
    EXPECT_FALSE(PinStore::isPinOff());
}

TEST_F(PinPagesTest, TheKeyboardTypesDigitsOfAnyScriptAndBackspaceButNothingElse) {
    auto* page = open(new CreatePinScreen(false));
    page->setFocus();
    QTest::keyClicks(page, QStringLiteral("1a "));
    QTest::keyClick(page, Qt::Key_7, Qt::KeypadModifier);
    EXPECT_EQ(page->entry(), QStringLiteral("17"));
    QTest::keyClick(page, Qt::Key_Backspace);
    EXPECT_EQ(page->entry(), QStringLiteral("1"));
    // Arabic-Indic three, as an Arabic keyboard types it.
    QKeyEvent arabic(QEvent::KeyPress, 0x0663, Qt::NoModifier, QStringLiteral("\u0663"));
    QCoreApplication::sendEvent(page, &arabic);
    EXPECT_EQ(page->entry(), QStringLiteral("13"));
    // A key with the focus passes digits on to its page.
    auto* key = page->findChild<QWidget*>(QStringLiteral("pin_key_5"));
    key->setFocus();
    QTest::keyClick(key, Qt::Key_9);
    EXPECT_EQ(page->entry(), QStringLiteral("139"));
    QTest::keyClick(key, Qt::Key_Space);
    EXPECT_EQ(page->entry(), QStringLiteral("1395")) << "Space presses the focused key";
    // The fourth digit starts the pause before the confirm step: the test
    // ends after it, not with the page's wait left running.
    ASSERT_TRUE(spinUntil([&] { return page->entry().isEmpty(); }));
}

TEST_F(PinPagesTest, FilledDotsStandOutOnTheDarkNewYearPage) {
    const Reset modes{&AppModes::resetForTesting};
    const Reset theme{&ToviraTheme::resetForTesting};
    NewYear::enabled().setValue(true);
    ToviraTheme::refreshPalette();
    ASSERT_TRUE(waitFor(ToviraTheme::setThemeMode("dark")).ok());
    PinDots dots;
    dots.setState(2, false);
    for (int i = 0; i < 2; ++i) EXPECT_GE(ToviraTheme::contrast(dots.dotColor(i), ToviraTheme::page()), 3.0);
    EXPECT_EQ(dots.dotColor(2), QColor(Qt::transparent)) << "an empty dot is an outline";
    NewYear::enabled().setValue(false);
}

TEST_F(PinPagesTest, TheKeypadReadsLeftToRightAndTheBackArrowMirrorsInRightToLeftLanguages) {
    nav->setLayoutDirection(Qt::RightToLeft);
    auto* page = open(new EnterPinScreen(false));
    auto x = [&](const char* name) {
        auto* w = page->findChild<QWidget*>(QString::fromLatin1(name));
        return w->mapTo(page, QPoint(0, 0)).x();
    };
    EXPECT_LT(x("pin_key_1"), x("pin_key_2"));
    EXPECT_LT(x("pin_key_2"), x("pin_key_3"));
    EXPECT_LT(x("pin_key_0"), x("pin_key_backspace"));
    // The back arrow mirrors as on every other page: at the right, pointing right.
    EXPECT_GT(x("pin_back"), page->width() / 2);
    EXPECT_EQ(page->findChild<QPushButton*>(QStringLiteral("pin_back"))->text(), QStringLiteral("\u2192"));
}

// Create and enter pages alike: the back arrow at the start edge, pointing back.
TEST_F(PinPagesTest, TheBackArrowFollowsTheReadingDirection) {
    for (const Qt::LayoutDirection dir : {Qt::LeftToRight, Qt::RightToLeft}) {
        nav->setLayoutDirection(dir);
        for (const bool create : {true, false}) {
            SCOPED_TRACE(std::string(create ? "create" : "enter") + (dir == Qt::RightToLeft ? " rtl" : " ltr"));
            QWidget* page = create ? static_cast<QWidget*>(open(new CreatePinScreen(false)))
                                   : static_cast<QWidget*>(open(new EnterPinScreen(false)));
            auto* back = page->findChild<QPushButton*>(QStringLiteral("pin_back"));
            ASSERT_NE(back, nullptr);
            const int x = back->mapTo(page, QPoint(0, 0)).x();
            if (dir == Qt::RightToLeft) EXPECT_GT(x, page->width() / 2);
            else EXPECT_LT(x, page->width() / 2);
            EXPECT_EQ(back->text(), dir == Qt::RightToLeft ? QStringLiteral("\u2192") : QStringLiteral("\u2190"));
            nav->pop();
            settle();
        }
    }
}

struct ResetCase {
    const char* name;
    QString password;
    std::optional<fake::Reply> reply;  // nothing: no request may be sent
    QString shown;
    bool cleared;
};

TEST_F(PinPagesTest, ForgotPinPageChecksThePasswordBeforeClearingThePin) {
    const Json user = {{"id", 7}, {"name", "Lina"}, {"email", "lina@tovira.example"}};
    const std::vector<ResetCase> cases = {
        {"empty password", QString(), std::nullopt, QStringLiteral("Please enter your password"), false},
        {"refused", QStringLiteral("nope"),
         fake::Reply::json({{"success", false}, {"message", "Invalid email or password"}}, 401),
         QStringLiteral("Incorrect password."), false},
        {"no connection", QStringLiteral("secret"), fake::Reply::drop(), QStringLiteral("Incorrect password."),
         false},
        {"accepted", QStringLiteral(" secret "),
         fake::Reply::json({{"success", true}, {"user", user}, {"token", "tok-8"}}), QString(), true},
    };
    for (const ResetCase& c : cases) {
        SCOPED_TRACE(c.name);
        setPin();
        backend.clearRequests();
        if (c.reply) backend.on(QStringLiteral("login"), *c.reply);
        auto result = std::make_shared<std::optional<RouteResult>>();
        auto* page = open(new ResetPinConfirmScreen, result);
        QPointer<ResetPinConfirmScreen> alive(page);
        page->findChild<QLineEdit*>(QStringLiteral("pin_reset_password"))->setText(c.password);
        QTest::keyClick(page->findChild<QLineEdit*>(QStringLiteral("pin_reset_password")), Qt::Key_Return);
        if (c.reply) {
            EXPECT_TRUE(page->busy());
            EXPECT_FALSE(page->findChild<QPushButton*>(QStringLiteral("pin_reset_confirm"))->isEnabled());
        }
        ASSERT_TRUE(spinUntil([&] { return result->has_value() || (alive && !alive->busy()); }));
        settle();
        if (c.cleared) {
            EXPECT_EQ(routeValue<bool>(**result), true);
            EXPECT_FALSE(PinStore::hasPinSet());
            ASSERT_EQ(backend.requestsFor(QStringLiteral("login")).size(), 1);
            const Json body = backend.requestsFor(QStringLiteral("login")).front().json();
            EXPECT_EQ(body.value("email", ""), "lina@tovira.example");
            EXPECT_EQ(body.value("password", ""), " secret ") << "sent as typed";
        } else {
            ASSERT_TRUE(alive);
            EXPECT_EQ(alive->errorText(), c.shown);
            EXPECT_EQ(alive->findChild<QLabel*>(QStringLiteral("pin_reset_error"))->text(), c.shown);
            EXPECT_TRUE(PinStore::hasPinSet());
            EXPECT_EQ(backend.count(QStringLiteral("login")), c.reply ? 1 : 0);
            nav->pop();
            settle();
        }
    }
}

TEST_F(PinPagesTest, ForgotPinPageOpensInThePasswordFieldAndEnterThereConfirms) {
    setPin();
    auto* page = open(new ResetPinConfirmScreen);
    ASSERT_TRUE(spinUntil([] { return focusedName() == QStringLiteral("pin_reset_password"); }))
        << "focus on " << focusedName().toStdString();
    key(Qt::Key_Return);
    EXPECT_EQ(page->errorText(), QStringLiteral("Please enter your password"));
    EXPECT_EQ(backend.count(QStringLiteral("login")), 0);
}

TEST_F(PinPagesTest, ForgotFromTheEnterPageClearsThePinEvenWhenNoNewOneIsCreated) {
    acceptPassword();
    for (const bool create : {false, true}) {
        SCOPED_TRACE(create ? "a new PIN" : "no new PIN");
        setPin();
        auto result = std::make_shared<std::optional<RouteResult>>();
        auto* page = open(new EnterPinScreen(false), result);
        ASSERT_NO_FATAL_FAILURE(forgotUpToCreate(page, QStringLiteral("pin_forgot")));
        auto* createPage = top<CreatePinScreen>();
        EXPECT_FALSE(createPage->isChange());
        EXPECT_FALSE(PinStore::hasPinSet()) << "cleared before anything new";
        if (create) {
            enter(createPage, QStringLiteral("4321"));
            enter(createPage, QStringLiteral("4321"));
        } else {
            MouseClicks::click(createPage->findChild<QPushButton*>(QStringLiteral("pin_back")));
        }
        ASSERT_TRUE(spinUntil([&] { return result->has_value(); }));
        settle();
        EXPECT_EQ(routeValue<bool>(**result), create);
        EXPECT_EQ(PinStore::hasPinSet(), create);
        EXPECT_EQ(nav->currentWidget(), home);
    }
}

TEST_F(PinPagesTest, LeavingTheForgotPageClosesTheEnterPageWithFalseAndKeepsThePin) {
    setPin();
    auto result = std::make_shared<std::optional<RouteResult>>();
    auto* page = open(new EnterPinScreen(false), result);
    MouseClicks::click(page->findChild<QPushButton*>(QStringLiteral("pin_forgot")));
    settle();
    ASSERT_NE(top<ResetPinConfirmScreen>(), nullptr);
    EXPECT_TRUE(nav->handleBack());
    ASSERT_TRUE(spinUntil([&] { return result->has_value(); }));
    settle();
    EXPECT_EQ(routeValue<bool>(**result), false) << "no create page, so no new PIN for the payment";
    EXPECT_EQ(nav->currentWidget(), home);
    EXPECT_TRUE(PinStore::hasPinSet());
    EXPECT_EQ(backend.count(QStringLiteral("login")), 0);
}

TEST_F(PinPagesTest, APinThatCannotBeStoredSaysSoAndLetsTheUserStartAgain) {
    auto result = std::make_shared<std::optional<RouteResult>>();
    auto* page = open(new CreatePinScreen(false), result);
    std::optional<Seam> fault(std::in_place, &BoxStore::setWriteFaultForTesting,
                              [] { return QStringLiteral("disk full"); });
    enter(page, QStringLiteral("1357"));
    enter(page, QStringLiteral("1357"));
    ASSERT_TRUE(spinUntil([&] { return !page->confirming() && !page->errorText().isEmpty(); }));
    EXPECT_EQ(page->errorText(), QStringLiteral("Your PIN could not be saved. Try again."));
    EXPECT_EQ(page->title()->text(), QStringLiteral("Create a purchase PIN")) << "back to the first entry";
    EXPECT_FALSE(result->has_value());
    EXPECT_FALSE(PinStore::hasPinSet());

    fault.reset();
    enter(page, QStringLiteral("1357"));
    EXPECT_TRUE(page->errorText().isEmpty());
    enter(page, QStringLiteral("1357"));
    ASSERT_TRUE(spinUntil([&] { return result->has_value(); }));
    EXPECT_EQ(routeValue<bool>(**result), true);
    EXPECT_TRUE(PinStore::verifyPin(QStringLiteral("1357")));
}

}  // namespace
