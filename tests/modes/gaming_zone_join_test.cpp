#include <QPushButton>

#include "modes/views/game_overlays.h"
#include "support/screen_fixture.h"

namespace {

Json round(const char* status, bool entered = false) {
    return {{"success", true},       {"status", status},         {"entered", entered},
            {"entry_fee_iqd", 5000}, {"prize_pool_iqd", 250000}, {"winners_count", 3}};
}

}  // namespace

// The entry fee leaves the balance: the zone sends enter_gaming only for a
// live round, after the user said yes to the fee.
class GamingZoneJoinTest : public ScreenFixture<> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ScreenFixture::SetUp());
        signIn();
        backend.on(QStringLiteral("enter_gaming"), fake::Reply::json({{"success", true}, {"balance", 12.5}}));
    }

    GamingZoneOverlay* open() {
        auto* zone = new GamingZoneOverlay([] {}, [this](double usd) { balances.push_back(usd); });
        openWindow(zone);
        answered();
        return zone;
    }

    QPushButton* dialogButton(bool yes) {
        QPushButton* b = nullptr;
        spinUntil([&] { return (b = named<QPushButton>(nav.get(), yes ? "dialog_confirm" : "dialog_cancel")); });
        return b;
    }

    std::vector<double> balances;
};

TEST_F(GamingZoneJoinTest, JoiningAsksForTheFeeFirstAndSendsOnlyOnYes) {
    backend.on(QStringLiteral("gaming_zone"), fake::Reply::json(round("active")));
    GamingZoneOverlay* zone = open();
    EXPECT_EQ(backend.count(QStringLiteral("gaming_zone")), 1);

    click(named(zone, "zone_join"));
    QPushButton* no = dialogButton(false);
    ASSERT_NE(no, nullptr);
    answered();
    EXPECT_EQ(backend.count(QStringLiteral("enter_gaming")), 0);
    click(no);
    answered();
    EXPECT_EQ(backend.count(QStringLiteral("enter_gaming")), 0);

    click(named(zone, "zone_join"));
    QPushButton* yes = dialogButton(true);
    ASSERT_NE(yes, nullptr);
    click(yes);
    answered();
    ASSERT_TRUE(spinUntil([&] { return !balances.empty(); }));
    EXPECT_EQ(backend.count(QStringLiteral("enter_gaming")), 1);
    EXPECT_EQ(balances, std::vector<double>{12.5});

    // Joined: another press pays nothing again.
    click(named(zone, "zone_join"));
    answered();
    EXPECT_EQ(named(nav.get(), "dialog_confirm"), nullptr);
    EXPECT_EQ(backend.count(QStringLiteral("enter_gaming")), 1);
}

TEST_F(GamingZoneJoinTest, NoRoundToJoinSendsNothing) {
    for (const Json& answer :
         {round("soon"), round("timeout"), round("active", true), Json{{"success", false}, {"message", "down"}}}) {
        SCOPED_TRACE(answer.dump());
        backend.on(QStringLiteral("gaming_zone"), fake::Reply::json(answer));
        GamingZoneOverlay* zone = open();
        click(named(zone, "zone_join"));
        answered();
        EXPECT_EQ(named(nav.get(), "dialog_confirm"), nullptr);
        EXPECT_EQ(backend.count(QStringLiteral("enter_gaming")), 0);
    }
}
