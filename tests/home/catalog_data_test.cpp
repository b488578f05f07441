#include "home/catalog_data.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <cmath>
#include <limits>

#include "home/catalog_model.h"

namespace {

Json p(qint64 id, const char* tag, Json price, Json stock, Json rank = 0, const char* category = "mobile") {
    return {{"id", id},       {"name", "P" + std::to_string(id)}, {"group_tag", tag}, {"category", category},
            {"price", price}, {"available_stock", stock},         {"best_rank", rank}};
}

QList<qint64> ids(const QList<Json>& list) {
    QList<qint64> out;
    for (const Json& v : list) out << JsonRead::whole(v, "id");
    return out;
}

// What the view shows for an answer and its filters.
QList<ProductGroup> groupsOf(Json answer, const QString& category, const QString& search, bool bestOnly) {
    const auto products = CatalogData::read(std::move(answer));
    QList<ProductGroup> groups =
        CatalogData::groupProducts(products, CatalogData::filter(*products, category, search, bestOnly), "Card");
    if (bestOnly) CatalogData::sortByRank(groups);
    return groups;
}

}  // namespace

struct ReaderCase {
    const char* what;
    Json value;
    double price;
    int stock;
    int rank;
};

// One value read as a price, as `available_stock` and as `best_rank`.
TEST(CatalogReaders, PriceStockAndRankOfOddValues) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const ReaderCase cases[] = {
        {"integer", 7, 7, 7, 7},
        {"real", 7.75, 7.75, 0, 7},
        {"negative real", -2.5, -2.5, 0, -2},
        {"numeric text", "7", 7, 7, 7},
        {"real text", "3.90", 3.9, 0, 0},
        {"text with blanks", " 12 ", 12, 12, 12},
        {"words", "abc", 0, 0, 0},
        {"null", nullptr, 0, 0, 0},
        {"NaN", nan, 0, 0, 0},
        {"NaN text", "NaN", 0, 0, 0},
        {"infinity text", "Infinity", 0, 0, 0},
        {"boolean", true, 0, 0, 0},
        {"huge", 1e300, 1e300, 0, std::numeric_limits<int>::max()},
        {"empty text", "", 0, 0, 0},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(CatalogData::priceFrom(c.value), c.price);
        EXPECT_EQ(CatalogData::stockOf({{"available_stock", c.value}}), c.stock);
        EXPECT_EQ(CatalogData::rankOf(Json{{"best_rank", c.value}}), c.rank);
        // Read once into the answer's products, the same.
        const auto read = CatalogData::read(
            {{"products", {{{"price", c.value}, {"available_stock", c.value}, {"best_rank", c.value}}}}});
        ASSERT_EQ(read->size(), 1);
        EXPECT_DOUBLE_EQ((*read)[0].price, c.price);
        EXPECT_EQ((*read)[0].stock, c.stock);
        EXPECT_EQ(CatalogData::rankOf(CatalogData::groupProducts(read, "Card").front()), c.rank);
    }
    EXPECT_EQ(CatalogData::stockOf(Json::object()), 0);
    EXPECT_EQ(CatalogData::rankOf(Json::object()), 0);
    // Only a JSON number counts on a tile.
    EXPECT_EQ(CatalogData::numericRank({{"best_rank", "2"}}), 0);
    EXPECT_EQ(CatalogData::numericRank({{"best_rank", 7.9}}), 7);
}

struct GroupCase {
    const char* what;
    Json products;
    QString category;
    QString search;
    bool bestOnly;
    QList<QList<qint64>> groups;  // variant ids per group, in order
    QStringList titles;
    QList<qint64> representatives;
    QList<int> stocks;
};

TEST(CatalogGrouping, FiltersGroupsAndOrders) {
    const GroupCase cases[] = {
        {"no products key", Json::object(), "all", "", false, {}, {}, {}, {}},
        {"variants lowest price first",
         {{"products", {p(1, "zain", 7.75, 5), p(2, "zain", "3.9", 2), p(3, "zain", "x", 1)}}},
         "all",
         "",
         false,
         {{3, 2, 1}},
         {"ZAIN"},
         {3},
         {8}},
        {"NaN price sorts as 0",
         {{"products", {p(1, "zain", 2, 5), p(2, "zain", std::numeric_limits<double>::quiet_NaN(), 1)}}},
         "all",
         "",
         false,
         {{2, 1}},
         {"ZAIN"},
         {2},
         {6}},
        {"cheapest out of stock: represented by the cheapest in stock",
         {{"products", {p(1, "zain", 1, 0), p(2, "zain", 5, 3), p(3, "zain", 9, 4)}}},
         "all",
         "",
         false,
         {{1, 2, 3}},
         {"ZAIN"},
         {2},
         {7}},
        {"all out of stock: the cheapest, stock 0",
         {{"products", {p(1, "zain", 5, 0), p(2, "zain", 1, "0")}}},
         "all",
         "",
         false,
         {{2, 1}},
         {"ZAIN"},
         {2},
         {0}},
        {"same tag in two categories: two groups",
         {{"products", {p(1, "steam", 1, 1, 0, "online"), p(2, "steam", 1, 1, 0, "gaming")}}},
         "all",
         "",
         false,
         {{1}, {2}},
         {"STEAM", "STEAM"},
         {1, 2},
         {1, 1}},
        {"untagged products: one group each, titled by name",
         {{"products", {p(1, "", 1, 1), p(2, " ", 1, 1)}}},
         "all",
         "",
         false,
         {{1}, {2}},
         {"P1", "P2"},
         {1, 2},
         {1, 1}},
        {"category case: separate groups, both pass the filter",
         {{"products",
           {p(1, "zain", 1, 1, 0, "Mobile"), p(2, "zain", 1, 1, 0, " mobile "), p(3, "x", 1, 1, 0, "esim")}}},
         "mobile",
         "",
         false,
         {{1}, {2}},
         {"ZAIN", "ZAIN"},
         {1, 2},
         {1, 1}},
        {"search matches the tag in any case",
         {{"products", {p(1, "Zain", 1, 1), p(2, "korek", 1, 1)}}},
         "all",
         "zain",
         false,
         {{1}},
         {"ZAIN"},
         {1},
         {1}},
        {"search matches the name",
         {{"products", {p(1, "zain", 1, 1), p(2, "korek", 1, 1)}}},
         "all",
         "p2",
         false,
         {{2}},
         {"KOREK"},
         {2},
         {1}},
        {"search with no match", {{"products", {p(1, "zain", 1, 1)}}}, "all", "steam", false, {}, {}, {}, {}},
        {"best-only drops rank text and 0, orders by rank",
         {{"products",
           {p(1, "a", 1, 1, 3), p(2, "b", 1, 1, "2"), p(3, "c", 1, 1, 1), p(4, "d", 1, 1, 0),
            p(5, "e", 1, 1, 2.5)}}},
         "all",
         "",
         true,
         {{3}, {5}, {1}},
         {"C", "E", "A"},
         {3, 5, 1},
         {1, 1, 1}},
        {"without best-only the answer order stays",
         {{"products", {p(1, "a", 1, 1, 3), p(2, "b", 1, 1, "2"), p(3, "c", 1, 1, 1)}}},
         "all",
         "",
         false,
         {{1}, {2}, {3}},
         {"A", "B", "C"},
         {1, 2, 3},
         {1, 1, 1}},
        {"items that are not maps are dropped",
         {{"products", {1, "x", p(1, "a", 1, 1), nullptr}}},
         "all",
         "",
         false,
         {{1}},
         {"A"},
         {1},
         {1}},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QList<ProductGroup> groups = groupsOf(c.products, c.category, c.search, c.bestOnly);
        ASSERT_EQ(groups.size(), c.groups.size());
        for (int i = 0; i < groups.size(); ++i) {
            EXPECT_EQ(ids(groups[i].variantMaps()), c.groups[i]);
            EXPECT_EQ(groups[i].title, c.titles[i]);
            EXPECT_EQ(JsonRead::whole(groups[i].productMap(), "id"), c.representatives[i]);
            EXPECT_EQ(groups[i].stock, c.stocks[i]);
        }
    }
}

TEST(CatalogGrouping, RankTextStillRanksWithBestOnlyOffAndAnUntitledGroupUsesTheFallback) {
    QList<ProductGroup> groups = groupsOf({{"products", {p(1, "b", 1, 1, "2")}}}, "all", "", false);
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(CatalogData::rankOf(groups[0]), 2);
    groups = groupsOf({{"products", {{{"price", 1}}}}}, "all", "", false);
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0].title, QStringLiteral("Card"));
    EXPECT_EQ(CatalogData::bundlesIn({Json{{"needs_number", true}}, Json{{"needs_number", "true"}}}), 1);
    groups = groupsOf({{"products", {{{"group_tag", "x"}, {"needs_number", true}}, {{"group_tag", "x"}}}}}, "all",
                      "", false);
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(CatalogData::bundlesIn(groups[0]), 1);
}

// The model after each change of a session shows what filtering and
// grouping the whole answer afresh would, while a longer search reads only
// what the shorter one kept and a search taken back reads nothing.
TEST(CatalogModelTest, EachChangeShowsWhatAFreshPassWouldAndReadsOnlyWhatItMust) {
    Json list = Json::array();
    qint64 id = 0;
    for (const char* tag : {"korek", "kora", "zain", "okra", "xbox", "rok"})
        for (int v = 0; v < 3; ++v) list.push_back(p(++id, tag, 9 - v, v, v == 1 ? 2 : 0, v ? "mobile" : "esim"));
    const Json answer = {{"products", list}};
    struct Step {
        const char* search;
        bool bestOnly;
        int scanned;  // -1: the whole answer
    };
    const Step steps[] = {
        {"", false, -1},    {"k", false, 18},  {"ko", false, 12}, {"kor", false, 6}, {"ko", false, 0},
        {"k", false, 0},    {" K ", false, 0}, {"", false, 0},    {"or", false, 18}, {"kora", false, 6},
        {"kora", true, -1}, {"ko", true, -1},  {"", true, -1},    {"zz", true, 6},   {"", false, 0},
    };
    for (const char* category : {"all", "mobile"}) {
        SCOPED_TRACE(category);
        const auto products = CatalogData::read(answer);
        CatalogModel model(QString::fromLatin1(category), false);
        model.setProducts(products);
        const int all = products->size();
        for (const Step& s : steps) {
            SCOPED_TRACE(std::string(s.search) + (s.bestOnly ? " best" : ""));
            model.setBestOnly(s.bestOnly);
            model.setSearch(QString::fromLatin1(s.search));
            const QList<ProductGroup> fresh =
                groupsOf(answer, QString::fromLatin1(category), QString::fromLatin1(s.search).trimmed().toLower(),
                         s.bestOnly);
            ASSERT_EQ(model.groups().size(), fresh.size());
            for (qsizetype g = 0; g < fresh.size(); ++g) {
                EXPECT_EQ(model.groups()[g].title, fresh[g].title);
                EXPECT_EQ(model.groups()[g].variants, fresh[g].variants);
                EXPECT_EQ(model.groups()[g].product, fresh[g].product);
                EXPECT_EQ(model.groups()[g].stock, fresh[g].stock);
            }
            if (QLatin1String(category) == QLatin1String("all")) {
                EXPECT_EQ(model.lastScanned(), s.scanned < 0 ? all : s.scanned);
            }
        }
    }
}

// A new answer starts over: nothing of the last one's passes is shown.
TEST(CatalogModelTest, ANewAnswerIsFilteredAfresh) {
    CatalogModel model(QStringLiteral("all"), false);
    QSignalSpy changed(&model, &CatalogModel::groupsChanged);
    model.setProducts(CatalogData::read({{"products", {p(1, "korek", 1, 1), p(2, "zain", 1, 1)}}}));
    model.setSearch(QStringLiteral("k"));
    ASSERT_EQ(model.groups().size(), 1);
    model.setProducts(CatalogData::read({{"products", {p(3, "kora", 1, 1), p(4, "okra", 1, 1)}}}));
    ASSERT_EQ(model.groups().size(), 2);
    EXPECT_EQ(model.groups()[0].title, QStringLiteral("KORA"));
    EXPECT_EQ(model.lastScanned(), 2);
    model.setProducts(nullptr);
    EXPECT_TRUE(model.groups().isEmpty());
    EXPECT_FALSE(model.setSearch(QStringLiteral(" k")));
    EXPECT_EQ(changed.count(), 4);
}
