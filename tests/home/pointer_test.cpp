// The dashboard's controls under a pointer's clicks, sent to the window where
// they show, with the New Year look on and the Santa's sleigh in the air over
// the header and the top of the balance card, in both reading directions.
#include <QAbstractButton>

#include "art/art_views.h"
#include "home/shell_scaffold.h"
#include "home/zel_drawer.h"
#include "home_fixture.h"
#include "modes/views/new_year_santa.h"
#include "modes/views/new_year_watchers.h"
#include "toolkit/animation_preference.h"
#include "toolkit/frame_ticker.h"
#include "wallet/bank_cards_screen.h"
#include "wallet/deposit_screen.h"
#include "wallet/request_money_screen.h"
#include "wallet/savings_screen.h"
#include "wallet/send_money_screen.h"
#include "wallet/transfer_history_screen.h"
#include "wallet/voucher_screen.h"

namespace {

qint64 decemberNoon() { return QDateTime(QDate(2026, 12, 16), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch(); }

class PointerTest : public HomeTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(HomeTest::SetUp());
        clock.setWall(decemberNoon());
        ASSERT_TRUE(waitFor(AppLanguage::setLocale(QString::fromLatin1(GetParam()))).ok());
        // Santa's note, a dialog of its own, is not due for hours.
        NewYearSanta::markShown();
        shell = startShell();
        ASSERT_NE(shell, nullptr);
        home = dashboardOf(shell);
        ASSERT_TRUE(NewYear::enabled().value());
        santa = named<SantaFlyOver>(home, "santa_fly_over");
        ASSERT_TRUE(santa);
    }
    // Time goes on by `ms`, with the frames and timers it holds.
    void run(qint64 ms, qint64 step = 50) {
        for (qint64 done = 0; done < ms; done += step) {
            clock.advance(step);
            OneShotTimer::fireDueForTesting();
            FrameTicker::tickForTesting();
            settle();
        }
    }
    // The sleigh `at` of the way through its flight (waiting for the next
    // flight when none is in the air).
    void inFlight(double at) {
        for (int i = 0; i < 300 && !(santa && santa->isPlaying()); ++i) run(1000, 1000);
        ASSERT_TRUE(santa && santa->isPlaying());
        run(qint64(std::max(0.0, at - santa->progress()) * 8000), 100);
        ASSERT_TRUE(santa->isPlaying());
    }
    template <class T>
    T* opened() {
        run(600);
        return topAs<T>();
    }
    void backHome() {
        nav()->pop();
        run(600);
        ASSERT_EQ(top(), static_cast<QWidget*>(shell));
    }
    bool drawerOpen() const {
        return shell->scaffold()->isDrawerOpen() && shell->scaffold()->drawerShown() == 1.0;
    }

    Seam manualTimers{&OneShotTimer::setManualForTesting, true, false};
    Seam animationsOn{&AnimationPreference::setDisabledForTesting, false, true};
    Seam pauses{&ParadeView::setRandomForTesting, [](int) { return 0; }, nullptr};
    Reset watcherReset{&NewYearWatcher::resetForTesting};
    Reset santaReset{&NewYearSanta::resetForTesting};
    MainShell* shell = nullptr;
    HomeScreen* home = nullptr;
    QPointer<SantaFlyOver> santa;
};

TEST_P(PointerTest, TheMenuButtonOpensTheDrawerWhereverTheSleighIs) {
    for (const double at : {0.1, 0.3, 0.5, 0.7, 0.9}) {
        SCOPED_TRACE(at);
        ASSERT_NO_FATAL_FAILURE(inFlight(at));
        click(named(home, "home_menu"));
        run(400);
        EXPECT_TRUE(drawerOpen());
        shell->scaffold()->closeDrawer();
        run(400);
    }
}

TEST_P(PointerTest, EachWalletRowOfTheDrawerOpensItsOwnPage) {
    using Check = std::function<bool(QWidget*)>;
    const auto is = [](auto* type) -> Check {
        using T = std::remove_pointer_t<decltype(type)>;
        return [](QWidget* w) { return qobject_cast<T*>(w) != nullptr; };
    };
    const std::pair<const char*, Check> rows[] = {
        {"drawer_item_svc_send", is((SendMoneyScreen*)nullptr)},
        {"drawer_item_svc_request", is((RequestMoneyScreen*)nullptr)},
        {"drawer_item_svc_saving", is((SavingsScreen*)nullptr)},
        {"drawer_item_svc_redeem", is((VoucherScreen*)nullptr)},
        {"drawer_item_svc_deposit", is((DepositScreen*)nullptr)},
        {"drawer_item_money_history", is((TransferHistoryScreen*)nullptr)},
    };
    ZelDrawer* drawer = shell->drawer();
    for (const auto& [name, check] : rows) {
        SCOPED_TRACE(name);
        ASSERT_NO_FATAL_FAILURE(inFlight(0.4));
        click(named(home, "home_menu"));
        run(400);
        ASSERT_TRUE(drawerOpen());
        if (!drawer->isGroupOpen(QStringLiteral("menu_wallet"))) {
            click(named(drawer, "drawer_group_menu_wallet_head"));
            run(400);
        }
        click(named(drawer, name));
        run(600);
        EXPECT_TRUE(check(top()));
        ASSERT_NO_FATAL_FAILURE(backHome());
    }
}

TEST_P(PointerTest, TheBalanceCardsTopButtonsTakeTheirClicksUnderTheSleigh) {
    ASSERT_TRUE(spinUntil([&] { return home->balance() == 12.5; }));
    ASSERT_NO_FATAL_FAILURE(inFlight(0.5));
    ASSERT_TRUE(home->balanceHidden());
    click(named(home, "balance_toggle"));
    EXPECT_FALSE(home->balanceHidden()) << "the eye";
    run(400);

    ASSERT_NO_FATAL_FAILURE(inFlight(0.6));
    click(named(home, "open_bank_cards"));
    EXPECT_NE(opened<BankCardsScreen>(), nullptr) << "the payment cards";
    ASSERT_NO_FATAL_FAILURE(backHome());

    ASSERT_NO_FATAL_FAILURE(inFlight(0.7));
    click(named(home, "open_gaming_zone"));
    run(400);
    EXPECT_TRUE(home->model()->zoneOpen()) << "the gaming zone";
    home->model()->closeGift();
    run(400);

    ASSERT_NO_FATAL_FAILURE(inFlight(0.8));
    click(named(home, "open_tap_game"));
    run(400);
    EXPECT_TRUE(home->model()->gameOpen()) << "the tap game";
}

INSTANTIATE_TEST_SUITE_P(Directions, PointerTest, ::testing::Values("en", "ar"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             return std::string(param.param) == "ar" ? "RightToLeft" : "LeftToRight";
                         });

}  // namespace
