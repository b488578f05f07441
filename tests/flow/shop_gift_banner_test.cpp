#include "theme/shop_gift_banner.h"

#include "flow_fixture.h"

namespace {

constexpr qint64 kHour = 3'600'000;

class ShopGiftBannerTest : public FlowTest {
protected:
    void TearDown() override {
        ShopGiftInfo::resetForTesting();
        FlowTest::TearDown();
    }

    QString text(const char* name) const {
        auto* l = banner->findChild<QLabel*>(QString::fromLatin1(name));
        return l ? l->text() : QStringLiteral("<missing>");
    }
    bool shown(const char* name) const {
        auto* w = banner->findChild<QWidget*>(QString::fromLatin1(name));
        return w && w->isVisibleTo(banner.get());
    }
    void show(const Json& map) {
        const auto info = ShopGiftInfo::fromJson(map);
        ASSERT_TRUE(info);
        banner = std::make_unique<ShopGiftBanner>(*info);
        banner->resize(400, 160);
        banner->show();
    }

    std::unique_ptr<ShopGiftBanner> banner;
};

TEST_F(ShopGiftBannerTest, WithoutOfferShowsTheCountLeftAndNoOfferRow) {
    show(Json{{"every", 50}, {"normal_iqd", 5000}, {"left", 7}});
    EXPECT_EQ(banner->objectName(), "shop_gift_banner");
    EXPECT_EQ(text("shop_gift_title"), "🎁 Shop gift: 50 cards = 5,000 IQD");
    EXPECT_EQ(text("shop_gift_bottom"), "Just 7 more card(s) to earn 5,000 IQD!");
    EXPECT_FALSE(shown("shop_gift_offer"));
}

TEST_F(ShopGiftBannerTest, AnOfferShowsTheStruckNormalGiftAndTheDaysLeft) {
    struct Case {
        qint64 normal, untilFromNow;
        bool struck;
        const char* days;
    };
    for (const Case& c :
         {Case{5000, 30 * kHour, true, "2 days left"}, Case{5000, 5 * kHour, true, "Last day!"},
          Case{8000, 30 * kHour, false, "2 days left"}, Case{9000, 30 * kHour, false, "2 days left"},
          Case{0, 30 * kHour, false, "2 days left"}}) {
        show(Json{{"every", 50},
                  {"normal_iqd", c.normal},
                  {"left", 0},
                  {"offer", true},
                  {"offer_iqd", 8000},
                  {"offer_until_ms", clock.wall() + c.untilFromNow}});
        EXPECT_TRUE(shown("shop_gift_offer"));
        EXPECT_EQ(text("shop_gift_title"), "🎁 Shop gift: 50 cards = 8,000 IQD");
        EXPECT_EQ(text("shop_gift_offer_text"), "Limited-time offer");
        EXPECT_EQ(shown("shop_gift_normal"), c.struck) << c.normal;
        if (c.struck) {
            EXPECT_EQ(text("shop_gift_normal"), "5,000");
        }
        EXPECT_EQ(text("shop_gift_days"), c.days);
        EXPECT_EQ(text("shop_gift_bottom"), "Buy 50 cards from the shop and get 8,000 IQD as a gift!");
    }
}

TEST_F(ShopGiftBannerTest, AnEndedOfferFallsBackToTheNormalGift) {
    show(Json{{"every", 50},
              {"normal_iqd", 5000},
              {"left", 3},
              {"offer", true},
              {"offer_iqd", 8000},
              {"offer_until_ms", clock.wall() + kHour}});
    clock.advance(kHour);
    banner->refresh();
    EXPECT_FALSE(shown("shop_gift_offer"));
    EXPECT_EQ(text("shop_gift_title"), "🎁 Shop gift: 50 cards = 5,000 IQD");
    EXPECT_EQ(text("shop_gift_bottom"), "Just 3 more card(s) to earn 5,000 IQD!");
}

TEST_F(ShopGiftBannerTest, TheFallbackRecordInvitesToBuy) {
    banner = std::make_unique<ShopGiftBanner>(ShopGiftInfo::last());
    EXPECT_EQ(text("shop_gift_title"), "🎁 Shop gift: 100 cards = 10,000 IQD");
    EXPECT_EQ(text("shop_gift_bottom"), "Buy 100 cards from the shop and get 10,000 IQD as a gift!");
}

}  // namespace
