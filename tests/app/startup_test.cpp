// Where a start leads: from the splash to onboarding, the sign-in page, the
// lock page or the shell, with the phone page first where the number is missing.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QApplication>
#include <QDateTime>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstring>

#include "account/app_lock_screen.h"
#include "account/login_screen.h"
#include "account/phone_required_screen.h"
#include "app_fixture.h"
#include "core/app_language.h"
#include "home/main_shell.h"
#include "modes/app_sound.h"
#include "modes/views/mode_overlays.h"
#include "root/app_binding.h"
#include "root/onboarding_screen.h"
#include "root/splash_screen.h"
#include "root/startup_error.h"
#include "theme/tovira_theme.h"
#include "toolkit/animation_preference.h"
#include "toolkit/clock.h"
#include "toolkit/net_module.h"
#include "toolkit/one_shot_timer.h"
#include "toolkit/overlay_layer.h"

namespace {

class StartupTest : public AppTest {
protected:
    // A test that builds the engine itself waits for the splash to move on
    // before it ends, so the start the splash's wait holds is not left
    // suspended.
    static void waitOutTheSplash() {
        EXPECT_TRUE(spinUntil([] { return topAs<SplashScreen>() == nullptr; }));
    }
};

TEST_F(StartupTest, FirstStartShowsOnboardingAndSkipLeadsToSignInThenSecondStartGoesStraightThere) {
    start();
    EXPECT_NE(topAs<SplashScreen>(), nullptr) << "the splash is the home page";
    auto* onboarding = waitForTop<OnboardingScreen>();
    ASSERT_NE(onboarding, nullptr);
    EXPECT_EQ(depth(), 1) << "onboarding takes the splash's place";

    click(onboarding->findChild<QPushButton*>(QStringLiteral("ob_skip")));
    auto* login = waitForTop<LoginScreen>();
    ASSERT_NE(login, nullptr);
    EXPECT_FALSE(login->sessionEnded());
    EXPECT_TRUE(login->errorText().isEmpty());
    EXPECT_EQ(depth(), 1);
    EXPECT_TRUE(Settings::get(Setting::OnboardingDone));

    restart();
    bool sawOnboarding = false;
    spinUntil([&] {
        sawOnboarding |= topAs<OnboardingScreen>() != nullptr;
        return topAs<LoginScreen>() != nullptr;
    });
    EXPECT_NE(topAs<LoginScreen>(), nullptr);
    EXPECT_FALSE(sawOnboarding);
    EXPECT_EQ(depth(), 1);
}

TEST_F(StartupTest, OnboardingLastPageHidesSkipAndGetStartedFinishes) {
    start();
    auto* onboarding = waitForTop<OnboardingScreen>();
    ASSERT_NE(onboarding, nullptr);
    auto* skip = onboarding->findChild<QPushButton*>(QStringLiteral("ob_skip"));
    auto* main = onboarding->findChild<QPushButton*>(QStringLiteral("ob_next"));
    EXPECT_EQ(main->text(), QStringLiteral("Next"));

    click(main);
    settle();
    EXPECT_EQ(onboarding->currentPage(), 1);
    click(main);
    settle();
    EXPECT_EQ(onboarding->currentPage(), 2);
    EXPECT_EQ(main->text(), QStringLiteral("Get started"));
    EXPECT_FALSE(skip->isEnabled());
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(skip->graphicsEffect());
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->opacity(), 0.0);
    EXPECT_TRUE(onboarding->slide(2)->active());
    EXPECT_DOUBLE_EQ(onboarding->slide(2)->circleScale(), 1.0);
    EXPECT_DOUBLE_EQ(onboarding->slide(0)->circleScale(), 0.8);

    click(skip);  // disabled: nothing happens
    settle();
    EXPECT_EQ(topAs<OnboardingScreen>(), onboarding);
    EXPECT_FALSE(Settings::get(Setting::OnboardingDone));

    click(main);
    EXPECT_NE(waitForTop<LoginScreen>(), nullptr);
    EXPECT_TRUE(Settings::get(Setting::OnboardingDone));
}

TEST_F(StartupTest, OnboardingGoesOnFromTheKeyboardTabbingOnlyThroughItsTwoButtons) {
    start();
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    auto* onboarding = waitForTop<OnboardingScreen>();
    ASSERT_NE(onboarding, nullptr);
    auto* main = onboarding->findChild<QPushButton*>(QStringLiteral("ob_next"));
    ASSERT_TRUE(spinUntil([&] { return QApplication::focusWidget() == main; })) << "it opens on Next";
    QStringList stops;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        stops << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(stops, (QStringList{"ob_skip", "ob_next", "ob_skip"})) << "nothing without a ring between";

    main->setFocus(Qt::TabFocusReason);
    QTest::keyClick(main, Qt::Key_Return);
    settle();
    EXPECT_EQ(onboarding->currentPage(), 1) << "Enter presses Next";
    QTest::keyClick(main, Qt::Key_Space);
    settle();
    EXPECT_EQ(onboarding->currentPage(), 2);
    QTest::keyClick(main, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_NE(waitForTop<LoginScreen>(), nullptr) << "and Get started";
}

// Back (Escape) turns a later page back to the one before; on the first
// page, with nothing beneath the introduction, it is refused.
TEST_F(StartupTest, OnboardingBackTurnsToThePageBeforeAndIsRefusedOnTheFirst) {
    start();
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    auto* onboarding = waitForTop<OnboardingScreen>();
    ASSERT_NE(onboarding, nullptr);
    auto* main = onboarding->findChild<QPushButton*>(QStringLiteral("ob_next"));
    ASSERT_TRUE(spinUntil([&] { return QApplication::focusWidget() == main; }));
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    ASSERT_EQ(onboarding->currentPage(), 2);
    for (const int before : {1, 0, 0}) {
        SCOPED_TRACE(before);
        key(Qt::Key_Escape);
        ASSERT_TRUE(spinUntil([&] { return onboarding->currentPage() == before; }));
        settle();
        EXPECT_EQ(topAs<OnboardingScreen>(), onboarding);
        EXPECT_EQ(depth(), 1);
        EXPECT_EQ(main->text(), QStringLiteral("Next"));
    }
    EXPECT_TRUE(onboarding->findChild<QPushButton*>(QStringLiteral("ob_skip"))->isEnabled());
    EXPECT_FALSE(Settings::get(Setting::OnboardingDone));
}

TEST_F(StartupTest, SignedInWithPinOpensTheLockWhoseUnlockOpensTheShell) {
    signIn();
    setPin();
    start();
    auto* lock = waitForTop<AppLockScreen>();
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(AppLockScreen::isShowing());
    EXPECT_EQ(depth(), 1);
    EXPECT_EQ(app()->findChild<MainShell*>(), nullptr) << "the shell is built only once unlocked";

    EXPECT_FALSE(lock->willPop()) << "the back action never closes the lock";
    typePin(lock, QStringLiteral("9999"));
    spinUntil([&] { return !lock->errorText().isEmpty(); });
    EXPECT_EQ(lock->errorText(), QStringLiteral("Incorrect PIN. Try again."));
    EXPECT_EQ(topAs<AppLockScreen>(), lock);

    typePin(lock, QStringLiteral("1234"));
    EXPECT_NE(waitForTop<MainShell>(), nullptr);
    EXPECT_EQ(depth(), 1);
    EXPECT_FALSE(AppLockScreen::isShowing());
}

TEST_F(StartupTest, SignedInWithoutPinOpensTheShell) {
    signIn();
    start();
    EXPECT_NE(waitForTop<MainShell>(), nullptr);
    EXPECT_EQ(depth(), 1);
    EXPECT_EQ(backend.count(QStringLiteral("profile")), 1);
}

TEST_F(StartupTest, TheShellRunsTheHourlyTuneAndTellsTheSoundServiceWhenTheAppIsInFront) {
    signIn();
    ASSERT_TRUE(waitFor(Settings::set(Settings::named(QStringLiteral("sound")), QStringLiteral("on"))).ok());
    start();
    ASSERT_NE(waitForTop<MainShell>(), nullptr);
    ASSERT_TRUE(spinUntil([] { return FakeAudioPlayer::last() && !FakeAudioPlayer::last()->plays.empty(); }))
        << "the shell's start runs the hourly check, which plays";
    lifecycle.set(AppLifecycleState::Inactive);
    EXPECT_FALSE(AppSound::inForeground());
    lifecycle.set(AppLifecycleState::Resumed);
    EXPECT_TRUE(AppSound::inForeground());
}

TEST_F(StartupTest, AccountWithoutPhoneMeetsThePhonePageFirst) {
    for (const bool withPin : {false, true}) {
        SCOPED_TRACE(withPin ? "with a PIN" : "without a PIN");
        signIn(QStringLiteral("  "));
        if (withPin) setPin();
        start();
        auto* phone = waitForTop<PhoneRequiredScreen>();
        ASSERT_NE(phone, nullptr);
        EXPECT_EQ(nav()->currentKind(), RouteKind::FullscreenDialog);
        EXPECT_NE(qobject_cast<SplashScreen*>(nav()->routes().front().widget), nullptr)
            << "over the splash, which waits";
        // The splash's own wait (450 ms, started before this one) is over; it
        // still waits for the page.
        waitFor(Clock::sleep(2 * 450));
        settle();
        EXPECT_EQ(topAs<PhoneRequiredScreen>(), phone);

        ASSERT_TRUE(nav()->pop());
        if (withPin) EXPECT_NE(waitForTop<AppLockScreen>(), nullptr);
        else EXPECT_NE(waitForTop<MainShell>(), nullptr);
        EXPECT_EQ(depth(), 1);
        ASSERT_TRUE(waitFor(Session::logout()).ok());
        stop();
        closeStores();
    }
}

TEST_F(StartupTest, AStoredTokenTheBackendRefusesEndsInTheSessionEndedSignIn) {
    signIn();
    backend.on(QStringLiteral("profile"), fake::Reply::json({{"success", false}, {"message", "expired"}}, 401));
    start();
    auto* login = waitForTop<LoginScreen>();
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->sessionEnded());
    EXPECT_EQ(depth(), 1);
    EXPECT_FALSE(Session::isLoggedIn());
    // Past the splash's own 450 ms wait, which began before this one.
    waitFor(Clock::sleep(2 * 450));
    settle();
    EXPECT_EQ(topAs<LoginScreen>(), login) << "the splash, gone meanwhile, opens nothing after it";
}

TEST_F(StartupTest, WithoutANetworkTheStartCompletesAndTheBannerShows) {
    connectivity->up = false;
    backend.on(QStringLiteral("app_version"), fake::Reply::drop());
    start();
    EXPECT_NE(waitForTop<OnboardingScreen>(), nullptr);
    ASSERT_TRUE(spinUntil([&] { return app()->offlineBanner()->shownFraction() == 1.0; }));
    EXPECT_TRUE(app()->offlineBanner()->bar()->isVisible());
    EXPECT_EQ(app()->updateRequiredScreen(), nullptr);
}

TEST_F(StartupTest, AFailedProfileRequestDoesNotHoldTheStartUp) {
    signIn();
    backend.on(QStringLiteral("profile"), fake::Reply::drop());
    start();
    EXPECT_NE(waitForTop<MainShell>(), nullptr);
}

TEST_F(StartupTest, EngineIsReadyForTheFirstFrameOnceTheRootIsThere) {
    host = std::make_unique<QWidget>();
    ToviraEngineProject project{};
    project.struct_size = int(sizeof project);
    project.app_module_path = TOVIRA_APP_MODULE;
    engine = tovira_engine_create(&project);
    ASSERT_NE(engine, nullptr);
    view = tovira_view_create(engine, 440, 700);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(tovira_view_create(engine, 440, 700), nullptr) << "one view per engine";
    struct Seen {
        int frames = 0;
        bool rootThere = false;
        QRect rootGeometry;
        bool splashOnTop = false;
    } seen;
    tovira_view_set_next_frame_callback(
        view,
        [](void* user) {
            auto* s = static_cast<Seen*>(user);
            ++s->frames;
            s->rootThere = qobject_cast<ToviraApp*>(AppBinding::root()) != nullptr;
            if (s->rootThere) s->rootGeometry = AppBinding::root()->geometry();
            s->splashOnTop = topAs<SplashScreen>() != nullptr;
        },
        &seen);
    ASSERT_TRUE(spinUntil([&] { return seen.frames > 0; }));
    EXPECT_TRUE(seen.rootThere);
    EXPECT_EQ(seen.rootGeometry, QRect(0, 0, 440, 700)) << "the root fills the view";
    EXPECT_TRUE(seen.splashOnTop) << "what the first frame is to show is in place";
    // A redraw asks for a frame only for a callback still set; a call queued
    // after it runs once that frame would have been drawn.
    tovira_view_force_redraw(view);
    bool queuedRan = false;
    QTimer::singleShot(0, [&queuedRan] { queuedRan = true; });
    ASSERT_TRUE(spinUntil([&] { return queuedRan; }));
    EXPECT_EQ(seen.frames, 1) << "a next-frame callback runs once";
    EXPECT_EQ(tovira_engine_exit_code(engine), 0);
    waitOutTheSplash();
}

// The runner's way: the engine's view in a host that shows on the first frame.
class FirstFrameTest : public StartupTest {
protected:
    void startHidden() {
        QApplication::setWindowIcon(QIcon());
        host = std::make_unique<QWidget>();
        host->resize(440, 700);
        ToviraEngineProject project{};
        project.struct_size = int(sizeof project);
        project.app_module_path = TOVIRA_APP_MODULE;
        engine = tovira_engine_create(&project);
        ASSERT_NE(engine, nullptr);
        view = tovira_view_create(engine, 440, 700);
        ASSERT_NE(view, nullptr);
        auto* content = static_cast<QWidget*>(tovira_view_widget(view));
        content->setParent(host.get());
        content->setGeometry(host->rect());
        ASSERT_TRUE(spinUntil([] { return AppBinding::root() != nullptr; }));
    }
    // Runs what was queued so far, and the requests it sent.
    void drain() {
        bool ran = false;
        QTimer::singleShot(0, [&ran] { ran = true; });
        ASSERT_TRUE(spinUntil([&] { return ran; }));
        answered();
    }
    bool started() const { return versionChecks() > 0 || backend.ratesRequests() > 0; }
    // What the window's first paint found, and what the window showed once
    // that paint was out, beside the splash's page then.
    struct FirstPaint : QObject {
        QWidget* window = nullptr;
        bool seen = false, splashOnTop = false, artHeld = false;
        QRect splashGeometry;
        QImage shown, page;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Paint && !seen && o->isWidgetType() &&
                static_cast<QWidget*>(o)->window() == window && window->isVisible()) {
                seen = true;
                artHeld = ModeOverlay::artHeld();
                auto* splash = topAs<SplashScreen>();
                splashOnTop = splash != nullptr;
                if (!splash) return false;
                splashGeometry = QRect(splash->mapTo(window, QPoint(0, 0)), splash->size());
                QTimer::singleShot(0, this, [this, splash = QPointer<SplashScreen>(splash)] {
                    shown = window->screen()->grabWindow(window->winId()).toImage();
                    if (splash && topAs<SplashScreen>() == splash) page = splash->grab().toImage();
                });
            }
            return false;
        }
    };
    // Shows the host from the next-frame callback, as the runner does, and
    // waits for its first paint and what it showed.
    void showOnTheCallback(FirstPaint& first) {
        first.window = host.get();
        qApp->installEventFilter(&first);
        tovira_view_set_next_frame_callback(
            view, [](void* user) { static_cast<QWidget*>(user)->show(); }, host.get());
        ASSERT_TRUE(spinUntil([&] { return first.seen && (!first.splashOnTop || !first.shown.isNull()); }));
        qApp->removeEventFilter(&first);
    }
    Seam manualTimers{&OneShotTimer::setManualForTesting, true, false};
};

TEST_F(FirstFrameTest, TheNetworkServicesAndTheWindowIconWaitForTheFirstFrameOnScreen) {
    ASSERT_NO_FATAL_FAILURE(startHidden());
    bool framed = false;
    tovira_view_set_next_frame_callback(
        view, [](void* user) { *static_cast<bool*>(user) = true; }, &framed);
    ASSERT_TRUE(spinUntil([&] { return framed; }));
    ASSERT_NO_FATAL_FAILURE(drain());
    EXPECT_FALSE(started()) << "a view ready for its frame in a hidden host is not on screen";
    host->grab();
    ASSERT_NO_FATAL_FAILURE(drain());
    EXPECT_FALSE(started()) << "nor is a render into an image";
    EXPECT_TRUE(QApplication::windowIcon().isNull());

    host->show();
    ASSERT_TRUE(spinUntil([&] { return versionChecks() == 1 && backend.ratesRequests() == 1; }));
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    EXPECT_GE(QApplication::windowIcon().availableSizes().size(), 2);
    ASSERT_NO_FATAL_FAILURE(drain());
    EXPECT_EQ(versionChecks(), 1) << "once";
    waitOutTheSplash();
}

// Signed in, the home's first requests are asked for before the window
// shows; Qt Network is not even opened until the first frame is on screen,
// and they go right after it.
TEST_F(FirstFrameTest, SignedInTheNetworkWaitsForTheFirstFrameOnScreenAndRequestsGoRightAfter) {
    ASSERT_NO_FATAL_FAILURE(signIn());
    backend.clearRequests();
    ASSERT_NO_FATAL_FAILURE(startHidden());
    bool framed = false;
    tovira_view_set_next_frame_callback(
        view, [](void* user) { *static_cast<bool*>(user) = true; }, &framed);
    ASSERT_TRUE(spinUntil([&] { return framed; }));
    // Not drain(): a request asked for meanwhile stays open until the release.
    bool ran = false;
    QTimer::singleShot(0, [&ran] { ran = true; });
    ASSERT_TRUE(spinUntil([&] { return ran; }));
    EXPECT_TRUE(NetModules::held());
    EXPECT_TRUE(backend.requests().isEmpty());

    host->show();
    ASSERT_TRUE(spinUntil([] { return !NetModules::held(); }));
    ASSERT_TRUE(spinUntil([&] { return versionChecks() == 1 && backend.ratesRequests() == 1; }));
    waitOutTheSplash();
}

// A host that shows its window from the callback, as the runner's does: the
// window's first paint is the laid-out splash, and what reaches the screen
// is the splash's page, never an empty window.
TEST_F(FirstFrameTest, AWindowShownOnTheCallbackPaintsTheSplashFirst) {
    // The splash's own wait at full length: the splash is still up when the
    // first frame has gone out.
    Seam fullTimers{&Clock::setTimerScaleForTesting, 1.0, 0.01};
    ASSERT_NO_FATAL_FAILURE(startHidden());
    FirstPaint first;
    ASSERT_NO_FATAL_FAILURE(showOnTheCallback(first));
    EXPECT_TRUE(first.splashOnTop);
    EXPECT_EQ(first.splashGeometry, host->rect()) << "laid out over the whole window";

    const QImage& shown = first.shown;
    const QImage& page = first.page;
    ASSERT_FALSE(page.isNull()) << "the splash stayed until its frame was out";
    ASSERT_EQ(shown.size(), page.size());
    // The corners lie outside the splash's column, where only its page's
    // gradient is drawn; an empty or unlaid window differs there.
    const QPoint corners[] = {
        {1, 1}, {page.width() - 2, 1}, {1, page.height() - 2}, {page.width() - 2, page.height() - 2}};
    for (const QPoint& at : corners) {
        SCOPED_TRACE(testing::Message() << at.x() << "," << at.y());
        EXPECT_EQ(QColor(shown.pixel(at)), QColor(page.pixel(at)));
        EXPECT_EQ(qAlpha(shown.pixel(at)), 255);
    }
    EXPECT_NE(shown.pixel(1, 1), shown.pixel(page.width() - 2, page.height() - 2)) << "a gradient, not a blank";
    waitOutTheSplash();
}

// In December the snow is on, but not on the first frame: the window shows
// the splash's page alone, pixel for pixel, and the snow joins after it.
TEST_F(FirstFrameTest, AModesDecorationJoinsAfterTheFirstFrame) {
    clock.setWall(QDateTime(QDate(2026, 12, 20), QTime(12, 0)).toMSecsSinceEpoch());
    Seam fullTimers{&Clock::setTimerScaleForTesting, 1.0, 0.01};
    ASSERT_NO_FATAL_FAILURE(startHidden());
    ASSERT_NE(app(), nullptr);
    ModeOverlay* snow = app()->overlay(3);
    ASSERT_NE(snow, nullptr);
    ASSERT_TRUE(snow->modeOn()) << "the New Year mode is on in December";
    FirstPaint first;
    ASSERT_NO_FATAL_FAILURE(showOnTheCallback(first));
    ASSERT_TRUE(first.splashOnTop);
    EXPECT_TRUE(first.artHeld);
    ASSERT_EQ(first.shown.size(), first.page.size());
    EXPECT_EQ(first.shown.convertToFormat(QImage::Format_RGB32), first.page.convertToFormat(QImage::Format_RGB32))
        << "no flake on the first frame";

    ASSERT_TRUE(spinUntil([] { return !ModeOverlay::artHeld(); }));
    // The splash's column may have begun to rise by then; away from it, only
    // the snow can differ from the page.
    QImage later;
    ASSERT_TRUE(spinUntil([&] {
        later = host->screen()->grabWindow(host->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage page = first.page.convertToFormat(QImage::Format_RGB32);
        if (later.size() != page.size()) return false;
        for (int y = 0; y < 120; ++y)
            if (std::memcmp(later.constScanLine(y), page.constScanLine(y), size_t(page.bytesPerLine())) != 0)
                return true;
        return false;
    })) << "the snow falls once the first frame is out";
    waitOutTheSplash();
}

// The first frame on screen is the splash's page alone, the entrance at its
// start: the column's texts, and with them the app's faces and the font
// set-up, wait for it. Without animations the column is on that frame.
TEST_F(FirstFrameTest, TheSplashsFirstFrameWaitsForNoTextUnlessItShowsTheColumn) {
    struct Case {
        bool animations;
        bool columnOnTheFirstFrame;
    };
    for (const Case& c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.animations ? "animations" : "no animations");
        Seam animations{&AnimationPreference::setDisabledForTesting, !c.animations, true};
        Seam fullTimers{&Clock::setTimerScaleForTesting, 1.0, 0.01};
        ASSERT_NO_FATAL_FAILURE(startHidden());
        struct FirstPaint : QObject {
            QWidget* window = nullptr;
            bool seen = false;
            bool splashOnTop = false, begun = false, columnShown = false, fontsHeld = false;
            bool beneathHeld = false, named = false;
            bool eventFilter(QObject* o, QEvent* e) override {
                if (e->type() == QEvent::Paint && !seen && o->isWidgetType() &&
                    static_cast<QWidget*>(o)->window() == window && window->isVisible()) {
                    seen = true;
                    auto* splash = topAs<SplashScreen>();
                    splashOnTop = splash != nullptr;
                    if (!splash) return false;
                    begun = splash->entranceBegun();
                    columnShown = splash->column()->isVisible();
                    fontsHeld = ToviraTheme::fontsHeld();
                    beneathHeld = OverlayLayer::beneathHeld();
                    const auto* name = splash->column()->findChild<QLabel*>(QStringLiteral("splash_name"));
                    named = name && !name->text().isEmpty();
                }
                return false;
            }
        } first;
        first.window = host.get();
        qApp->installEventFilter(&first);
        tovira_view_set_next_frame_callback(
            view, [](void* user) { static_cast<QWidget*>(user)->show(); }, host.get());
        ASSERT_TRUE(spinUntil([&] { return first.seen; }));
        qApp->removeEventFilter(&first);
        ASSERT_TRUE(first.splashOnTop);
        EXPECT_EQ(first.begun, c.columnOnTheFirstFrame);
        EXPECT_EQ(first.columnShown, c.columnOnTheFirstFrame);
        EXPECT_EQ(first.fontsHeld, !c.columnOnTheFirstFrame);
        // Nor does the first frame read the language's table for texts it
        // does not show, or copy the window beneath an overlay.
        EXPECT_EQ(first.named, c.columnOnTheFirstFrame);
        EXPECT_TRUE(first.beneathHeld);

        // Once that frame is out the entrance runs, its texts in the app's faces.
        auto* splash = topAs<SplashScreen>();
        ASSERT_NE(splash, nullptr);
        ASSERT_TRUE(spinUntil([&] { return splash->entranceBegun(); }));
        EXPECT_FALSE(ToviraTheme::fontsHeld());
        EXPECT_TRUE(QFontDatabase::families().contains(QLatin1String(ToviraTheme::kFontFamily)));
        const auto* name = splash->column()->findChild<QLabel*>(QStringLiteral("splash_name"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(QFontInfo(name->font()).family(), QLatin1String(ToviraTheme::kFontFamily));
        EXPECT_GT(splash->column()->height(), 0) << "laid out for its picture";
        EXPECT_EQ(name->text(), AppLanguage::translate(Tk::app_name));
        ASSERT_TRUE(spinUntil([] { return !OverlayLayer::beneathHeld(); }));
        waitOutTheSplash();
        stop();
    }
}

TEST_F(FirstFrameTest, WithoutAFrameTheyStartAfterASecondAndNotAtAllOnceTheRootWent) {
    ASSERT_NO_FATAL_FAILURE(startHidden());
    clock.advance(999);
    OneShotTimer::fireDueForTesting();
    ASSERT_NO_FATAL_FAILURE(drain());
    EXPECT_FALSE(started());
    clock.advance(1);
    OneShotTimer::fireDueForTesting();
    ASSERT_TRUE(spinUntil([&] { return versionChecks() == 1; }));
    stop();

    backend.clearRequests();
    ASSERT_NO_FATAL_FAILURE(startHidden());
    // The splash has moved on (no wait of its own left pending), and the
    // second has not gone by.
    ASSERT_NE(waitForTop<OnboardingScreen>(), nullptr);
    stop();
    clock.advance(1000);
    EXPECT_EQ(OneShotTimer::fireDueForTesting(), 0);
    ASSERT_NO_FATAL_FAILURE(drain());
    EXPECT_EQ(versionChecks(), 0);
}

TEST_F(StartupTest, EngineRefusesARecordWithoutAnEntryPoint) {
    ToviraEngineProject project{};
    project.struct_size = int(sizeof project);
    EXPECT_EQ(tovira_engine_create(&project), nullptr) << "no module named";
    project.app_module_path = "/nonexistent/app.so";
    EXPECT_EQ(tovira_engine_create(&project), nullptr);
    project.app_module_path = "libc.so.6";
    EXPECT_EQ(tovira_engine_create(&project), nullptr) << "a module without the entry point";
    EXPECT_EQ(tovira_engine_create(nullptr), nullptr);
}

// A box that will not open ends the start with a page that names why, and
// the process is to exit with 1.
TEST_F(StartupTest, ABoxThatCannotOpenStopsTheStartWithAMessage) {
    struct Case {
        const char* name;
        std::function<void(const QString& folder)> spoil;
        const char* expected;
    };
    int heldLock = -1;
    const std::vector<Case> cases = {
        {"another copy holds the session lock",
         [&](const QString& folder) {
             const QByteArray path = QFile::encodeName(folder + QStringLiteral("/tovira_session_box.lock"));
             heldLock = ::open(path.constData(), O_WRONLY | O_CREAT, 0600);
             ASSERT_GE(heldLock, 0);
             ASSERT_EQ(::flock(heldLock, LOCK_EX | LOCK_NB), 0);
         },
         "already running"},
        {"the coins box file is a folder",
         [](const QString& folder) {
             ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/tovira_coins_box.tvbox")));
         },
         "tovira_coins_box"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        waitFor(BoxStore::closeAllForTesting());
        Session::resetForTesting();
        PinStore::resetForTesting();
        BoxStore::setFolder(folder.path());
        c.spoil(folder.path());
        start();
        auto* error = qobject_cast<StartupErrorView*>(AppBinding::root());
        ASSERT_NE(error, nullptr);
        EXPECT_TRUE(error->message().contains(QLatin1String(c.expected))) << error->message().toStdString();
        EXPECT_EQ(tovira_engine_exit_code(engine), 1);
        EXPECT_EQ(nav(), nullptr) << "nothing of the app starts";
        stop();
        if (heldLock >= 0) ::close(heldLock);
        heldLock = -1;
    }
}

}  // namespace
