// The New Year watcher and the countdown: when they look, when the countdown
// opens, what it plays and when, and the app lock.
#include <QGraphicsOpacityEffect>
#include <QStackedWidget>
#include <QTest>

#include "account/app_lock_screen.h"
#include "modes/views/new_year_countdown.h"
#include "modes/views/new_year_lucky_gift.h"
#include "modes/views/new_year_watchers.h"
#include "new_year_fixture.h"
#include "support/mouse_clicks.h"

using namespace std::chrono;

namespace {

struct Interval {
    qint64 leftMs;
    qint64 tickMs;
    qint64 refreshMs;
    bool opens;
};

}  // namespace

TEST(NewYearWatcherRules, LooksRefreshesAndOpensByTheTimeLeft) {
    const Interval cases[] = {
        {12 * kMinute, 20'000, 600'000, false}, {300'000, 20'000, 600'000, false}, {299'999, 250, 600'000, false},
        {180'000, 250, 600'000, false},         {179'999, 250, 120'000, false},    {30'001, 250, 120'000, false},
        {30'000, 250, 120'000, true},           {0, 250, 120'000, true},           {-500, 20'000, 600'000, true},
        {-999, 20'000, 600'000, true},          {-1000, 20'000, 600'000, false},   {-5000, 20'000, 600'000, false},
    };
    for (const Interval& c : cases) {
        const milliseconds left(c.leftMs);
        EXPECT_EQ(NewYearWatcher::tickAfterMs(left), c.tickMs) << c.leftMs;
        EXPECT_EQ(NewYearWatcher::refreshEveryMs(left), c.refreshMs) << c.leftMs;
        EXPECT_EQ(NewYearWatcher::opensAt(left), c.opens) << c.leftMs;
    }
}

TEST(NewYearCountdownRules, TheSecondShownIsTheTimeLeftRoundedUp) {
    const std::pair<qint64, int> cases[] = {{30'000, 30}, {29'001, 30}, {29'000, 29}, {10'200, 11},
                                            {10'000, 10}, {9'999, 10},  {1, 1},       {45'000, 30}};
    for (const auto& [ms, second] : cases)
        EXPECT_EQ(NewYearCountdownModel::secondFor(milliseconds(ms)), second) << ms;
    EXPECT_DOUBLE_EQ(NewYearCountdownModel::fractionFor(milliseconds(15'000)), 0.5);
    EXPECT_DOUBLE_EQ(NewYearCountdownModel::fractionFor(milliseconds(-10)), 0.0);
    EXPECT_DOUBLE_EQ(NewYearCountdownModel::fractionFor(milliseconds(40'000)), 1.0);
}

class CountdownTest : public NewYearTest {
protected:
    NewYearCountdownScreen* countdown() const {
        return qobject_cast<NewYearCountdownScreen*>(nav->currentWidget());
    }
    NewYearCountdownScreen* openCountdown() {
        auto* screen = new NewYearCountdownScreen;
        nav->push(screen);
        settle();
        return screen;
    }
    Reset watcherReset{&NewYearWatcher::resetForTesting};
};

// Far from the moment the watcher looks every 20 s and asks the server every
// 600 s; near it every 250 ms, and the countdown opens once, at 30 s.
TEST_F(CountdownTest, TheWatcherOpensTheCountdownOnceThirtySecondsBefore) {
    clock.setWall(moment() - 15 * kMinute);
    openRoot();
    auto* watcher = new NewYearWatcher(nav->currentWidget());
    answered();
    EXPECT_EQ(statusAsks(), 1);
    advanceTo(5 * kMinute, 1000);
    answered();
    EXPECT_EQ(statusAsks(), 1);
    advanceTo(4 * kMinute, 1000);
    answered();
    // Fifteen minutes before: one ask at the start, the next after 600 s.
    EXPECT_EQ(statusAsks(), 2);
    advanceTo(30'250, 250);
    EXPECT_EQ(countdown(), nullptr);
    advance(250, 250);
    ASSERT_NE(countdown(), nullptr);
    EXPECT_EQ(countdown()->model()->second(), 30);
    EXPECT_TRUE(NewYearWatcher::countdownShown());

    // Closed before the moment: no second countdown from this watcher or a new one.
    QTest::keyClick(countdown(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(countdown(), nullptr);
    delete watcher;
    new NewYearWatcher(nav->currentWidget());
    advanceTo(-500, 250);
    EXPECT_EQ(countdown(), nullptr);
    EXPECT_EQ(nav->depth(), 1);
}

// The countdown fades in place over 450 ms at an even pace, the home page
// showing through; once in, the page beneath is hidden and its still picture,
// taken at the push, lies under the 97 % backdrop.
TEST_F(CountdownTest, TheCountdownFadesInOverAStillPictureOfTheApp) {
    Seam animationsOn{&AnimationPreference::setDisabledForTesting, false, true};
    clock.setWall(moment() - 30'250);
    openRoot();
    QWidget* home = nav->currentWidget();
    new NewYearWatcher(home);
    settle();
    const QImage homeShot = nav->grab().toImage();
    advance(250, 250);
    NewYearCountdownScreen* screen = countdown();
    ASSERT_NE(screen, nullptr);
    QWidget* frame = screen;  // the route's own layer in the navigator
    while (frame->parentWidget() != nav.get()) frame = frame->parentWidget();
    const auto opacity = [&] {
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(frame->graphicsEffect());
        return effect ? effect->opacity() : 1.0;
    };
    EXPECT_NEAR(opacity(), 0.0, 0.01);
    qint64 done = 0;
    for (const auto& [ms, want] : {std::pair<qint64, double>{90, 0.2}, {225, 0.5}, {405, 0.9}}) {
        clock.advance(ms - std::exchange(done, ms));
        FrameTicker::tickForTesting();
        EXPECT_NEAR(opacity(), want, 0.01) << ms;
        EXPECT_EQ(frame->geometry(), nav->rect()) << ms;  // in place, no rise
        EXPECT_TRUE(home->isVisible()) << ms;
    }
    clock.advance(45);
    FrameTicker::tickForTesting();
    settle();
    EXPECT_EQ(frame->graphicsEffect(), nullptr);
    EXPECT_FALSE(home->isVisible());

    // A corner clear of the content: the backdrop's colour over the home
    // page's pixel at 3 %.
    const QImage shown = screen->grab().toImage();
    const QPoint at(4, shown.height() - 4);
    const QColor top(0xFF0F1B4D), bottom(0xFF4C1D95), under = homeShot.pixelColor(at);
    const double f = double(at.y()) / (shown.height() - 1);
    const auto channel = [&](int t, int b, int u) { return 0.97 * (t + (b - t) * f) + 0.03 * u; };
    const QColor got = shown.pixelColor(at);
    EXPECT_NEAR(got.red(), channel(top.red(), bottom.red(), under.red()), 2);
    EXPECT_NEAR(got.green(), channel(top.green(), bottom.green(), under.green()), 2);
    EXPECT_NEAR(got.blue(), channel(top.blue(), bottom.blue(), under.blue()), 2);
}

// What lies under the backdrop is the picture it was given, not the window's
// colour: two pictures give two backdrops, 3 % apart.
TEST_F(CountdownTest, TheStillPictureShowsFaintlyThroughTheBackdrop) {
    clock.setWall(moment() - 20'000);
    const QSize size(400, 600);
    const auto backdropOver = [&](QColor beneath) {
        QPixmap picture(size);
        picture.fill(beneath);
        NewYearCountdownScreen screen(picture);
        screen.resize(size);
        return screen.grab().toImage().pixelColor(4, size.height() / 2);
    };
    const QColor overWhite = backdropOver(Qt::white), overBlack = backdropOver(Qt::black);
    for (const auto& [w, b] :
         {std::pair{overWhite.red(), overBlack.red()}, std::pair{overWhite.green(), overBlack.green()},
          std::pair{overWhite.blue(), overBlack.blue()}})
        EXPECT_NEAR(w - b, 0.03 * 255, 1.5);
}

// Half a second after the moment the countdown still opens, straight to the
// celebration; five seconds after it never does.
TEST_F(CountdownTest, AStartJustAfterTheMomentCelebratesAndALaterOneShowsNothing) {
    for (const qint64 after : {500, 5000}) {
        NewYearWatcher::resetForTesting();
        clock.setWall(moment() + after);
        openRoot();
        new NewYearWatcher(nav->currentWidget());
        advance(20'000, 250);
        if (after == 500) {
            ASSERT_NE(countdown(), nullptr);
            EXPECT_TRUE(countdown()->model()->celebrating());
            EXPECT_EQ(named<QWidget>(countdown(), "ny_cd_celebration"),
                      named<QStackedWidget>(countdown(), "ny_cd_columns")->currentWidget());
        } else {
            EXPECT_EQ(countdown(), nullptr);
            EXPECT_EQ(nav->depth(), 1);
        }
        nav.reset();
        settle();
    }
}

// From 30 s: a tick each second down to 11, the spoken numbers 10 to 1, the
// bang at the moment, the greeting 700 ms later and the tune at 2.2 s.
TEST_F(CountdownTest, PlaysTicksNumbersTheBangTheGreetingAndTheTune) {
    openRoot();
    clock.setWall(moment() - 30'000);
    const qint64 t0 = clock.mono();
    openCountdown();
    advance(34'000, 100);

    std::vector<std::tuple<qint64, QString, double>> want;
    for (int i = 0; i < 20; ++i) want.emplace_back(i * 1000, QStringLiteral("sounds/countdown/tick.wav"), 0.5);
    for (int n = 10; n >= 1; --n)
        want.emplace_back((30 - n) * 1000, QStringLiteral("sounds/countdown/en_%1.wav").arg(n), 1.0);
    want.emplace_back(30'000, QStringLiteral("sounds/countdown/boom.wav"), 0.8);
    want.emplace_back(30'700, QStringLiteral("sounds/countdown/en_happy.wav"), 1.0);
    want.emplace_back(32'200, QStringLiteral("sounds/new_year.wav"), 0.55);
    ASSERT_EQ(sounds->entries.size(), want.size()) << sounds->assets().join(u' ').toStdString();
    for (size_t i = 0; i < want.size(); ++i) {
        const auto& [at, asset, volume] = want[i];
        EXPECT_EQ(sounds->entries[i].atMs - t0, at) << i;
        EXPECT_EQ(sounds->entries[i].asset, asset) << i;
        EXPECT_DOUBLE_EQ(sounds->entries[i].volume, volume) << i;
    }
    EXPECT_TRUE(countdown()->model()->celebrating());
    EXPECT_EQ(AppSound::playing().value(), QString("newyear"));
    EXPECT_TRUE(AppSound::suppressed());
}

TEST_F(CountdownTest, TenPointTwoSecondsLeftShowsElevenWithATickAndTenSpeaks) {
    openRoot();
    clock.setWall(moment() - 10'200);
    NewYearCountdownScreen* screen = openCountdown();
    EXPECT_EQ(screen->model()->second(), 11);
    ASSERT_EQ(sounds->assets(), QStringList{"sounds/countdown/tick.wav"});
    advance(200, 100);
    EXPECT_EQ(screen->model()->second(), 10);
    EXPECT_EQ(sounds->assets().last(), "sounds/countdown/en_10.wav");
}

// Closing during the celebration drops the greeting, the tune and the gift
// check still to come, and lets the hourly tune play again.
TEST_F(CountdownTest, ClosingCancelsWhatIsPendingAndClearsTheSilence) {
    openRoot();
    waitFor(AppSound::play(QStringLiteral("bells")));
    clock.setWall(moment() - 1000);
    openCountdown();
    EXPECT_TRUE(AppSound::suppressed());
    EXPECT_EQ(AppSound::playing().value(), std::nullopt);
    advance(1100, 100);
    ASSERT_TRUE(countdown()->model()->celebrating());
    const int asks = statusAsks();
    click(named<QWidget>(countdown(), "ny_close"));
    EXPECT_EQ(countdown(), nullptr);
    EXPECT_FALSE(AppSound::suppressed());
    const QStringList before = sounds->assets();
    advance(8000, 100);
    answered();
    EXPECT_EQ(sounds->assets(), before);
    EXPECT_EQ(statusAsks(), asks);
    EXPECT_EQ(OneShotTimer::pendingCountForTesting(), 0);
}

// The tune stopped at the start may still report its end or failure late:
// that never clears the New Year tune the celebration plays.
TEST_F(CountdownTest, ALateEventOfTheStoppedTuneLeavesTheNewTunePlaying) {
    openRoot();
    waitFor(AppSound::play(QStringLiteral("bells")));
    clock.setWall(moment() - 1000);
    openCountdown();
    advance(3500, 100);
    ASSERT_EQ(AppSound::playing().value(), QString("newyear"));
    int late = 0;
    for (const QPointer<FakeAudioPlayer>& p : sounds->players) {
        if (!p) continue;
        for (const auto& play : p->plays)
            if (play.asset == QLatin1String("sounds/bells.wav")) {
                p->failTag(play.tag);
                p->finishTag(play.tag);
                ++late;
            }
    }
    ASSERT_EQ(late, 1);
    EXPECT_EQ(AppSound::playing().value(), QString("newyear"));
}

// No hourly tune while the countdown is open; once it has closed the next
// check plays again.
TEST_F(CountdownTest, TheHourlyTuneWaitsForTheCountdownToClose) {
    openRoot();
    waitFor(AppSound::setOn(true));
    waitFor(AppSound::select(QStringLiteral("piano")));
    waitFor(Settings::set(Settings::named(QStringLiteral("sound_last")), QStringLiteral("0")));
    clock.setWall(moment() - 20'000);
    openCountdown();
    sounds->entries.clear();
    AppSound::setForeground(true);
    settle();
    EXPECT_FALSE(sounds->assets().contains(QStringLiteral("sounds/piano.wav")));
    click(named<QWidget>(countdown(), "ny_close"));
    AppSound::setForeground(true);
    ASSERT_TRUE(spinUntil([&] { return sounds->assets().contains(QStringLiteral("sounds/piano.wav")); }));
}

// The server marks the gift waiting only at its second answer: the opener
// shows 1.5 + 2.5 + 1.5 s after the moment, with the requests' time.
TEST_F(CountdownTest, TheGiftOpenerFollowsTheServersSecondAnswer) {
    openRoot();
    answerStatus(giftWaiting());
    fake::Json closed = giftWaiting();
    closed["gift_open"] = false;
    closed["success"] = true;
    backend.once(QStringLiteral("newyear_status"), fake::Reply::json(closed));
    clock.setWall(moment() - 500);
    NewYearCountdownScreen* screen = openCountdown();
    advance(2000, 100);  // the first ask at 1.5 s
    answered();
    EXPECT_EQ(statusAsks(), 1);
    advance(2500, 100);  // the second at 4 s
    answered();
    EXPECT_EQ(statusAsks(), 2);
    advance(900, 100);
    EXPECT_FALSE(screen->model()->giftReady());
    EXPECT_EQ(screen->giftView(), nullptr);
    advance(600, 100);
    EXPECT_TRUE(screen->model()->giftReady());
    ASSERT_NE(screen->giftView(), nullptr);
    EXPECT_NE(named<QWidget>(screen->giftView(), "ny_luck"), nullptr);
    // No more asks once it waits.
    advance(10'000, 500);
    answered();
    EXPECT_EQ(statusAsks(), 2);
}

// Won inside the celebration, the gift's code and button lie below the
// fold of a 440 x 700 window: the page scrolls them into view.
TEST_F(CountdownTest, TheWonGiftsButtonIsScrolledIntoViewInTheCelebration) {
    openRoot();
    nav->resize(440, 700);
    answerStatus(giftWaiting());
    backend.on(
        QStringLiteral("newyear_gift_claim"),
        fake::Reply::json({{"success", true}, {"amount_iqd", 10000}, {"voucher", {{"code", "NY-10000-JKHC"}}}}));
    clock.setWall(moment() - 500);
    NewYearCountdownScreen* screen = openCountdown();
    advance(2000, 100);
    answered();
    advance(2000, 100);
    ASSERT_NE(screen->giftView(), nullptr);
    click(named<QWidget>(screen->giftView(), "ny_luck"));
    answered();
    advance(LuckyGiftModel::kSpinMs, 100);
    settle();
    QWidget* use = named<QWidget>(screen->giftView(), "ny_voucher_use");
    ASSERT_NE(use, nullptr);
    EXPECT_TRUE(shownInItsScrollArea(use));
}

TEST_F(CountdownTest, WithoutAGiftTheCheckStopsAfterFourAsks) {
    openRoot();
    clock.setWall(moment() - 500);
    NewYearCountdownScreen* screen = openCountdown();
    for (int i = 0; i < 6; ++i) {
        advance(2500, 100);
        answered();
    }
    EXPECT_EQ(statusAsks(), 4);
    EXPECT_FALSE(screen->model()->giftReady());
    EXPECT_EQ(screen->giftView(), nullptr);
}

class LockedCountdownTest : public CountdownTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CountdownTest::SetUp());
        ASSERT_TRUE(waitFor(PinStore::setPin(QStringLiteral("1234"))).ok());
        openRoot();
        new NewYearWatcher(nav->currentWidget());
        lock = new AppLockScreen;
        nav->pushFullscreenDialog(lock, RouteOptions{QStringLiteral("app_lock"), {}});
        settle();
    }
    void unlock() {
        for (const QChar d : QStringLiteral("1234")) {
            auto* key = lock->findChild<QWidget*>(QStringLiteral("pin_key_") + d);
            ASSERT_NE(key, nullptr);
            MouseClicks::click(key);
        }
        ASSERT_TRUE(spinUntil([&] { return !lock; }));
        settle();
    }
    QPointer<AppLockScreen> lock;
};

// The countdown never opens over the lock: it waits for the unlock.
TEST_F(LockedCountdownTest, TheCountdownWaitsForTheUnlock) {
    advanceTo(10'000, 250);
    EXPECT_EQ(nav->currentWidget(), lock.data());
    EXPECT_FALSE(NewYearWatcher::countdownShown());
    ASSERT_NO_FATAL_FAILURE(unlock());
    ASSERT_NE(countdown(), nullptr);
    EXPECT_EQ(countdown()->model()->second(), 10);
}

// Unlocked after the moment: no countdown, the gift page if one waits.
TEST_F(LockedCountdownTest, PastTheMomentTheUnlockGoesStraightToTheGift) {
    answerStatus(giftWaiting());
    advanceTo(-60'000, 250);
    answered();
    EXPECT_EQ(nav->currentWidget(), lock.data());
    ASSERT_NO_FATAL_FAILURE(unlock());
    answered();
    EXPECT_EQ(countdown(), nullptr);
    ASSERT_TRUE(spinUntil([&] { return qobject_cast<LuckyGiftScreen*>(nav->currentWidget()) != nullptr; }));
    EXPECT_TRUE(sounds->entries.empty());
}
