#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <functional>
#include <memory>

#include "backend/fake_backend.h"
#include "core/app_update.h"
#include "core/connectivity_service.h"
#include "core/currency_service.h"
#include "core/remote_shop_api.h"
#include "modes/app_modes.h"
#include "modes/app_sound.h"
#include "modes/audio_player.h"
#include "modes/new_year_event.h"
#include "root/app_binding.h"
#include "root/tovira_app.h"
#include "runner/engine_api.h"
#include "support/fake_audio_player.h"
#include "support/fake_link.h"
#include "support/screen_fixture.h"
#include "theme/tovira_theme.h"
#include "toolkit/app_lifecycle.h"
#include "toolkit/biometrics.h"
#include "toolkit/haptics.h"
#include "toolkit/link_opener.h"
#include "toolkit/navigator.h"
#include "toolkit/platform_brightness.h"

extern "C" {
ToviraEngine* tovira_engine_create(const ToviraEngineProject* project);
void tovira_engine_destroy(ToviraEngine* engine);
int tovira_engine_exit_code(const ToviraEngine* engine);
ToviraView* tovira_view_create(ToviraEngine* engine, int width, int height);
void* tovira_view_widget(ToviraView* view);
void tovira_view_set_next_frame_callback(ToviraView* view, ToviraFrameCallback callback, void* user_data);
void tovira_view_force_redraw(ToviraView* view);
}

// A credential store whose removals take a moment and are counted, so a
// logout is seen once and can be caught half done.
class CountingSecretStore : public FakeSecretStore {
public:
    int removals = 0;
    QCoro::Task<SecretResult> remove(const QString& key) override {
        ++removals;
        co_await Clock::sleep(2000);
        co_return co_await FakeSecretStore::remove(key);
    }
};

// The whole app started through the engine interface, offscreen, against the
// fake backend, in a fresh store folder, with time standing still (timers run
// a hundred times faster) and every platform source a fake.
class AppTest : public ScreenFixture<CountingSecretStore> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ScreenFixture::SetUp());
        // No fingerprint reader unless a test gives one.
        biometrics.supported = false;
        backend.onRates(fake::Reply::json({{"rates", {{"EUR", 0.9}, {"TRY", 34.0}}}}));
    }

    void TearDown() override {
        stop();
        ScreenFixture::TearDown();
    }

    // ---- the store before a start
    void openStore() { ASSERT_TRUE(waitFor(Session::init()).ok()); }
    void signIn(const QString& phone = QStringLiteral("+9647700000009")) {
        openStore();
        Json user = {{"id", 7}, {"name", "Lina"}, {"email", "lina@tovira.example"}};
        if (!phone.isNull()) user["phone"] = phone.toStdString();
        ASSERT_TRUE(waitFor(Session::saveCurrentUser(user)).ok());
        ASSERT_TRUE(waitFor(Session::saveAuthToken(QStringLiteral("tok-7"))).ok());
        backend.on(QStringLiteral("profile"), fake::Reply::json({{"success", true}, {"user", user}}));
    }
    void setPin() { ASSERT_TRUE(waitFor(PinStore::setPin(QStringLiteral("1234"))).ok()); }

    // ---- the app
    void start(QSize size = QSize(440, 700)) {
        host = std::make_unique<QWidget>();
        host->resize(size);
        ToviraEngineProject project{};
        project.struct_size = int(sizeof project);
        project.app_module_path = TOVIRA_APP_MODULE;
        engine = tovira_engine_create(&project);
        ASSERT_NE(engine, nullptr);
        view = tovira_view_create(engine, size.width(), size.height());
        ASSERT_NE(view, nullptr);
        auto* content = static_cast<QWidget*>(tovira_view_widget(view));
        content->setParent(host.get());
        content->setGeometry(host->rect());
        host->show();
        ASSERT_TRUE(spinUntil([] { return AppBinding::root() != nullptr; }));
    }

    // Ends this run as quitting would, so start() runs the app anew.
    void stop() {
        if (engine) tovira_engine_destroy(engine);
        engine = nullptr;
        view = nullptr;
        host.reset();
        settle();
        AppBinding::resetForTesting();
    }
    void restart() {
        stop();
        closeStores();
        start();
    }

    ToviraApp* app() const { return qobject_cast<ToviraApp*>(AppBinding::root()); }
    static Navigator* nav() { return rootNavigatorKey().currentState(); }
    static QWidget* top() { return nav() ? nav()->currentWidget() : nullptr; }
    template <class T>
    static T* topAs() {
        return qobject_cast<T*>(top());
    }
    // Waits for the top route to be a T, the splash's decision included.
    template <class T>
    static T* waitForTop(int ms = 5000) {
        spinUntil([] { return topAs<T>() != nullptr; }, ms);
        settle();
        return topAs<T>();
    }
    static int depth() { return nav() ? nav()->depth() : 0; }

    // Sends the app away for `ms` and brings it back.
    void away(qint64 ms, AppLifecycleState how = AppLifecycleState::Paused) {
        lifecycle.set(AppLifecycleState::Inactive);
        lifecycle.set(how);
        clock.advance(ms);
        lifecycle.set(AppLifecycleState::Inactive);
        lifecycle.set(AppLifecycleState::Resumed);
        settle();
    }

    // Types digits on a PIN page's keypad, as a user's clicks would.
    static void typePin(QWidget* page, const QString& digits) {
        ASSERT_NE(page, nullptr);
        for (const QChar d : digits) {
            auto* key = page->findChild<QWidget*>(QStringLiteral("pin_key_") + d);
            ASSERT_NE(key, nullptr) << "no key " << d.toLatin1();
            MouseClicks::click(key);
        }
    }

    int versionChecks() const { return backend.count(QStringLiteral("app_version")); }

    FakeAppLifecycle lifecycle{AppLifecycleState::Resumed};
    FakeBrightness brightness{Brightness::Light};
    FakeLinkOpener links;
    FakeBiometrics biometrics;
    FakeHaptics haptics;
    std::shared_ptr<FakeLink> connectivity = std::make_shared<FakeLink>();
    Seam connectivitySeam{&ConnectivityService::setPlatformForTesting, connectivity};
    Seam fastTimers{&Clock::setTimerScaleForTesting, 0.01, 1.0};
    // The fake backend answers at once; its answers wait at full limits.
    Seam fullLimits{&Clock::setLimitScaleForTesting, 1.0, -1.0};
    Reset connectivityReset{&ConnectivityService::resetForTesting};
    Reset updateReset{&AppUpdate::resetForTesting};
    Reset modesReset{&AppModes::resetForTesting};
    Reset themeReset{&ToviraTheme::resetForTesting};
    Seam audioSeam{&AudioPlayer::setFactoryForTesting, FakeAudioPlayer::factory()};
    Reset eventReset{&NewYearEvent::resetForTesting};
    Reset soundReset{&AppSound::resetForTesting};
    Seam lifecycleSeam{&AppLifecycle::setSourceForTesting, &lifecycle};
    Seam brightnessSeam{&PlatformBrightness::setSourceForTesting, &brightness};
    Seam linksSeam{&LinkOpener::setBackendForTesting, &links};
    Seam biometricsSeam{&Biometrics::setSourceForTesting, &biometrics};
    Seam hapticsSeam{&Haptics::setBackendForTesting, &haptics};
    std::unique_ptr<QWidget> host;
    ToviraEngine* engine = nullptr;
    ToviraView* view = nullptr;
};
