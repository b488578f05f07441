// The demo shop's catalog and the pictures it paints, in this process.
#include <QSet>

#include "api_fixture.h"
#include "core/json.h"
#include "toolkit/network_images.h"

namespace {

class DemoCatalogTest : public ApiTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ApiTest::SetUp());
        backend.enableDemo();
    }
    QImage picture(const QString& address) {
        std::optional<QImage> out;
        NetworkImages::shared().load(address, 120, nullptr, [&](const QImage& i) { out = i; });
        spinUntil([&] { return out.has_value(); });
        return out.value_or(QImage());
    }

    Reset pictures{[] { NetworkImages::shared().resetForTesting(); }};
};

TEST_F(DemoCatalogTest, SpreadsOverCategoriesWithVariantsStockRanksAndBundles) {
    const ApiResult all = waitFor(RemoteShopApi::getDigitalProducts(QStringLiteral("all")));
    ASSERT_TRUE(all["products"].is_array());
    QSet<QString> categories;
    QHash<QString, int> variants;
    int soldOut = 0, ranked = 0, bundles = 0, preorders = 0, pictures = 0;
    for (const Json& p : all["products"]) {
        categories.insert(JsonRead::text(p, "category"));
        ++variants[JsonRead::text(p, "group_tag")];
        soldOut += JsonRead::whole(p, "available_stock") == 0;
        ranked += p["best_rank"].is_number() && JsonRead::whole(p, "best_rank") > 0;
        bundles += JsonRead::isTrue(p, "needs_number");
        preorders += JsonRead::isTrue(p, "preorder");
        pictures += !JsonRead::text(p, "image_url").isEmpty();
        EXPECT_TRUE(p["price"].is_number() && p["available_stock"].is_number());
    }
    EXPECT_EQ(categories, (QSet<QString>{"mobile", "internet", "online", "esim"}));
    int groupsWithVariants = 0;
    for (int n : variants) groupsWithVariants += n >= 2;
    EXPECT_GE(groupsWithVariants, 5);
    EXPECT_GE(soldOut, 2);
    EXPECT_GE(ranked, 5);
    EXPECT_GE(bundles, 2);
    EXPECT_GE(preorders, 1);
    // One brand has no picture of its own and shows its category's.
    EXPECT_EQ(pictures, int(all["products"].size()) - 1);
}

TEST_F(DemoCatalogTest, EveryPictureIsServedPaintedAndEachBrandLooksItsOwn) {
    const ApiResult all = waitFor(RemoteShopApi::getDigitalProducts(QStringLiteral("all")));
    QHash<QString, QRgb> looks;
    for (const Json& p : all["products"]) {
        const QString relative = JsonRead::text(p, "image_url");
        if (relative.isEmpty() || looks.contains(relative)) continue;
        const QImage image = picture(backend.origin() + QLatin1Char('/') + relative);
        ASSERT_FALSE(image.isNull()) << relative.toStdString();
        EXPECT_EQ(image.width(), 120);
        looks.insert(relative, image.pixel(8, image.height() - 8));
    }
    EXPECT_GE(looks.size(), 10);
    EXPECT_EQ(QSet<QRgb>(looks.begin(), looks.end()).size(), looks.size());
    for (const fake::RecordedRequest& r : backend.requestsFor(QStringLiteral("shop_picture")))
        EXPECT_FALSE(r.hasHeader("Authorization"));
    EXPECT_TRUE(picture(backend.apiBase() + QStringLiteral("/index.php?action=shop_picture&key=nobody")).isNull());
}

}  // namespace
