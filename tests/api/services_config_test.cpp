// The backend's tile configuration: refresh and cache, the tile questions,
// and the arrangement of the home screen's tiles.
#include "core/services_config.h"

#include "api_fixture.h"
#include "modes/app_modes.h"

namespace {

const QStringList kHomeTiles = {"svc_internet",   "svc_online",   "svc_mobile",  "svc_esim",     "svc_send",
                                "svc_merchant",   "svc_request",  "svc_deposit", "svc_saving",   "svc_redeem",
                                "svc_card_topup", "svc_withdraw", "svc_to_bank", "svc_invoices", "svc_gift"};

class ServicesConfigTest : public ApiTest {
protected:
    Seam modesSink{&ServicesConfig::setModesSink, [](const Json& modes) { return AppModes::update(modes); }};

    void answer(const Json& body) { backend.on(QStringLiteral("tovira_services"), fake::Reply::json(body)); }
    bool refresh() { return waitFor(ServicesConfig::refresh()); }
    static QStringList arranged() {
        return ServicesConfig::arrange(kHomeTiles, [](const QString& k) { return k; });
    }
};

TEST_F(ServicesConfigTest, ArrangePutsListedTilesFirstAndDropsHiddenOnes) {
    answer({{"success", true},
            {"order", {"svc_send", "svc_gift", "svc_unknown"}},
            {"items", {{"svc_internet", {{"hidden", true}}}}}});
    EXPECT_TRUE(refresh());
    QStringList expected = {"svc_send", "svc_gift"};
    for (const QString& k : kHomeTiles)
        if (k != "svc_send" && k != "svc_gift" && k != "svc_internet") expected << k;
    EXPECT_EQ(arranged(), expected);
    EXPECT_EQ(expected.size(), 14);
}

TEST_F(ServicesConfigTest, ArrangeWorksOnAnyElementTypeAndKeepsItsInput) {
    answer({{"success", true}, {"order", {"b", 5}}, {"items", Json::object()}});
    refresh();
    struct Tile {
        QString key;
        int n;
    };
    const std::vector<Tile> tiles = {{"a", 1}, {"5", 2}, {"c", 3}, {"b", 4}};
    const std::vector<Tile> out = ServicesConfig::arrange(tiles, [](const Tile& t) { return t.key; });
    std::vector<int> order;
    for (const Tile& t : out) order.push_back(t.n);
    EXPECT_EQ(order, (std::vector<int>{4, 2, 1, 3}));
    EXPECT_EQ(tiles[0].n, 1);
}

TEST_F(ServicesConfigTest, WithoutAConfigurationNothingIsHiddenOrMoved) {
    EXPECT_EQ(arranged(), kHomeTiles);
    EXPECT_FALSE(ServicesConfig::isHidden("svc_gift"));
    EXPECT_FALSE(ServicesConfig::isLocked("svc_gift"));
    EXPECT_EQ(ServicesConfig::note("svc_gift"), QString());
}

TEST_F(ServicesConfigTest, OnlyTheBooleanTrueHidesOrLocksAndNotesAreTrimmedText) {
    answer({{"success", true},
            {"items",
             {{"a", {{"hidden", "true"}, {"locked", 1}, {"note", 5}}},
              {"b", {{"hidden", true}, {"locked", true}, {"note", "  "}}},
              {"c", {{"locked", true}, {"note", " Soon "}}},
              {"d", "not an object"}}}});
    EXPECT_TRUE(refresh());
    EXPECT_FALSE(ServicesConfig::isHidden("a"));
    EXPECT_FALSE(ServicesConfig::isLocked("a"));
    EXPECT_EQ(ServicesConfig::note("a"), QStringLiteral("5"));
    EXPECT_TRUE(ServicesConfig::isHidden("b"));
    EXPECT_TRUE(ServicesConfig::isLocked("b"));
    EXPECT_EQ(ServicesConfig::note("b"), QString());
    EXPECT_EQ(ServicesConfig::note("c"), QStringLiteral("Soon"));
    EXPECT_FALSE(ServicesConfig::isLocked("d"));
}

TEST_F(ServicesConfigTest, TheSameAnswerTwiceSavesOnceButHandsTheModesOnEachTime) {
    const Json tiles = {{"svc_gift", {{"locked", true}}}};
    answer({{"success", true}, {"order", {"svc_gift"}}, {"items", tiles}, {"modes", {{"zombie", false}}}});
    EXPECT_TRUE(refresh());
    EXPECT_EQ(Settings::get(Setting::ServicesConfig),
              QStringLiteral(R"({"order":["svc_gift"],"items":{"svc_gift":{"locked":true}}})"));

    // Same tiles, new allow-list: nothing to save, yet the modes were read.
    answer({{"success", true}, {"order", {"svc_gift"}}, {"items", tiles}, {"modes", {{"zombie", true}}}});
    EXPECT_FALSE(refresh());
    EXPECT_TRUE(ServicesConfig::modesChanged());
    EXPECT_TRUE(AppModes::isOpen(QStringLiteral("zombie")));

    EXPECT_FALSE(refresh());
    EXPECT_FALSE(ServicesConfig::modesChanged());
    EXPECT_TRUE(ServicesConfig::isLocked("svc_gift"));
}

TEST_F(ServicesConfigTest, KeysInAnotherOrderCountAsADifferentConfiguration) {
    answer({{"success", true}, {"items", {{"a", {{"locked", true}}}, {"b", {{"hidden", true}}}}}});
    EXPECT_TRUE(refresh());
    answer({{"success", true}, {"items", {{"b", {{"hidden", true}}}, {"a", {{"locked", true}}}}}});
    EXPECT_TRUE(refresh());
    EXPECT_EQ(Settings::get(Setting::ServicesConfig),
              QStringLiteral(R"({"order":null,"items":{"b":{"hidden":true},"a":{"locked":true}}})"));
}

TEST_F(ServicesConfigTest, AFailedAnswerChangesNothingAndClearsTheModesFlag) {
    answer({{"success", true}, {"items", {{"a", {{"hidden", true}}}}}, {"modes", {{"gaming", false}}}});
    EXPECT_TRUE(refresh());
    EXPECT_TRUE(ServicesConfig::modesChanged());
    for (const fake::Reply& failed :
         {fake::Reply::json({{"success", "true"}, {"items", Json::object()}}), fake::Reply::drop()}) {
        backend.on(QStringLiteral("tovira_services"), failed);
        EXPECT_FALSE(refresh());
        EXPECT_FALSE(ServicesConfig::modesChanged());
        EXPECT_TRUE(ServicesConfig::isHidden("a"));
    }
}

TEST_F(ServicesConfigTest, TheCacheIsAppliedAtStartAndADamagedOneIsIgnored) {
    ASSERT_TRUE(waitFor(Settings::set(Setting::ServicesConfig, QStringLiteral("[broken"))).ok());
    ServicesConfig::loadCached();
    EXPECT_EQ(arranged(), kHomeTiles);

    ASSERT_TRUE(
        waitFor(Settings::set(Setting::ServicesConfig,
                              QStringLiteral(R"({"order":["svc_gift"],"items":{"svc_send":{"hidden":true}}})")))
            .ok());
    ServicesConfig::loadCached();
    EXPECT_EQ(arranged().first(), QStringLiteral("svc_gift"));
    EXPECT_FALSE(arranged().contains(QStringLiteral("svc_send")));

    // An answer equal to the cache applies nothing new and saves nothing.
    answer({{"success", true}, {"order", {"svc_gift"}}, {"items", {{"svc_send", {{"hidden", true}}}}}});
    EXPECT_FALSE(refresh());
}

}  // namespace
