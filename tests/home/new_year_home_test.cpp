// The New Year on the dashboard of the whole app: how often it asks the
// server, and which of its views it places.
#include "art/art_views.h"
#include "home_fixture.h"
#include "modes/views/new_year_banner.h"
#include "modes/views/new_year_santa.h"
#include "modes/views/new_year_watchers.h"
#include "toolkit/animation_preference.h"
#include "toolkit/frame_ticker.h"

namespace {

qint64 decemberNoon() { return QDateTime(QDate(2026, 12, 16), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch(); }

}  // namespace

class NewYearHomeTest : public HomeTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(HomeTest::SetUp());
        clock.setWall(decemberNoon());
    }
    void advance(qint64 ms, qint64 by) {
        for (qint64 done = 0; done < ms; done += by) {
            clock.advance(by);
            OneShotTimer::fireDueForTesting();
            settle();
        }
    }
    int statusAsks() const { return backend.count(QStringLiteral("newyear_status")); }
    Seam manualTimers{&OneShotTimer::setManualForTesting, true, false};
    Reset watcherReset{&NewYearWatcher::resetForTesting};
    Reset santaReset{&NewYearSanta::resetForTesting};
};

// Idle on the dashboard two weeks before the moment: one status at the start
// and then at most one in 600 s.
TEST_F(NewYearHomeTest, AnIdleDashboardAsksForTheNewYearAtMostOnceInTenMinutes) {
    MainShell* shell = startShell();
    ASSERT_NE(shell, nullptr);
    answered();
    ASSERT_EQ(statusAsks(), 1);
    advance(600'000, 5'000);
    answered();
    EXPECT_EQ(statusAsks(), 1);
    advance(20'000, 5'000);
    answered();
    EXPECT_EQ(statusAsks(), 2);
    advance(20 * 60'000, 5'000);
    answered();
    EXPECT_EQ(statusAsks(), 3);
}

// In the season the mode is on unless switched off: the banner and the
// watchers; with the mode off, the gift card, and only while a gift waits.
TEST_F(NewYearHomeTest, TheBannerWithTheModeAndTheGiftCardWithout) {
    MainShell* shell = startShell();
    ASSERT_NE(shell, nullptr);
    HomeScreen* home = dashboardOf(shell);
    ASSERT_TRUE(NewYear::enabled().value());
    EXPECT_NE(named<NewYearBanner>(home, "newyear_banner"), nullptr);
    EXPECT_NE(named(home, "ny_watcher"), nullptr);
    EXPECT_NE(named(home, "ny_santa_watcher"), nullptr);
    EXPECT_EQ(named(home, "newyear_gift_card"), nullptr);

    waitFor(NewYear::setEnabled(false));
    settle();
    EXPECT_EQ(named(home, "newyear_banner"), nullptr);
    EXPECT_EQ(named(home, "ny_santa_watcher"), nullptr);
    auto* card = named<NewYearGiftCard>(home, "newyear_gift_card");
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->isVisible());
    backend.on(QStringLiteral("newyear_status"),
               fake::Reply::json({{"success", true}, {"gift_open", true}, {"eligible", true}}));
    waitFor(NewYearEvent::refresh());
    settle();
    EXPECT_TRUE(card->isVisible());
    EXPECT_NE(named(card, "ny_gift_open"), nullptr);
}

// Switched off in mid-flight, the Santa leaves the dashboard at once, not when
// the event loop gets round to deleting it (a nested loop may never): with no
// mode on nothing is left on the frame ticker.
TEST_F(NewYearHomeTest, SwitchingTheModeOffStopsTheSantaInMidFlight) {
    Seam animations{&AnimationPreference::setDisabledForTesting, false, true};
    MainShell* shell = startShell();
    ASSERT_NE(shell, nullptr);
    HomeScreen* home = dashboardOf(shell);
    ASSERT_TRUE(NewYear::enabled().value());
    advance(4'000, 1'000);
    QPointer<SantaFlyOver> santa = named<SantaFlyOver>(home, "santa_fly_over");
    ASSERT_TRUE(santa);
    ASSERT_TRUE(santa->isPlaying());
    EXPECT_GT(FrameTicker::subscriberCount(), 0);

    waitFor(NewYear::setEnabled(false));
    EXPECT_TRUE(!santa || (!santa->isVisible() && !santa->isPlaying()));
    // The switch's own fades end within a second, the flight only after eight.
    clock.advance(1'000);
    FrameTicker::tickForTesting();
    EXPECT_EQ(FrameTicker::subscriberCount(), 0);
    settle();
    EXPECT_FALSE(FrameTicker::isRunning());
}
