// The app lock: PIN, fingerprint, forgot PIN, and what leaves it.
#include <QLineEdit>

#include "account/app_lock_screen.h"
#include "pin_fixture.h"
#include "support/mouse_clicks.h"

namespace {

class LockScreenTest : public PinTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(PinTest::SetUp());
        setPin();
        biometrics.supported = true;
    }
    AppLockScreen* openLock(std::shared_ptr<std::optional<RouteResult>> out = nullptr,
                            AppLockScreen::PageBuilder next = {}) {
        if (!out) out = std::make_shared<std::optional<RouteResult>>();
        auto* lock = new AppLockScreen(std::move(next));
        keep(nav->pushFullscreenDialog(lock), out);
        settle();
        return lock;
    }
    static void enterOnLock(AppLockScreen* lock, const QString& pin) {
        QPointer<AppLockScreen> p(lock);
        click(lock, pin);
        spinUntil([&] { return !p || p->pinEntry()->entry().isEmpty(); }, 3000);
        settle();
    }
    QPushButton* fingerprint(AppLockScreen* lock) {
        return lock->findChild<QPushButton*>(QStringLiteral("use_fingerprint"));
    }
};

TEST_F(LockScreenTest, TheBiometricCheckStopsAtTheFirstNo) {
    struct Case {
        const char* name;
        bool supported, canCheck, enrolled;
        QStringList asked;
    };
    const Case cases[] = {
        {"unsupported", false, true, true, {"supported"}},
        {"cannot check", true, false, true, {"supported", "can_check"}},
        {"nothing enrolled", true, true, false, {"supported", "can_check", "enrolled"}},
        {"all yes", true, true, true, {"supported", "can_check", "enrolled", "authenticate"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        biometrics.asked.clear();
        biometrics.supported = c.supported;
        biometrics.canCheck = c.canCheck;
        biometrics.enrolled = c.enrolled ? QStringList{QStringLiteral("right-index-finger")} : QStringList();
        auto* lock = openLock();
        ASSERT_TRUE(spinUntil([&] { return biometrics.asked.size() >= c.asked.size(); }));
        settle();
        EXPECT_EQ(biometrics.asked, c.asked);
        EXPECT_EQ(lock->biometricAvailable(), c.asked.size() == 4);
        EXPECT_EQ(fingerprint(lock)->isVisible(), c.asked.size() == 4);
        if (c.asked.size() == 4) {
            EXPECT_EQ(biometrics.lastReason, QStringLiteral("Unlock Tovira"));
        }
        // The PIN opens it whatever the fingerprint does.
        enterOnLock(lock, QStringLiteral("1234"));
        EXPECT_EQ(nav->currentWidget(), home);
    }
}

TEST_F(LockScreenTest, AFingerprintUnlocksAndARefusalLeavesThePinPad) {
    auto result = std::make_shared<std::optional<RouteResult>>();
    auto* lock = openLock(result);
    ASSERT_TRUE(spinUntil([&] { return biometrics.waiting == 1; }));
    biometrics.answer(false);
    settle();
    EXPECT_EQ(nav->currentWidget(), lock) << "a refusal changes nothing";
    EXPECT_TRUE(lock->errorText().isEmpty());

    MouseClicks::click(fingerprint(lock));
    ASSERT_EQ(biometrics.waiting, 1) << "the button asks again";
    MouseClicks::click(fingerprint(lock));
    EXPECT_EQ(biometrics.waiting, 1) << "one prompt at a time";
    biometrics.answer(true);
    ASSERT_TRUE(spinUntil([&] { return result->has_value(); }));
    EXPECT_EQ(routeValue<bool>(**result), true);
    EXPECT_EQ(haptics.count(HapticKind::LightImpact), 1);
    settle();
    EXPECT_FALSE(AppLockScreen::isShowing());
}

TEST_F(LockScreenTest, ALateFingerprintAfterThePinUnlockDoesNothing) {
    int built = 0;
    auto* lock = openLock(nullptr, [&]() -> QWidget* {
        ++built;
        return new QLabel(QStringLiteral("next"));
    });
    ASSERT_TRUE(spinUntil([&] { return biometrics.waiting == 1; }));
    enterOnLock(lock, QStringLiteral("1234"));
    ASSERT_EQ(built, 1);
    QWidget* next = nav->currentWidget();
    EXPECT_EQ(biometrics.cancels, 1) << "the unlock ends the prompt";
    biometrics.answer(true);
    settle();
    EXPECT_EQ(built, 1);
    EXPECT_EQ(nav->currentWidget(), next);
    EXPECT_EQ(nav->depth(), 2) << "the next page took the lock's place";
    EXPECT_EQ(haptics.count(HapticKind::LightImpact), 1);
}

TEST_F(LockScreenTest, WithoutBiometricsThereIsNoFingerprintButtonAndBackDoesNothing) {
    NullBiometrics none;
    Seam noReader{&Biometrics::setSourceForTesting, &none, Biometrics::source()};
    auto* lock = openLock();
    ASSERT_TRUE(spinUntil([&] { return lock->biometricCheckDone(); }));
    settle();
    EXPECT_FALSE(fingerprint(lock)->isVisible());
    EXPECT_TRUE(lock->findChild<QPushButton*>(QStringLiteral("lock_forgot"))->isVisible());
    EXPECT_EQ(lock->findChild<QPushButton*>(QStringLiteral("pin_back")), nullptr);
    EXPECT_FALSE(nav->handleBack());
    settle();
    EXPECT_EQ(nav->currentWidget(), lock);
    EXPECT_EQ(lock->title()->text(), QStringLiteral("Welcome back، Lina"));
    EXPECT_EQ(lock->subtitle()->text(), QStringLiteral("Enter your PIN to open Tovira"));

    enterOnLock(lock, QStringLiteral("4444"));
    EXPECT_EQ(lock->errorText(), QStringLiteral("Incorrect PIN. Try again."));
    EXPECT_EQ(lock->subtitle()->text(), lock->errorText());
}

TEST_F(LockScreenTest, ForgotPinOpensOnlyOnceANewPinIsCreated) {
    biometrics.supported = false;
    acceptPassword();
    auto result = std::make_shared<std::optional<RouteResult>>();
    auto* lock = openLock(result);
    auto forgot = [&] { forgotUpToCreate(lock, QStringLiteral("lock_forgot")); };
    forgot();
    MouseClicks::click(top<CreatePinScreen>()->findChild<QPushButton*>(QStringLiteral("pin_back")));
    settle();
    EXPECT_EQ(nav->currentWidget(), lock) << "no new PIN: still locked";
    EXPECT_FALSE(PinStore::hasPinSet());
    enterOnLock(lock, QStringLiteral("1234"));
    EXPECT_EQ(nav->currentWidget(), lock) << "the old PIN is gone";

    forgot();
    enter(top<CreatePinScreen>(), QStringLiteral("7777"));
    enter(top<CreatePinScreen>(), QStringLiteral("7777"));
    ASSERT_TRUE(spinUntil([&] { return result->has_value(); }));
    EXPECT_EQ(routeValue<bool>(**result), true);
    EXPECT_TRUE(PinStore::verifyPin(QStringLiteral("7777")));
}

}  // namespace
