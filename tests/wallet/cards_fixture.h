#pragma once

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "account/pin_screens.h"
#include "support/screen_fixture.h"
#include "theme/decorations.h"
#include "toolkit/biometrics.h"
#include "toolkit/clipboard.h"
#include "toolkit/haptics.h"
#include "toolkit/one_shot_timer.h"
#include "toolkit/snack_bar.h"
#include "wallet/bank_cards_model.h"
#include "wallet/bank_cards_screen.h"

// A signed-in user with the PIN turned off, the fake backend, a navigator
// window and an in-memory clipboard. The page's timers wait for the manual
// clock (pass()); the PIN pad's short waits and snack bars run in real time.
class CardsTest : public ScreenFixture<> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ScreenFixture::SetUp());
        biometrics.supported = false;
        ASSERT_NO_FATAL_FAILURE(signIn());
        ASSERT_TRUE(waitFor(PinStore::turnPinOff()).ok());
        openWindow(homePage());
    }
    static Json card(qint64 id, const char* status, Json more = Json::object()) {
        Json c = {{"id", id},           {"status", status},
                  {"design", "violet"}, {"last4", std::to_string(4000 + id)},
                  {"expiry", "08/29"},  {"holder", "LINA K"}};
        for (auto it = more.begin(); it != more.end(); ++it) c[it.key()] = it.value();
        return c;
    }
    // The cards list the backend answers from now on.
    void serve(const Json& cards, const Json& more = Json::object()) {
        Json body = {{"success", true}, {"cards", cards}};
        for (auto it = more.begin(); it != more.end(); ++it) body[it.key()] = it.value();
        backend.on(QStringLiteral("my_bank_cards"), fake::Reply::json(body));
    }
    // Pushes the page and waits for its first answer.
    BankCardsScreen* open() {
        auto* page = new BankCardsScreen;
        screen = page;
        nav->push(page);
        EXPECT_TRUE(spinUntil([&] { return screen && !screen->model()->isLoading(); }));
        settle();
        return page;
    }
    // Moves the clock a second at a time, running the timers that fall due.
    void pass(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            clock.advance(1000);
            OneShotTimer::fireDueForTesting();
            settle();
        }
    }
    template <class T = PressableScale>
    T* find(const QString& name) const {
        return screen ? screen->findChild<T*>(name) : nullptr;
    }
    void tap(const QString& name) {
        QWidget* w = screen ? screen->findChild<QWidget*>(name) : nullptr;
        ASSERT_NE(w, nullptr) << name.toStdString();
        MouseClicks::click(w);
        settle();
    }
    // Enters the PIN on the page the gate pushed.
    void enterPin(const QString& pin = QStringLiteral("1234")) {
        ASSERT_TRUE(spinUntil([&] { return top<EnterPinScreen>() != nullptr; }));
        settle();
        QPointer<EnterPinScreen> page = top<EnterPinScreen>();
        for (const QChar k : pin) {
            auto* key = page->findChild<QWidget*>(QStringLiteral("pin_key_") + k);
            ASSERT_NE(key, nullptr);
            MouseClicks::click(key);
        }
        ASSERT_TRUE(spinUntil([&] { return !page; }));
        settle();
    }
    void usePin() { ASSERT_TRUE(waitFor(PinStore::setPin(QStringLiteral("1234"))).ok()); }
    QString snack() const {
        QWidget* bar = nav->snackBars()->current();
        if (!bar) return {};
        for (QLabel* l : bar->findChildren<QLabel*>())
            if (!l->text().isEmpty()) return l->text();
        return {};
    }

    FakeHaptics haptics;
    FakeBiometrics biometrics;
    FakeClipboard clipboard;
    Seam fullLimits{&Clock::setLimitScaleForTesting, 1.0, -1.0};
    Seam manualTimers{&OneShotTimer::setManualForTesting, true, false};
    Seam hapticsSeam{&Haptics::setBackendForTesting, &haptics};
    Seam biometricsSeam{&Biometrics::setSourceForTesting, &biometrics};
    Seam clipboardSeam{&Clipboard::setBackendForTesting, &clipboard};
    QPointer<BankCardsScreen> screen;
};
