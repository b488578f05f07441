#include <QApplication>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <optional>
#include <vector>

#include "toolkit/app_lifecycle.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/platform_brightness.h"
#include "toolkit/seeded_random.h"
#include "toolkit_fixture.h"

// ---- SplitMix64 ------------------------------------------------------------

TEST(SplitMix64Test, MatchesThePublishedSequences) {
    SplitMix64 zero(0);
    EXPECT_EQ(zero.nextU64(), 0xE220A8397B1DCDAFull);
    EXPECT_EQ(zero.nextU64(), 0x6E789E6AA1B965F4ull);
    EXPECT_EQ(zero.nextU64(), 0x06C45D188009454Full);

    SplitMix64 g(1234567);
    for (std::uint64_t want : {6457827717110365317ull, 3203168211198807973ull, 9817491932198370423ull,
                               4593380528125082431ull, 16408922859458223821ull})
        EXPECT_EQ(g.nextU64(), want);
}

TEST(SplitMix64Test, NegativeSeedsAreTwosComplement) {
    SplitMix64 neg(-1);
    EXPECT_EQ(neg.nextU64(), 0xE4D971771B652C20ull);
}

TEST(SplitMix64Test, DoublesStayInTheUnitIntervalAndFollowTheBits) {
    SplitMix64 a(7), b(7);
    const std::uint64_t bits = b.nextU64();
    EXPECT_DOUBLE_EQ(a.nextDouble(), double(bits >> 11) / 9007199254740992.0);
    for (int i = 0; i < 10000; ++i) {
        const double d = a.nextDouble();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
    }
}

TEST(SplitMix64Test, IntegerDrawsStayBelowTheBound) {
    SplitMix64 g(42);
    EXPECT_EQ(g.nextInt(0), 0);
    EXPECT_EQ(g.nextInt(-5), 0);
    EXPECT_EQ(g.nextInt(1), 0);
    std::vector<int> seen(5, 0);
    for (int i = 0; i < 5000; ++i) {
        const int v = g.nextInt(5);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 5);
        ++seen[size_t(v)];
    }
    for (int n : seen) EXPECT_GT(n, 800);  // every value turns up, roughly evenly
}

// ---- Lifecycle -------------------------------------------------------------

class LifecycleTest : public ToolkitTest {
protected:
    std::vector<AppLifecycleState> heard;
    QObject context;
    void listen() {
        AppLifecycle::notifier().listen([this] { heard.push_back(AppLifecycle::notifier().value()); }, &context);
    }
};

TEST_F(LifecycleTest, MinimisingAndRestoringTheWindowGivesHiddenThenResumed) {
    QWidget window;
    window.resize(200, 200);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_EQ(AppLifecycle::state(), AppLifecycleState::Resumed);
    listen();
    FrameTicker::subscribe(&window, [](qint64) {});
    EXPECT_TRUE(FrameTicker::isRunning());

    window.showMinimized();
    QCoreApplication::processEvents();
    EXPECT_EQ(AppLifecycle::state(), AppLifecycleState::Hidden);
    EXPECT_TRUE(AppLifecycle::isInBackground());
    EXPECT_FALSE(FrameTicker::isRunning());

    window.showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(AppLifecycle::state(), AppLifecycleState::Resumed);
    EXPECT_TRUE(FrameTicker::isRunning());
    EXPECT_EQ(heard, (std::vector{AppLifecycleState::Hidden, AppLifecycleState::Resumed}));
}

TEST_F(LifecycleTest, HiddenOnlyWhenEveryWindowIsAway) {
    QWidget a, b;
    a.show();
    b.show();
    QCoreApplication::processEvents();
    listen();

    a.showMinimized();
    QCoreApplication::processEvents();
    EXPECT_FALSE(AppLifecycle::isInBackground());
    b.hide();
    QCoreApplication::processEvents();
    EXPECT_EQ(AppLifecycle::state(), AppLifecycleState::Hidden);
    b.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(AppLifecycle::isInBackground());
}

TEST_F(LifecycleTest, AFakeSourceDrivesTheNotifier) {
    FakeAppLifecycle fake;
    Seam source{&AppLifecycle::setSourceForTesting, &fake};
    listen();
    fake.set(AppLifecycleState::Paused);
    fake.set(AppLifecycleState::Paused);
    fake.set(AppLifecycleState::Resumed);
    EXPECT_EQ(heard, (std::vector{AppLifecycleState::Paused, AppLifecycleState::Resumed}));
}

// ---- Frame ticker and animations ------------------------------------------

TEST_F(ToolkitTest, TickerRunsOnlyWithSubscribersAndWhileTheAppIsShown) {
    FakeAppLifecycle life;
    Seam source{&AppLifecycle::setSourceForTesting, &life};
    EXPECT_FALSE(FrameTicker::isRunning());

    auto* owner = new QObject;
    int frames = 0;
    FrameTicker::subscribe(owner, [&](qint64) { ++frames; });
    EXPECT_TRUE(FrameTicker::isRunning());

    life.set(AppLifecycleState::Hidden);
    EXPECT_FALSE(FrameTicker::isRunning());
    life.set(AppLifecycleState::Inactive);  // shown but unfocused still animates
    EXPECT_TRUE(FrameTicker::isRunning());

    FrameTicker::tickForTesting();
    EXPECT_EQ(frames, 1);
    delete owner;
    FrameTicker::tickForTesting();
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(FrameTicker::subscriberCount(), 0);
    EXPECT_FALSE(FrameTicker::isRunning());
}

TEST_F(ToolkitTest, ASubscriberMayLeaveAndAnotherJoinDuringAFrame) {
    QObject owner;
    int a = 0, b = 0, joined = 0;
    int idA = 0;
    idA = FrameTicker::subscribe(&owner, [&](qint64) {
        ++a;
        FrameTicker::unsubscribe(idA);
        FrameTicker::subscribe(&owner, [&](qint64) { ++joined; });
    });
    FrameTicker::subscribe(&owner, [&](qint64) { ++b; });
    FrameTicker::tickForTesting();
    FrameTicker::tickForTesting();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(joined, 1);
}

TEST_F(ToolkitTest, AnimationFollowsTheClockAndJumpsWhenAnimationsAreOff) {
    Seam animations{&AnimationPreference::setDisabledForTesting, false};
    Animation anim(100, nullptr, QEasingCurve(QEasingCurve::Linear));
    QSignalSpy finished(&anim, &Animation::finished);
    anim.forward();
    EXPECT_TRUE(anim.isRunning());
    clock.advance(50);
    FrameTicker::tickForTesting();
    EXPECT_NEAR(anim.value(), 0.5, 1e-9);
    // Reversing from halfway takes half the duration.
    anim.reverse();
    clock.advance(25);
    FrameTicker::tickForTesting();
    EXPECT_NEAR(anim.value(), 0.25, 1e-9);
    clock.advance(30);
    FrameTicker::tickForTesting();
    EXPECT_EQ(anim.value(), 0.0);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(anim.isRunning());

    Seam animations2{&AnimationPreference::setDisabledForTesting, true};
    anim.forward();
    EXPECT_EQ(anim.value(), 1.0);
    EXPECT_EQ(finished.count(), 2);
    EXPECT_FALSE(anim.isRunning());
}

// ---- Brightness ------------------------------------------------------------

TEST_F(ToolkitTest, BrightnessNotifierFollowsTheInstalledSource) {
    FakeBrightness fake(Brightness::Light);
    std::optional<Seam> source;
    source.emplace(&PlatformBrightness::setSourceForTesting, &fake);
    QObject ctx;
    int changes = 0;
    PlatformBrightness::notifier().listen([&] { ++changes; }, &ctx);
    fake.set(Brightness::Dark);
    EXPECT_TRUE(PlatformBrightness::isDark());
    EXPECT_EQ(PlatformBrightness::notifier().value(), Brightness::Dark);
    fake.set(Brightness::Dark);
    EXPECT_EQ(changes, 1);

    FakeBrightness other(Brightness::Light);
    source.reset();
    source.emplace(&PlatformBrightness::setSourceForTesting, &other);
    EXPECT_EQ(PlatformBrightness::notifier().value(), Brightness::Light);
    fake.set(Brightness::Light);  // the old source is no longer heard
    fake.set(Brightness::Dark);
    EXPECT_EQ(PlatformBrightness::current(), Brightness::Light);
}

TEST_F(ToolkitTest, WithoutAPortalAnswerBrightnessComesFromThePlatformPalette) {
    const QPalette original = QApplication::palette();
    QPalette dark = original;
    dark.setColor(QPalette::Window, QColor(0x1E, 0x1E, 0x24));
    QApplication::setPalette(dark);
    EXPECT_EQ(PlatformBrightness::current(), Brightness::Dark);

    // The app's own palette, installed later by the theme, must not feed back.
    QPalette light = original;
    light.setColor(QPalette::Window, QColor(0xF5, 0xF4, 0xFA));
    QApplication::setPalette(light);
    EXPECT_EQ(PlatformBrightness::current(), Brightness::Dark);
    QApplication::setPalette(original);
}
