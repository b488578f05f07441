#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <memory>

#include "core/remote_shop_api_http.h"
#include "support/mouse_clicks.h"
#include "support/scoped_backend.h"
#include "support/store_fixture.h"
#include "toolkit/animation_preference.h"
#include "toolkit/navigator.h"

// The base of every screen test: a fresh store, the fake backend with both
// clients pointed at it, animations off, PIN records cheap to hash, and a
// navigator as the window once a test or fixture opens one. Fixtures add the
// fakes their screens need as members, so everything goes back with them.
template <class Secrets = FakeSecretStore>
class ScreenFixture : public StoreFixture<Secrets> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StoreFixture<Secrets>::SetUp());
        ASSERT_TRUE(backend.serve());
    }
    void TearDown() override {
        nav.reset();
        // The routes' waiters resume on the event loop: give them that turn,
        // or their coroutine frames outlive the test.
        settle();
        StoreFixture<Secrets>::TearDown();
    }

    // The user Lina (id 7) signed in with a token, the session box open.
    void signIn() {
        ASSERT_TRUE(waitFor(Session::init()).ok());
        ASSERT_TRUE(waitFor(Session::saveCurrentUser(user())).ok());
        ASSERT_TRUE(waitFor(Session::saveAuthToken(QStringLiteral("tok-7"))).ok());
    }
    static Json user() { return {{"id", 7}, {"name", "Lina"}, {"email", "lina@tovira.example"}}; }

    // A phone-sized navigator as the window, with `base` (when given) under
    // whatever a test pushes; `active` waits until keys reach it.
    Navigator* openWindow(QWidget* base = nullptr, bool active = false) {
        nav = std::make_unique<Navigator>();
        nav->resize(440, 700);
        if (base) nav->push(base);
        nav->show();
        if (active) {
            nav->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(nav.get()));
        }
        settle();
        return nav.get();
    }
    static QLabel* homePage() { return new QLabel(QStringLiteral("home")); }

    // Lets deleteLater() and queued calls run.
    static void settle() {
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }

    // Runs until every request started so far has its answer and the backend
    // has hung up, quiet over a few turns of queued work, so a test may then
    // say that a request was not sent. Fails after 5 s of no quiet.
    void answered() {
        int quiet = 0;
        EXPECT_TRUE(spinUntil([&] {
            settle();
            const bool idle = ApiHttp::inFlightForTesting() == 0 && backend.openConnections() == 0;
            quiet = idle ? quiet + 1 : 0;
            return quiet >= 3;
        })) << "requests still open: "
            << ApiHttp::inFlightForTesting();
    }

    template <class T>
    T* top() const {
        return nav ? qobject_cast<T*>(nav->currentWidget()) : nullptr;
    }
    template <class T>
    T* waitForTop(int ms = 5000) const {
        spinUntil([&] { return top<T>() != nullptr; }, ms);
        settle();
        return top<T>();
    }
    // A click on the middle of `w` as a pointer gives it, through the window.
    static void click(QWidget* w) {
        ASSERT_NE(w, nullptr);
        MouseClicks::click(w);
        settle();
    }
    // Keys go where a user's go: to the widget with the focus, else to the
    // active window.
    static QWidget* focused() { return QApplication::focusWidget(); }
    static QString focusedName() { return focused() ? focused()->objectName() : QString(); }
    static bool focusIs(const char* name) { return focused() && focused()->objectName() == QLatin1String(name); }
    static void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = keyTarget();
        ASSERT_NE(target, nullptr) << "no window to type into";
        QTest::keyClick(target, Qt::Key(k), modifiers);
        settle();
    }
    static void type(const QString& text) {
        QWidget* target = keyTarget();
        ASSERT_NE(target, nullptr) << "no window to type into";
        QTest::keyClicks(target, text);
        settle();
    }
    static QWidget* keyTarget() {
        if (QWidget* f = focused()) return f;
        if (QWidget* w = QApplication::activeWindow()) return w;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) return w;
        return nullptr;
    }

    template <class T = QWidget>
    static T* named(QWidget* root, const char* name) {
        return root ? root->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }

    ScopedBackend backend;
    Seam animationsOff{&AnimationPreference::setDisabledForTesting, true, false};
    Seam cheapPins{&PinStore::setPinIterationsForTesting, 1000, 200'000};
    std::unique_ptr<Navigator> nav;
};
