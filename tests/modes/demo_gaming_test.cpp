// The demo backend's gaming zone, as the app meets it.
#include <QImage>

#include "core/json.h"
#include "modes/gaming_answers.h"
#include "support/screen_fixture.h"
#include "toolkit/network_images.h"

class DemoGamingTest : public ScreenFixture<> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ScreenFixture::SetUp());
        backend.enableDemo();
        ASSERT_TRUE(waitFor(Session::init()).ok());
        const ApiResult in = waitFor(RemoteShopApi::login(QString::fromLatin1(fake::FakeBackend::kDemoEmail),
                                                          QString::fromLatin1(fake::FakeBackend::kDemoPassword)));
        ASSERT_TRUE(JsonRead::isTrue(in, "success")) << in.dump();
        ASSERT_TRUE(waitFor(Session::saveAuthToken(JsonRead::text(in, "token"))).ok());
    }
    double balance() { return JsonRead::number(waitFor(RemoteShopApi::balance()), "balance"); }
};

TEST_F(DemoGamingTest, ALiveRoundTakesTheFeeOncePerAccount) {
    const GamingZoneAnswer round = readGamingZone(waitFor(RemoteShopApi::gamingZone()));
    ASSERT_TRUE(round.ok);
    EXPECT_EQ(round.status, "active");
    EXPECT_FALSE(round.entered);
    ASSERT_TRUE(round.now && round.endsAt);
    EXPECT_GT(*round.endsAt, *round.now);
    EXPECT_GT(round.entryFeeIqd, 0);
    EXPECT_GT(round.prizePoolIqd, 0);
    EXPECT_EQ(round.bgKey, "arena");

    const double before = balance();
    const EnterGamingAnswer joined = readEnterGaming(waitFor(RemoteShopApi::enterGaming()));
    ASSERT_TRUE(joined.outcome.ok);
    ASSERT_TRUE(joined.balance);
    EXPECT_NEAR(*joined.balance, before - round.entryFeeIqd / 1310.0, 0.01);
    EXPECT_NEAR(balance(), *joined.balance, 1e-9);
    const ApiResult activity = waitFor(RemoteShopApi::walletActivity(5));
    EXPECT_EQ(JsonRead::text(activity["items"][0], "kind"), "gaming_entry");

    const GamingZoneAnswer after = readGamingZone(waitFor(RemoteShopApi::gamingZone()));
    EXPECT_TRUE(after.entered);
    EXPECT_EQ(after.prizePoolIqd, round.prizePoolIqd + round.entryFeeIqd);
    const EnterGamingAnswer again = readEnterGaming(waitFor(RemoteShopApi::enterGaming()));
    EXPECT_FALSE(again.outcome.ok);
    EXPECT_TRUE(again.outcome.message);
    EXPECT_NEAR(balance(), *joined.balance, 1e-9);
}

TEST_F(DemoGamingTest, ThePictureOfItsRoundsIsServed) {
    Reset pictures{[] { NetworkImages::shared().resetForTesting(); }};
    std::optional<QImage> got;
    NetworkImages::shared().load(RemoteShopApi::gamingBgUrl(QStringLiteral("arena")), 440, nullptr,
                                 [&](const QImage& image) { got = image; });
    ASSERT_TRUE(spinUntil([&] { return got.has_value(); }));
    EXPECT_FALSE(got->isNull());
    EXPECT_EQ(got->width(), 440);
}
