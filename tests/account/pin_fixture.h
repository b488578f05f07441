#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "account/pin_screens.h"
#include "support/screen_fixture.h"
#include "toolkit/biometrics.h"
#include "toolkit/haptics.h"

// A signed-in user (id 7) with an open session box, the fake backend, and a
// navigator window with one page under whatever a test pushes. Timers run a
// hundred times faster; the wall and monotonic clocks move only by hand.
class PinTest : public ScreenFixture<> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ScreenFixture::SetUp());
        biometrics.supported = false;
        ASSERT_NO_FATAL_FAILURE(signIn());
        home = homePage();
        openWindow(home);
    }
    void setPin(const QString& pin = QStringLiteral("1234")) { ASSERT_TRUE(waitFor(PinStore::setPin(pin)).ok()); }
    // Clicks the keypad's keys; "<" is backspace.
    static void click(QWidget* page, const QString& keys) {
        ASSERT_NE(page, nullptr);
        for (const QChar k : keys) {
            const QString name = k == u'<' ? QStringLiteral("pin_key_backspace") : QStringLiteral("pin_key_") + k;
            auto* key = page->findChild<QWidget*>(name);
            ASSERT_NE(key, nullptr) << name.toStdString();
            MouseClicks::click(key);
        }
    }
    static QString entryOf(EnterPinScreen* p) { return p->pinEntry()->entry(); }
    static QString entryOf(CreatePinScreen* p) { return p->entry(); }
    // Clicks the digits and waits for the check after the fourth: the page
    // closes or empties its entry.
    template <class Page>
    static void enter(Page* page, const QString& pin) {
        QPointer<Page> p(page);
        click(page, pin);
        spinUntil([&] { return !p || entryOf(p).isEmpty(); }, 3000);
        settle();
    }
    // The backend accepts the account password.
    void acceptPassword() {
        const Json user = {{"id", 7}, {"name", "Lina"}, {"email", "lina@tovira.example"}};
        backend.on(QStringLiteral("login"),
                   fake::Reply::json({{"success", true}, {"user", user}, {"token", "t"}}));
    }
    // Presses the page's forgot button and gets through the reset page with
    // a password, up to the create page.
    void forgotUpToCreate(QWidget* page, const QString& forgotButton) {
        MouseClicks::click(page->findChild<QPushButton*>(forgotButton));
        settle();
        auto* reset = top<ResetPinConfirmScreen>();
        ASSERT_NE(reset, nullptr);
        reset->findChild<QLineEdit*>(QStringLiteral("pin_reset_password"))->setText(QStringLiteral("pw"));
        MouseClicks::click(reset->findChild<QPushButton*>(QStringLiteral("pin_reset_confirm")));
        ASSERT_TRUE(spinUntil([&] { return top<CreatePinScreen>() != nullptr; }));
        settle();
    }
    // Moves both clocks and lets the countdown's one-second tick see it.
    void pass(qint64 ms) {
        clock.advance(ms);
        waitFor(Clock::sleep(2 * 1000));
        settle();
    }
    // Completes a push's task into `out` whatever it yields.
    static void keep(QCoro::Task<RouteResult> task, std::shared_ptr<std::optional<RouteResult>> out) {
        [](QCoro::Task<RouteResult> t, std::shared_ptr<std::optional<RouteResult>> o) -> QCoro::Task<> {
            *o = co_await std::move(t);
        }(std::move(task), std::move(out));
    }

    FakeHaptics haptics;
    FakeBiometrics biometrics;
    Seam fastTimers{&Clock::setTimerScaleForTesting, 0.01, 1.0};
    Seam fullLimits{&Clock::setLimitScaleForTesting, 1.0, -1.0};
    Seam hapticsSeam{&Haptics::setBackendForTesting, &haptics};
    Seam biometricsSeam{&Biometrics::setSourceForTesting, &biometrics};
    QLabel* home = nullptr;
};
