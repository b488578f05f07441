#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "home/brand_page.h"
#include "home/catalog_card.h"
#include "home/catalog_grid.h"
#include "home/catalog_view.h"
#include "home_fixture.h"

namespace {

Json item(int id, const char* tag, double price, int stock) {
    return {{"id", id},         {"name", std::string("Card ") + std::to_string(id)},
            {"group_tag", tag}, {"category", "mobile"},
            {"price", price},   {"available_stock", stock},
            {"best_rank", id}};
}

}  // namespace

// Six products in three groups against the fake backend, on the shell's tab.
class CatalogTest : public HomeTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(HomeTest::SetUp());
        Json list = Json::array({item(1, "zain", 9, 3), item(2, "zain", 4, 2), item(3, "korek", 5, 1),
                                 item(4, "korek", 2, 0), item(5, "steam", 8, 4), item(6, "steam", 3, 4)});
        backend.on(QStringLiteral("list_shop_cards"), fake::Reply::json({{"success", true}, {"products", list}}));
    }
    // The cards on show: a narrower search hides the rest for later.
    static QList<CatalogCard*> cards(CatalogView* v) {
        QList<CatalogCard*> shown;
        for (CatalogCard* c : v->findChildren<CatalogCard*>())
            if (c->isVisibleTo(v)) shown << c;
        return shown;
    }
};

TEST_F(CatalogTest, ThreeGroupsShowAsThreeCardsAndFiltersSendNoRequest) {
    CatalogView* view = openCatalogTab();
    ASSERT_NE(view, nullptr);
    const auto sent = backend.requestsFor(QStringLiteral("list_shop_cards"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.front().query(QStringLiteral("category")), QStringLiteral("all"));
    EXPECT_EQ(sent.front().query(QStringLiteral("preorder")), QStringLiteral("1"));
    EXPECT_TRUE(sent.front().header("Authorization").isEmpty());
    ASSERT_EQ(cards(view).size(), 3);
    // The shell's tab has the menu sign, not the back arrow.
    EXPECT_FALSE(named(view, "catalog_lead")->property("back").toBool());

    click(named(view, "catalog_best"));
    EXPECT_TRUE(view->bestOnly());
    auto* search = named<QLineEdit>(view, "catalog_search");
    QTest::keyClicks(search, QStringLiteral("  KOREK "));
    settle();
    ASSERT_EQ(cards(view).size(), 1);
    EXPECT_EQ(cards(view).front()->group().title, QStringLiteral("KOREK"));
    // The cheapest variant is out of stock: the card shows the one in stock.
    EXPECT_EQ(JsonRead::whole(cards(view).front()->group().productMap(), "id"), 3);
    click(named(view, "catalog_search_clear"));
    EXPECT_EQ(cards(view).size(), 3);
    EXPECT_EQ(backend.count(QStringLiteral("list_shop_cards")), 1);
}

TEST_F(CatalogTest, AKeystrokeKeepsTheCellsThatStillShowAndTheirTapsFollowTheirGroup) {
    Json list = Json::array();
    int id = 0;
    for (const char* tag : {"zain", "korek", "asia", "kora", "steam", "xbox"})
        for (int v = 0; v < 2; ++v) list.push_back(item(++id, tag, 2 + v, 1));
    backend.on(QStringLiteral("list_shop_cards"), fake::Reply::json({{"success", true}, {"products", list}}));
    CatalogView* view = openCatalogTab();
    ASSERT_NE(view, nullptr);
    auto* grid = named<CatalogGrid>(view, "catalog_grid");
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->count(), 6);
    ASSERT_EQ(grid->builtCount(), 6);
    QList<QPointer<QWidget>> before;
    for (int i = 0; i < 6; ++i) before << grid->cellAt(i);
    auto titleAt = [&](int i) {
        auto* card = grid->cellAt(i) ? grid->cellAt(i)->findChild<CatalogCard*>() : nullptr;
        return card ? card->group().title : QStringLiteral("<none>");
    };
    auto* search = named<QLineEdit>(view, "catalog_search");

    // "k" keeps two groups: the first two cells stay and show them, the rest hide.
    QTest::keyClicks(search, QStringLiteral("k"));
    settle();
    EXPECT_EQ(named<CatalogGrid>(view, "catalog_grid"), grid);
    ASSERT_EQ(grid->count(), 2);
    EXPECT_EQ(grid->cellAt(0), before[0]);
    EXPECT_EQ(grid->cellAt(1), before[1]);
    EXPECT_EQ(titleAt(0), QStringLiteral("KOREK"));
    EXPECT_EQ(titleAt(1), QStringLiteral("KORA"));
    for (int i = 2; i < 6; ++i) {
        ASSERT_FALSE(before[i].isNull()) << i;
        EXPECT_FALSE(before[i]->isVisibleTo(view)) << i;
    }
    EXPECT_EQ(grid->spareCount(), 4);
    EXPECT_EQ(cards(view).size(), 2);

    // A key that shows the same groups touches no card.
    const CatalogPicture* picture = grid->cellAt(0)->findChild<CatalogCard*>()->picture();
    QTest::keyClicks(search, QStringLiteral("or"));
    settle();
    EXPECT_EQ(grid->cellAt(0)->findChild<CatalogCard*>()->picture(), picture);

    // The tap of a kept cell opens the group it shows now.
    click(grid->cellAt(1)->findChild<CatalogCard*>());
    auto* page = waitForTop<BrandPage>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->variants().size(), 2);
    EXPECT_EQ(JsonRead::text(page->variants()[0], "group_tag"), QStringLiteral("kora"));
    nav()->pop();
    settle();

    // Taking the search back keeps the two cells and shows the hidden ones
    // again in their old places, told their groups anew.
    click(named(view, "catalog_search_clear"));
    ASSERT_EQ(grid->count(), 6);
    ASSERT_TRUE(spinUntil([&] { return grid->builtCount() == 6; }));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(grid->cellAt(i), before[i]) << i;
        EXPECT_TRUE(before[i]->isVisibleTo(view)) << i;
    }
    EXPECT_EQ(grid->spareCount(), 0);
    EXPECT_EQ(cards(view).size(), 6);
    EXPECT_EQ(titleAt(0), QStringLiteral("ZAIN"));
    EXPECT_EQ(titleAt(5), QStringLiteral("XBOX"));

    // Best sellers re-sort the same cells, each card told best-only is on.
    click(named(view, "catalog_best"));
    EXPECT_EQ(grid->cellAt(0), before[0]);
    EXPECT_EQ(titleAt(0), QStringLiteral("ZAIN"));
    EXPECT_TRUE(grid->cellAt(3)->findChild<CatalogCard*>()->bestOnly());
    // No match: the empty state; a new match builds a new grid.
    QTest::keyClicks(search, QStringLiteral("nothing"));
    settle();
    EXPECT_NE(named(view, "catalog_empty"), nullptr);
    EXPECT_EQ(named<CatalogGrid>(view, "catalog_grid"), nullptr);
    click(named(view, "catalog_search_clear"));
    ASSERT_NE(named<CatalogGrid>(view, "catalog_grid"), nullptr);
    EXPECT_EQ(named<CatalogGrid>(view, "catalog_grid")->count(), 6);
    EXPECT_EQ(backend.count(QStringLiteral("list_shop_cards")), 1);
}

TEST_F(CatalogTest, ACardOpensItsBrandPageAndClosingTheDetailsReloadsOnce) {
    CatalogView* view = openCatalogTab();
    ASSERT_NE(view, nullptr);
    CatalogCard* zain = nullptr;
    for (CatalogCard* c : cards(view))
        if (c->group().title == QLatin1String("ZAIN")) zain = c;
    ASSERT_NE(zain, nullptr);
    click(zain);
    auto* page = waitForTop<BrandPage>();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->variants().size(), 2);
    EXPECT_EQ(JsonRead::number(page->variants()[0], "price"), 4);
    EXPECT_EQ(JsonRead::number(page->variants()[1], "price"), 9);
    EXPECT_EQ(page->lowestPrice(), 4);

    // The reload sells one variant out; the page shows it without leaving.
    Json list = Json::array({item(1, "zain", 9, 0), item(2, "zain", 4, 2)});
    backend.on(QStringLiteral("list_shop_cards"), fake::Reply::json({{"success", true}, {"products", list}}));
    auto tiles = page->findChildren<BrandTile*>();
    ASSERT_EQ(tiles.size(), 2);
    click(tiles[0]);
    ASSERT_NE(waitForTop<View>(), nullptr);
    ASSERT_EQ(nav()->currentWidget()->objectName(), QStringLiteral("product_details"));
    nav()->pop();
    ASSERT_TRUE(spinUntil([&] { return backend.count(QStringLiteral("list_shop_cards")) == 2 && !page->busy(); }));
    answered();
    EXPECT_EQ(backend.count(QStringLiteral("list_shop_cards")), 2);
    ASSERT_EQ(page->variants().size(), 2);
    EXPECT_EQ(JsonRead::whole(page->variants()[1], "available_stock"), 0);
    tiles = page->findChildren<BrandTile*>();
    ASSERT_EQ(tiles.size(), 2);
    EXPECT_DOUBLE_EQ(tiles[1]->opacity(), BrandPage::kSoldOutOpacity);
}

TEST_F(CatalogTest, OfflineShowsTheOfflineViewAndRetryLoads) {
    connectivity->up = false;
    ConnectivityService::isOnline().setValue(false);
    MainShell* shell = startShell();
    ASSERT_NE(shell, nullptr);
    shell->selectTab(1);
    settle();
    auto* view = shell->tabPage(1)->findChild<CatalogView*>();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(spinUntil([&] { return named(view, "catalog_offline") != nullptr; }));
    EXPECT_EQ(backend.count(QStringLiteral("list_shop_cards")), 0);
    connectivity->up = true;
    click(named(view, "catalog_retry"));
    ASSERT_TRUE(spinUntil([&] { return cards(view).size() == 3; }));
    EXPECT_EQ(backend.count(QStringLiteral("list_shop_cards")), 1);
}

TEST(CatalogLayout, ThreeColumnsFromSevenHundredPixels) {
    EXPECT_EQ(CatalogGrid::columnsFor(699), 2);
    EXPECT_EQ(CatalogGrid::columnsFor(700), 3);
}

TEST(CatalogLayout, CellsAlreadyBuiltMoveToTheOtherSideWhenTheDirectionTurns) {
    // A language switch while the catalog is open turns the grid's direction.
    QWidget window;
    window.resize(440, 700);
    auto* grid = new CatalogGrid(
        3, [](int) { return new QWidget; }, 0.64, 0, &window);
    grid->setGeometry(0, 0, 440, grid->heightForWidth(440));
    window.show();
    const auto cell = [&](int i) { return grid->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).value(i); };
    ASSERT_EQ(grid->builtCount(), 3);
    ASSERT_LT(cell(0)->x(), cell(1)->x());
    grid->setLayoutDirection(Qt::RightToLeft);
    EXPECT_GT(cell(0)->x(), cell(1)->x());
    EXPECT_EQ(cell(0)->geometry().right(), 440 - 1 - 16);
    grid->setLayoutDirection(Qt::LeftToRight);
    EXPECT_EQ(cell(0)->x(), 16);
}

// The catalog opened as a page of its own leads with a back arrow and stands
// on the frame with its own keys: Enter in its search closes nothing, back
// closes it.
TEST_F(CatalogTest, TheCatalogAsAPageTakesEnterInItsSearchAndClosesOnEscape) {
    ASSERT_NE(openCatalogTab(), nullptr);
    const int requests = backend.count(QStringLiteral("list_shop_cards"));
    nav()->push(new HomeScreen(QStringLiteral("mobile")));
    auto* page = waitForTop<HomeScreen>();
    ASSERT_NE(page, nullptr);
    settle();
    auto* view = page->findChild<CatalogView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(named(view, "catalog_lead")->property("back").toBool());
    // A page over it leaves its arrow as it is, for when it shows again.
    nav()->push(new QWidget);
    settle();
    EXPECT_TRUE(named(view, "catalog_lead")->property("back").toBool());
    nav()->pop();
    settle();
    auto* search = named<QLineEdit>(view, "catalog_search");
    search->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(search, QStringLiteral("zain"));
    QTest::keyClick(search, Qt::Key_Return);
    settle();
    EXPECT_EQ(top(), page);
    EXPECT_EQ(cards(view).size(), 1);
    EXPECT_EQ(backend.count(QStringLiteral("list_shop_cards")), requests + 1);
    QTest::keyClick(search, Qt::Key_Escape);
    settle();
    EXPECT_NE(top(), page);
}
