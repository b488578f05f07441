#include "core/json.h"
#include "core/shop_gift_info.h"
#include "session_fixture.h"

namespace {

constexpr qint64 kHour = 3'600'000;

class ShopGiftTest : public StoreTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StoreTest::SetUp());
        ShopGiftInfo::resetForTesting();
        init();
    }
    void TearDown() override {
        ShopGiftInfo::resetForTesting();
        StoreTest::TearDown();
    }
    // Forgets memory and reads the box again, as a new run would.
    void newRun() {
        ShopGiftInfo::resetForTesting();
        restart();
    }
    Json offer(qint64 untilFromNow) const {
        return Json{{"every", 50},   {"normal_iqd", 5000}, {"left", 7},
                    {"offer", true}, {"offer_iqd", 8000},  {"offer_until_ms", clock.wall() + untilFromNow}};
    }
};

TEST_F(ShopGiftTest, ReadsNumbersLeniently) {
    struct Case {
        Json every;
        qint64 want;
    };
    for (const Case& c : {Case{100, 100}, Case{"100", 100}, Case{12.5, 13}, Case{"12.5", 0}, Case{-2.5, -3},
                          Case{"x", 0}, Case{true, 0}}) {
        const auto info = ShopGiftInfo::fromJson(Json{{"every", c.every}, {"normal_iqd", 1000}});
        ASSERT_TRUE(info) << c.every.dump();
        EXPECT_EQ(info->every, c.want) << c.every.dump();
    }
    EXPECT_FALSE(ShopGiftInfo::fromJson(Json{{"normal_iqd", 1000}}));
    EXPECT_FALSE(ShopGiftInfo::fromJson(Json{{"every", nullptr}}));
    EXPECT_FALSE(ShopGiftInfo::fromJson(Json::array()));
    EXPECT_FALSE(ShopGiftInfo::fromJson(Json()));
}

TEST_F(ShopGiftTest, TheOfferCountsOnlyWhileFlaggedAndRunning) {
    const auto plain = ShopGiftInfo::fromJson(Json{{"every", 50}, {"normal_iqd", 5000}, {"left", 7}});
    ASSERT_TRUE(plain);
    EXPECT_EQ(*plain, (ShopGiftInfo{50, 5000, 0, 0, 7}));
    EXPECT_FALSE(plain->offerOn());
    EXPECT_EQ(plain->giftIqd(), 5000);
    EXPECT_EQ(plain->daysLeft(), 0);
    EXPECT_TRUE(plain->on());

    struct Case {
        qint64 until;
        bool offerOn;
        qint64 gift, days;
    };
    for (const Case& c :
         {Case{30 * kHour, true, 8000, 2}, Case{5 * kHour, true, 8000, 1}, Case{48 * kHour, true, 8000, 2},
          Case{48 * kHour + 1, true, 8000, 3}, Case{0, false, 5000, 0}, Case{-kHour, false, 5000, 0}}) {
        const auto info = ShopGiftInfo::fromJson(offer(c.until));
        EXPECT_EQ(info->offerOn(), c.offerOn) << c.until;
        EXPECT_EQ(info->giftIqd(), c.gift) << c.until;
        EXPECT_EQ(info->daysLeft(), c.days) << c.until;
    }

    // The flag must be the boolean true; a text "true" is no offer.
    for (const Json& flag : {Json(false), Json("true"), Json(1)}) {
        Json map = offer(30 * kHour);
        map["offer"] = flag;
        const auto info = ShopGiftInfo::remember(map);
        EXPECT_EQ(info->offerIqd, 0) << flag.dump();
        EXPECT_EQ(info->offerUntilMs, 0) << flag.dump();
        EXPECT_FALSE(info->offerOn()) << flag.dump();
        EXPECT_EQ(Settings::get(Settings::named(QStringLiteral("shop_gift_last"))),
                  R"({"every":50,"normal_iqd":5000,"offer":false,"offer_iqd":0,"offer_until_ms":0,"left":7})");
    }
}

TEST_F(ShopGiftTest, IsOffWithoutCardsOrGift) {
    EXPECT_FALSE(ShopGiftInfo::fromJson(Json{{"every", 50}, {"normal_iqd", 0}})->on());
    EXPECT_FALSE(ShopGiftInfo::fromJson(Json{{"every", 0}, {"normal_iqd", 5000}})->on());
    // A running offer carries a programme whose usual gift is nothing.
    Json map = offer(kHour);
    map["normal_iqd"] = 0;
    EXPECT_TRUE(ShopGiftInfo::fromJson(map)->on());
}

TEST_F(ShopGiftTest, LastFallsBackToTheStoredCopyThenTheDefault) {
    EXPECT_EQ(ShopGiftInfo::last(), (ShopGiftInfo{100, 10000, 0, 0, 0}));

    const qint64 until = clock.wall() + 30 * kHour;
    ASSERT_TRUE(ShopGiftInfo::remember(offer(30 * kHour)));
    EXPECT_EQ(ShopGiftInfo::last(), (ShopGiftInfo{50, 5000, 8000, until, 7}));
    // Nothing that is no record replaces it.
    EXPECT_FALSE(ShopGiftInfo::remember(Json{{"normal_iqd", 1}}));
    EXPECT_EQ(ShopGiftInfo::last().every, 50);

    newRun();
    EXPECT_EQ(ShopGiftInfo::last(), (ShopGiftInfo{50, 5000, 8000, until, 7}));

    for (const char* damaged : {"not json", "[1,2]", R"({"normal_iqd":5})", "7"}) {
        ASSERT_TRUE(waitFor(Settings::set(Settings::named(QStringLiteral("shop_gift_last")), damaged)).ok());
        newRun();
        EXPECT_EQ(ShopGiftInfo::last(), (ShopGiftInfo{100, 10000, 0, 0, 0})) << damaged;
    }
}

TEST(ShopGiftNumber, GroupsByThousands) {
    struct Case {
        qint64 n;
        const char* want;
    };
    for (const Case& c : {Case{0, "0"}, Case{100, "100"}, Case{1000, "1,000"}, Case{10000, "10,000"},
                          Case{100000, "100,000"}, Case{1234567, "1,234,567"}, Case{-1500, "-1,500"}})
        EXPECT_EQ(shopGiftNumber(c.n), c.want) << c.n;
}

}  // namespace
