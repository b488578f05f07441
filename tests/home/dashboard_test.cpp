#include <QLabel>
#include <QPushButton>

#include "account/kyc_screen.h"
#include "core/currency_service.h"
#include "home/home_services.h"
#include "home_fixture.h"
#include "receipts/activity_row.h"
#include "theme/decorations.h"
#include "theme/shop_gift_banner.h"
#include "toolkit/animation_preference.h"
#include "toolkit/cross_fade.h"
#include "toolkit/fade_switcher.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/snack_bar.h"
#include "wallet/deposit_screen.h"
#include "wallet/send_money_screen.h"
#include "wallet/transfer_history_screen.h"

namespace {

int visibleRows(HomeScreen* home) {
    int n = 0;
    for (auto* row : home->findChildren<QWidget*>(QStringLiteral("activity_row")))
        if (row->isVisibleTo(home)) ++n;
    return n;
}

int visibleDividers(HomeScreen* home) {
    int n = 0;
    for (auto* d : home->findChildren<QWidget*>(QStringLiteral("activity_divider")))
        if (d->isVisibleTo(home)) ++n;
    return n;
}

}  // namespace

TEST_F(HomeTest, TheDashboardShowsTheBalanceHiddenThenRevealedAndFiveOfSevenMoves) {
    MainShell* shell = startShell();
    ASSERT_NE(shell, nullptr);
    HomeScreen* home = dashboardOf(shell);
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(spinUntil([&] { return home->balance() == 12.5 && visibleRows(home) == 5; }));
    EXPECT_EQ(visibleDividers(home), 4);
    auto* seeAll = named<QPushButton>(home, "see_all");
    ASSERT_NE(seeAll, nullptr);
    EXPECT_TRUE(seeAll->isVisibleTo(home));
    // The list asked for twenty with the full history and milestone gifts.
    const auto activity = backend.requestsFor(QStringLiteral("wallet_activity")).front();
    EXPECT_EQ(activity.query(QStringLiteral("limit")), QStringLiteral("20"));
    EXPECT_EQ(activity.query(QStringLiteral("full")), QStringLiteral("1"));
    EXPECT_EQ(activity.query(QStringLiteral("milestone_gift")), QStringLiteral("1"));

    auto* amount = named<QWidget>(home, "balance_amount");
    auto* count = named<CountUp>(home, "balance_count");
    ASSERT_NE(count, nullptr);
    EXPECT_TRUE(home->balanceHidden());
    EXPECT_FALSE(count->isVisibleTo(amount));
    // The reveal's five seconds are 50 ms at the tests' timer scale, less than
    // a busy sanitizer run may take to settle a click: the clock moves them.
    Seam manualTimers{&OneShotTimer::setManualForTesting, true, false};
    click(named(home, "balance_toggle"));
    EXPECT_FALSE(home->balanceHidden());
    EXPECT_TRUE(count->isVisibleTo(amount));
    EXPECT_TRUE(count->text().contains(CurrencyService::format(12.5)));
    // Five seconds later the bullets are back.
    click(named(home, "balance_toggle"));
    click(named(home, "balance_toggle"));
    clock.advance(4999);
    OneShotTimer::fireDueForTesting();
    EXPECT_FALSE(home->balanceHidden());
    clock.advance(1);
    OneShotTimer::fireDueForTesting();
    EXPECT_TRUE(home->balanceHidden());
    // "cards" at 12 shows 9+ on the payment-card button.
    ASSERT_TRUE(spinUntil([&] { return home->badge(QStringLiteral("cards")) == 12; }));
    ASSERT_NE(home->dashboard()->balanceCard()->cardsBadge(), nullptr);
    EXPECT_EQ(CountBadge::label(home->dashboard()->balanceCard()->cardsBadge()->count()), QStringLiteral("9+"));
}

// However the answer orders them, the card shows the five newest moves,
// newest first; an undated move comes last.
TEST_F(HomeTest, TheRecentMovesAreTheNewestFirst) {
    Json items = Json::array();
    for (const char* at : {"2026-01-05T10:00:00Z", "", "2026-01-07T10:00:00Z", "2026-01-06T09:00:00Z",
                           "2026-01-06T18:00:00Z", "2026-01-04T10:00:00Z", "2026-01-08T10:00:00Z"})
        items.push_back({{"kind", "received"}, {"amount", 1}, {"label", at}, {"at", at}});
    backend.on(QStringLiteral("wallet_activity"), fake::Reply::json({{"success", true}, {"items", items}}));
    HomeScreen* home = dashboardOf(startShell());
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(spinUntil([&] { return visibleRows(home) == 5; }));
    QStringList shown;
    for (auto* row : home->findChildren<ActivityRow*>(QStringLiteral("activity_row"))) shown << row->entry().at;
    EXPECT_EQ(shown, (QStringList{"2026-01-08T10:00:00Z", "2026-01-07T10:00:00Z", "2026-01-06T18:00:00Z",
                                  "2026-01-06T09:00:00Z", "2026-01-05T10:00:00Z"}));
}

// A load that failed shows its failure, never "No money moves yet.".
struct FailedActivity {
    const char* name;
    Json answer;
    const char* shown;
};
class FailedActivityTest : public HomeTest, public ::testing::WithParamInterface<FailedActivity> {};

TEST_P(FailedActivityTest, ShowsTheFailureNotAnEmptyWallet) {
    backend.on(QStringLiteral("wallet_activity"), fake::Reply::json(GetParam().answer));
    HomeScreen* home = dashboardOf(startShell());
    ASSERT_NE(home, nullptr);
    QWidget* failed = nullptr;
    ASSERT_TRUE(
        spinUntil([&] { return (failed = home->findChild<QWidget*>(QStringLiteral("activity_failed"))); }));
    QStringList texts;
    for (auto* l : failed->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains(QString::fromUtf8(GetParam().shown))) << texts.join(" | ").toStdString();
    EXPECT_EQ(home->findChild<QWidget*>(QStringLiteral("activity_empty")), nullptr);
    EXPECT_FALSE(named<QPushButton>(home, "see_all")->isVisibleTo(home));
}

INSTANTIATE_TEST_SUITE_P(Answers, FailedActivityTest,
                         ::testing::Values(FailedActivity{"RefusedWithAMessage",
                                                          {{"success", false}, {"message", "Service paused"}},
                                                          "Service paused"},
                                           FailedActivity{"RefusedWithoutOne",
                                                          {{"success", false}, {"items", Json::array()}},
                                                          "Could not load transfer history."},
                                           FailedActivity{"TrueOnlyAsText",
                                                          {{"success", "true"}, {"items", Json::array()}},
                                                          "Could not load transfer history."}),
                         [](const auto& one) { return std::string(one.param.name); });

// Six notches of one roll of the wheel at the top of the dashboard, each
// 100 ms after the last and the backend quick enough to answer between two:
// one pull, one refresh.
TEST_F(HomeTest, OneRollOfTheWheelAtTheTopIsOneRefresh) {
    HomeScreen* home = dashboardOf(startShell());
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(spinUntil([&] { return visibleRows(home) == 5; }));
    answered();
    const int before = backend.count(QStringLiteral("wallet_activity"));
    auto* area = qobject_cast<QAbstractScrollArea*>(named<QWidget>(home, "home_scroll"));
    ASSERT_NE(area, nullptr);
    for (int i = 0; i < 6; ++i) {
        clock.advance(100);
        MouseClicks::wheel(area->viewport(), 120, QPoint(area->viewport()->width() / 2, 40));
        answered();
    }
    EXPECT_EQ(backend.count(QStringLiteral("wallet_activity")), before + 1);
    // A new roll after a pause is a new pull.
    clock.advance(1000);
    for (int i = 0; i < 2; ++i) {
        clock.advance(100);
        MouseClicks::wheel(area->viewport(), 120, QPoint(area->viewport()->width() / 2, 40));
        answered();
    }
    EXPECT_EQ(backend.count(QStringLiteral("wallet_activity")), before + 2);
}

TEST_F(HomeTest, TheNameIsCutToTheWidthItHasNowNotTheWidthItHadOnce) {
    MainShell* shell = startShell();
    ASSERT_NE(shell, nullptr);
    HomeScreen* home = dashboardOf(shell);
    auto* name = named<QLabel>(home, "home_name");
    ASSERT_NE(name, nullptr);
    const QString full = QStringLiteral("Konstantina Alexandropoulou-Hassan");
    Json user = *Session::getCurrentUser();
    user["name"] = full.toStdString();
    ASSERT_TRUE(waitFor(Session::saveCurrentUser(user)).ok());
    QWidget* window = static_cast<QWidget*>(tovira_view_widget(view));
    window->resize(340, 700);
    settle();
    home->dashboard()->refresh();
    const QString narrow = name->text();
    EXPECT_NE(narrow, full) << "cut to the narrow row";
    window->resize(480, 700);
    settle();
    EXPECT_EQ(name->text(), name->fontMetrics().elidedText(full, Qt::ElideRight, name->width()));
    EXPECT_GT(name->text().size(), narrow.size()) << "the wider row shows more of it";
}

TEST_F(HomeTest, BadgesPollEverySixtySecondsAndOnEveryReturnWithTheServices) {
    Seam manualTimers{&OneShotTimer::setManualForTesting, true, false};
    MainShell* shell = startShell();
    ASSERT_NE(shell, nullptr);
    ASSERT_TRUE(spinUntil([&] { return backend.count(QStringLiteral("service_badges")) == 1; }));
    settle();
    const int services = backend.count(QStringLiteral("tovira_services"));
    clock.advance(59'000);
    OneShotTimer::fireDueForTesting();
    answered();
    EXPECT_EQ(backend.count(QStringLiteral("service_badges")), 1);
    clock.advance(1'000);
    OneShotTimer::fireDueForTesting();
    ASSERT_TRUE(spinUntil([&] { return backend.count(QStringLiteral("service_badges")) == 2; }));
    EXPECT_GT(backend.count(QStringLiteral("tovira_services")), services);

    const int servicesBefore = backend.count(QStringLiteral("tovira_services"));
    lifecycle.set(AppLifecycleState::Inactive);
    lifecycle.set(AppLifecycleState::Resumed);
    ASSERT_TRUE(spinUntil([&] { return backend.count(QStringLiteral("service_badges")) == 3; }));
    EXPECT_GT(backend.count(QStringLiteral("tovira_services")), servicesBefore);
}

TEST_F(HomeTest, GoHomeReloadsEveryLiveHomeOnceAndLandsOnTheDashboard) {
    // Timers at their real length: at the tests' scale the minute's badge
    // poll comes round within a second, and a slow (sanitized) run would
    // count it as a second reload.
    Seam realTimers{&Clock::setTimerScaleForTesting, 1.0, 0.01};
    MainShell* shell = startShell();
    ASSERT_NE(shell, nullptr);
    shell->selectTab(1);  // the catalog tab: a second live home
    settle();
    nav()->push(new DepositScreen);
    settle();
    ASSERT_EQ(depth(), 2);
    ASSERT_TRUE(spinUntil([&] { return backend.count(QStringLiteral("balance")) == 2; }));
    settle();
    backend.clearRequests();
    MainShell::goHome(nav()->currentWidget());
    settle();
    EXPECT_EQ(depth(), 1);
    EXPECT_EQ(shell->tab(), 0);
    ASSERT_TRUE(spinUntil([&] { return backend.count(QStringLiteral("wallet_activity")) == 1; }));
    answered();
    EXPECT_EQ(backend.count(QStringLiteral("balance")), 2);
    EXPECT_EQ(backend.count(QStringLiteral("service_badges")), 1);
    EXPECT_EQ(backend.count(QStringLiteral("get_shop_gift_progress")), 1);
}

TEST_F(HomeTest, TheIdentityGateOffersTheWizardAndOpensNothing) {
    backend.on(QStringLiteral("kyc_status"), fake::Reply::json({{"success", true}, {"status", "pending"}}));
    MainShell* shell = startShell();
    ASSERT_NE(shell, nullptr);
    HomeScreen* home = dashboardOf(shell);
    auto* banner = named<KycBanner>(home, "kyc_banner");
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->look(), QStringLiteral("pending"));
    for (const char* gated : {"quick_0", "quick_1", "quick_2"}) {
        click(named(home, gated));
        EXPECT_EQ(depth(), 1) << gated;
        ASSERT_NE(nav()->snackBars()->current(), nullptr) << gated;
    }
    // The snack bar's action opens the wizard; closing it reads the status again.
    const int reads = backend.count(QStringLiteral("kyc_status"));
    click(nav()->snackBars()->current()->findChild<QWidget*>(QStringLiteral("snack_bar_action")));
    ASSERT_NE(topAs<KycScreen>(), nullptr);
    nav()->pop();
    ASSERT_TRUE(spinUntil([&] { return backend.count(QStringLiteral("kyc_status")) == reads + 1; }));
    settle();
    // A tile clears its badge before the gate refuses.
    backend.clearRequests();
    home->markSeen(QStringLiteral("cards"));
    home->dashboard()->findChild<HomeServices*>()->tapTile(QStringLiteral("svc_deposit"));
    settle();
    EXPECT_EQ(depth(), 1);
    // The status turning approved removes the banner without a reload.
    KycState::set(QStringLiteral("approved"));
    EXPECT_FALSE(banner->isVisibleTo(home));
    click(named(home, "quick_1"));
    EXPECT_NE(topAs<SendMoneyScreen>(), nullptr);
}

TEST_F(HomeTest, BackOnAnotherTabSelectsTheDashboardAndTabsKeepTheirState) {
    MainShell* shell = startShell();
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->tabPage(2), nullptr);
    HomeScreen* home = dashboardOf(shell);
    QScrollBar* bar = home->dashboard()->scrollArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 100);
    bar->setValue(100);
    click(named(shell, "tab_2"));
    auto* history = qobject_cast<TransferHistoryScreen*>(shell->tabPage(2));
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(history->allMoneyHistory());
    EXPECT_FALSE(MainShell::homeInFront());
    QTest::keyClick(nav(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(shell->tab(), 0);
    EXPECT_EQ(depth(), 1);
    EXPECT_EQ(bar->value(), 100);
    EXPECT_TRUE(MainShell::homeInFront());
    click(named(shell, "tab_2"));
    EXPECT_EQ(shell->tabPage(2), history);
    EXPECT_EQ(dashboardOf(shell), home);
    // The drawer counts as the dashboard not being in front; back closes it.
    click(named(shell, "tab_0"));
    MainShell::openDrawer();
    EXPECT_FALSE(MainShell::homeInFront());
    QTest::keyClick(nav(), Qt::Key_Escape);
    settle();
    EXPECT_TRUE(MainShell::homeInFront());
    EXPECT_EQ(depth(), 1);
}

TEST_F(HomeTest, AnIdentityReadThatFailedOfflineIsReadAgainOnReturn) {
    backend.on(QStringLiteral("kyc_status"), fake::Reply::drop());
    MainShell* shell = startShell();
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(KycState::status().value(), QStringLiteral("none"));
    backend.on(QStringLiteral("kyc_status"), fake::Reply::json({{"success", true}, {"status", "approved"}}));
    lifecycle.set(AppLifecycleState::Inactive);
    lifecycle.set(AppLifecycleState::Resumed);
    ASSERT_TRUE(spinUntil([] { return KycState::isApproved(); }));
    // Once read, a return asks no more.
    const int reads = backend.count(QStringLiteral("kyc_status"));
    lifecycle.set(AppLifecycleState::Inactive);
    lifecycle.set(AppLifecycleState::Resumed);
    answered();
    EXPECT_EQ(backend.count(QStringLiteral("kyc_status")), reads);
}

TEST_F(HomeTest, TheTapGameHidesTheBalanceAndClosesItselfAfterFiveQuietSeconds) {
    Seam manualTimers{&OneShotTimer::setManualForTesting, true, false};
    MainShell* shell = startShell();
    ASSERT_NE(shell, nullptr);
    HomeScreen* home = dashboardOf(shell);
    home->toggleBalance();
    click(named(home, "open_tap_game"));
    EXPECT_TRUE(home->balanceHidden());
    ASSERT_NE(named(home, "game"), nullptr);
    // The card's buttons are under the game: the zone opens from the state.
    home->model()->openGift();
    settle();
    EXPECT_FALSE(home->model()->gameOpen());
    EXPECT_TRUE(home->model()->zoneOpen());
    home->model()->closeGift();
    settle();
    click(named(home, "open_tap_game"));
    clock.advance(5000);
    OneShotTimer::fireDueForTesting();
    settle();
    EXPECT_FALSE(home->model()->gameOpen());
    EXPECT_TRUE(home->balanceHidden());
}

// The zone on the balance card once paid the fee at the first press of Join,
// without asking for the round or the user. It asks for the round first and
// pays only after a yes to the fee.
TEST_F(HomeTest, TheGamingZoneOnTheCardPaysOnlyAfterTheRoundAndAYes) {
    backend.on(
        QStringLiteral("gaming_zone"),
        fake::Reply::json(
            {{"success", true}, {"status", "active"}, {"entry_fee_iqd", 5000}, {"prize_pool_iqd", 250000}}));
    backend.on(QStringLiteral("enter_gaming"), fake::Reply::json({{"success", true}, {"balance", 8.69}}));
    MainShell* shell = startShell();
    ASSERT_NE(shell, nullptr);
    HomeScreen* home = dashboardOf(shell);
    ASSERT_TRUE(spinUntil([&] { return home->balance() == 12.5; }));

    click(named(home, "open_gaming_zone"));
    QWidget* join = named(home, "zone_join");
    ASSERT_NE(join, nullptr);
    ASSERT_TRUE(spinUntil([&] { return join->isVisible(); }));
    click(join);  // the first press, as the probe made it
    QWidget* no = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (no = named(nav(), "dialog_cancel")) != nullptr; }));
    answered();
    EXPECT_EQ(backend.count(QStringLiteral("gaming_zone")), 1);
    EXPECT_EQ(backend.count(QStringLiteral("enter_gaming")), 0);
    click(no);
    answered();
    EXPECT_EQ(backend.count(QStringLiteral("enter_gaming")), 0);
    EXPECT_EQ(home->balance(), 12.5);

    click(join);
    QWidget* yes = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (yes = named(nav(), "dialog_confirm")) != nullptr; }));
    click(yes);
    ASSERT_TRUE(spinUntil([&] { return home->balance() == 8.69; }));
    answered();
    EXPECT_EQ(backend.count(QStringLiteral("enter_gaming")), 1);
    EXPECT_EQ(backend.count(QStringLiteral("gaming_zone")), 1);
}

TEST_F(HomeTest, TheGiftBannerShowsTheLoadedProgressOrElseTheLastKnown) {
    backend.on(QStringLiteral("get_shop_gift_progress"),
               fake::Reply::json({{"success", true}, {"every", 5}, {"normal_iqd", 2000}, {"left", 3}}));
    MainShell* shell = startShell();
    ASSERT_NE(shell, nullptr);
    HomeScreen* home = dashboardOf(shell);
    ASSERT_TRUE(spinUntil([&] { return home->giftProgress().has_value(); }));
    auto* banner = named<ShopGiftBanner>(home, "gift_banner");
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->info().every, 5);
    // A failed reload keeps what the last good answer said.
    backend.on(QStringLiteral("get_shop_gift_progress"), fake::Reply::drop());
    waitFor(home->refreshDashboard());
    ASSERT_TRUE(spinUntil([&] { return home->giftProgress().has_value(); }));
    settle();
    EXPECT_EQ(banner->info().every, 5);
    EXPECT_EQ(banner->info().left, 3);
}

TEST_F(HomeTest, TheCardPlaceAndTheAmountCrossFadeUnlessAnimationsAreOff) {
    Seam manualTimers{&OneShotTimer::setManualForTesting, true, false};  // the game's own 5 s close waits
    MainShell* shell = startShell();
    ASSERT_NE(shell, nullptr);
    HomeScreen* home = dashboardOf(shell);
    HomeDashboard* dash = home->dashboard();
    auto frame = [this](int ms) {
        clock.advance(ms);
        FrameTicker::tickForTesting();
        settle();
    };
    Seam animations{&AnimationPreference::setDisabledForTesting, false};

    // The amount: 250 ms from the bullets to the number.
    auto* amount = named<CrossFade>(home, "balance_amount");
    ASSERT_NE(amount, nullptr);
    home->toggleBalance();
    frame(125);
    EXPECT_NEAR(amount->progress(), 0.5, 0.01);
    EXPECT_TRUE(amount->first()->isVisible() && amount->second()->isVisible());
    frame(125);
    EXPECT_FALSE(amount->first()->isVisible());
    EXPECT_TRUE(amount->second()->isVisible());

    // The card place: 300 ms from the card to the tap game, which alone
    // takes clicks from the start.
    FadeSwitcher* place = dash->cardPlace();
    BalanceCard* card = dash->balanceCard();
    click(named(home, "open_tap_game"));
    QPointer<QWidget> game = dash->cardOverlay();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(place->current(), game);
    // The amount inside went to its bullets at once: Qt cannot paint one
    // fade inside another.
    EXPECT_FALSE(amount->isFading());
    EXPECT_EQ(amount->progress(), 0.0);
    frame(150);
    EXPECT_NEAR(place->fadeProgress(), 0.5, 0.01);
    EXPECT_TRUE(card->isVisible() && game->isVisible());
    EXPECT_TRUE(card->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(game->testAttribute(Qt::WA_TransparentForMouseEvents));
    frame(150);
    EXPECT_FALSE(card->isVisible());

    // Back to the card: the game is released once faded out.
    home->model()->closeGame();
    settle();
    EXPECT_EQ(place->current(), card);
    frame(150);
    EXPECT_TRUE(game);
    frame(150);
    EXPECT_TRUE(game.isNull());
    EXPECT_TRUE(card->isVisible());

    // Under the "disable animations" preference both switch at once.
    Seam animations2{&AnimationPreference::setDisabledForTesting, true};
    click(named(home, "open_gaming_zone"));
    EXPECT_FALSE(card->isVisible());
    EXPECT_TRUE(dash->cardOverlay()->isVisible());
    EXPECT_EQ(amount->progress(), 0.0);  // the zone hides the balance
}
