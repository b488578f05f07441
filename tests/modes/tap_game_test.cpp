#include <QLabel>
#include <QPointer>
#include <QTest>
#include <set>

#include "game_fixture.h"
#include "modes/views/game_overlays.h"
#include "support/mouse_clicks.h"
#include "toolkit/animation_preference.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/haptics.h"

class TapGameTest : public GameTest {
protected:
    TapGameOverlay* open(bool active = false) {
        auto* game = new TapGameOverlay([this] { ++closes; });
        openWindow(game, active);
        return game;
    }
    static void tapCoin(TapGameOverlay* game) {
        QWidget* coin = named(game, "tap_coin");
        ASSERT_NE(coin, nullptr);
        MouseClicks::click(coin, coin->rect().center());
        settle();
    }

    int closes = 0;
    FakeHaptics haptics;
    Seam hapticSeam{&Haptics::setBackendForTesting, &haptics};
};

TEST_F(TapGameTest, FiveQuietSecondsCloseTheGameAndATapStartsThemAgain) {
    TapGameOverlay* game = open();
    EXPECT_EQ(game->objectName(), "game");
    advance(4900);
    EXPECT_EQ(closes, 0);
    tapCoin(game);
    EXPECT_EQ(haptics.count(HapticKind::LightImpact), 1);
    advance(4900);  // 9.8 s after opening, 4.9 s after the tap
    EXPECT_EQ(closes, 0);
    advance(100);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(game->idleArmed());
}

TEST_F(TapGameTest, TheCloseButtonClosesAtOnceAndTheIdleTimerNoMore) {
    TapGameOverlay* game = open();
    click(named(game, "tap_close"));
    EXPECT_EQ(closes, 1);
    advance(6000);
    EXPECT_EQ(closes, 1);
}

TEST_F(TapGameTest, EachTapCountsACoinAndEachPlusGoesAfterNineHundredMilliseconds) {
    CoinStore::coins().setValue(41);  // what earlier runs stored
    TapGameOverlay* game = open();
    EXPECT_EQ(named<QLabel>(game, "tap_count")->text(), "41");
    for (int i = 0; i < 10; ++i) {
        tapCoin(game);
        advance(50);
    }
    EXPECT_EQ(CoinStore::coins().value(), 51);
    EXPECT_EQ(named<QLabel>(game, "tap_count")->text(), "51");
    ASSERT_EQ(game->floating().size(), 10u);
    std::set<double> offsets;
    for (const auto& plus : game->floating()) {
        EXPECT_GE(plus.dx, -40);
        EXPECT_LT(plus.dx, 40);
        offsets.insert(plus.dx);
    }
    EXPECT_EQ(offsets.size(), 10u);
    // Taps at 0, 50, ... 450 ms; now 500 ms. Each "+1" goes 900 ms after its tap.
    advance(399);
    EXPECT_EQ(game->floating().size(), 10u);
    advance(1);
    EXPECT_EQ(game->floating().size(), 9u);
    advance(200);
    EXPECT_EQ(game->floating().size(), 5u);
    advance(250);
    EXPECT_TRUE(game->floating().empty());
    answered();
    EXPECT_TRUE(backend.requests().isEmpty());  // the game never asks the server
}

TEST_F(TapGameTest, TheCountIsStoredInTheCoinsBox) {
    ASSERT_TRUE(waitFor(BoxStore::open(CoinStore::kBoxName, BoxKind::Integer)).box);
    TapGameOverlay* game = open();
    for (int i = 0; i < 3; ++i) tapCoin(game);
    EXPECT_EQ(BoxStore::box(CoinStore::kBoxName)->get("coins"), std::optional<BoxValue>(qint64(3)));
}

TEST_F(TapGameTest, ClosingWhilePlusesRiseLeavesNothingBehind) {
    QPointer<TapGameOverlay> game = open();
    tapCoin(game);
    tapCoin(game);
    EXPECT_EQ(game->floating().size(), 2u);
    nav.reset();
    settle();
    EXPECT_TRUE(game.isNull());
    advance(1000);
    advance(5000);
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(OneShotTimer::pendingCountForTesting(), 0);
}

// The game goes while the coin is still being written: the coin counts, and
// no "+1" is added to a game that is gone.
TEST_F(TapGameTest, ClosingWhileTheCoinIsStoredIsSafe) {
    ASSERT_TRUE(waitFor(BoxStore::open(CoinStore::kBoxName, BoxKind::Integer)).box);
    QPointer<TapGameOverlay> game = open();
    game->tap();
    nav.reset();
    EXPECT_TRUE(game.isNull());
    settle();
    EXPECT_EQ(CoinStore::coins().value(), 1);
    ASSERT_TRUE(spinUntil([] { return BoxStore::box(CoinStore::kBoxName)->get("coins").has_value(); }));
    EXPECT_EQ(BoxStore::box(CoinStore::kBoxName)->get("coins"), std::optional<BoxValue>(qint64(1)));
    advance(1000);
    EXPECT_EQ(OneShotTimer::pendingCountForTesting(), 0);
    EXPECT_EQ(closes, 0);
}

TEST_F(TapGameTest, ACoinGrowsForAHundredAndTwentyMillisecondsAndShrinksBack) {
    Seam animations{&AnimationPreference::setDisabledForTesting, false};
    TapGameOverlay* game = open();
    auto frame = [this](int ms) {
        clock.advance(ms);
        FrameTicker::tickForTesting();
    };
    game->tap();
    settle();
    frame(60);
    EXPECT_NEAR(game->pulse(), 0.04, 0.001);
    frame(60);
    EXPECT_NEAR(game->pulse(), 0.08, 0.001);
    frame(60);
    EXPECT_NEAR(game->pulse(), 0.04, 0.001);
    // A new tap grows it again from its rest.
    game->tap();
    settle();
    EXPECT_EQ(game->pulse(), 0);
    frame(30);
    EXPECT_NEAR(game->pulse(), 0.02, 0.001);
    frame(300);
    frame(300);
    EXPECT_EQ(game->pulse(), 0);
}

TEST_F(TapGameTest, TheKeyboardTapsTheCoin) {
    TapGameOverlay* game = open(true);
    QWidget* coin = named(game, "tap_coin");
    tapCoin(game);
    ASSERT_TRUE(coin->hasFocus());
    QTest::keyClick(coin, Qt::Key_Space);
    QTest::keyClick(coin, Qt::Key_Return);
    settle();
    EXPECT_EQ(CoinStore::coins().value(), 3);
    // A click beside the coin's square is no tap.
    MouseClicks::click(coin, QPoint(2, 2));
    settle();
    EXPECT_EQ(CoinStore::coins().value(), 3);
}

TEST_F(TapGameTest, EscapeClosesTheGameAsItsButtonDoes) {
    TapGameOverlay* game = open(true);
    tapCoin(game);
    QTest::keyClick(named(game, "tap_coin"), Qt::Key_Escape);
    settle();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(game->idleArmed());
}
