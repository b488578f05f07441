// The catalog's pictures through the shared image loader, and its cards'
// taps from the mouse and the keyboard.
#include <QBuffer>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>

#include "art/art_canvas.h"
#include "home/brand_page.h"
#include "home/catalog_card.h"
#include "home/catalog_view.h"
#include "home_fixture.h"
#include "support/mouse_clicks.h"
#include "support/seam.h"
#include "theme/decorations.h"
#include "toolkit/network_images.h"

namespace {

QByteArray png(int side) {
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

Json item(int id, const char* tag, const std::string& picture) {
    return {{"id", id},
            {"name", std::string("Card ") + std::to_string(id)},
            {"group_tag", tag},
            {"category", "online"},
            {"price", 5 + id},
            {"available_stock", 3},
            {"image_url", picture}};
}

}  // namespace

class CatalogPicturesTest : public HomeTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(HomeTest::SetUp());
        NetworkImages::shared().resetForTesting();
        // Three brands share one picture; one is not a picture, one too big.
        const std::string shared = "/quenza_api/index.php?action=pic_shared";
        Json list = Json::array({item(1, "a", shared), item(2, "b", shared), item(3, "c", "//" + shared),
                                 item(4, "d", "quenza_api/index.php?action=pic_broken"),
                                 item(5, "e", "quenza_api/index.php?action=pic_huge")});
        backend.on(QStringLiteral("list_shop_cards"), fake::Reply::json({{"success", true}, {"products", list}}));
        backend.on(QStringLiteral("pic_shared"), fake::Reply::raw(200, png(64), "image/png").delayed(50));
        backend.on(QStringLiteral("pic_broken"), fake::Reply::raw(200, "<html>not found</html>", "image/png"));
        QByteArray huge = png(8);
        huge.append(QByteArray(NetworkImages::kMaxBytes, '\0'));
        backend.on(QStringLiteral("pic_huge"), fake::Reply::raw(200, huge, "image/png"));
    }
    void TearDown() override {
        NetworkImages::shared().resetForTesting();
        HomeTest::TearDown();
    }
    CatalogCard* card(CatalogView* view, const char* title) {
        for (CatalogCard* c : view->findChildren<CatalogCard*>())
            if (c->group().title == QLatin1String(title)) return c;
        return nullptr;
    }
};

TEST_F(CatalogPicturesTest, PicturesComeWithoutTheTokenOncePerAddressAndBadOnesFallBack) {
    CatalogView* view = openCatalogTab();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->findChildren<CatalogCard*>().size(), 5);
    for (CatalogCard* c : view->findChildren<CatalogCard*>()) c->grab();
    ASSERT_TRUE(spinUntil([&] {
        return backend.count(QStringLiteral("pic_shared")) == 1 && card(view, "D")->picture()->failed() &&
               card(view, "E")->picture()->failed();
    }));
    answered();
    for (const char* t : {"A", "B", "C"}) {
        SCOPED_TRACE(t);
        EXPECT_FALSE(card(view, t)->picture()->failed());
        EXPECT_EQ(card(view, t)->picture()->url(),
                  backend.origin() + QStringLiteral("/quenza_api/index.php?action=pic_shared"));
    }
    EXPECT_EQ(backend.count(QStringLiteral("pic_shared")), 1);
    for (const char* action : {"pic_shared", "pic_broken", "pic_huge"}) {
        SCOPED_TRACE(action);
        const auto sent = backend.requestsFor(QString::fromLatin1(action));
        ASSERT_EQ(sent.size(), 1);
        const QList<QByteArray> names = sent.front().headerNames();
        EXPECT_FALSE(names.contains("authorization"));
        EXPECT_FALSE(names.contains("x-tovira-client"));
        EXPECT_FALSE(names.contains("x-tovira-build"));
    }
}

TEST_F(CatalogPicturesTest, CardsPaintedOnAPoolThreadGiveTheBytesOfPaintingOnTheirOwn) {
    // A card's face, its words too, is painted from a pool thread while the
    // widget's thread waits; fetched and fallback pictures, both directions.
    CatalogView* view = openCatalogTab();
    ASSERT_NE(view, nullptr);
    for (CatalogCard* c : view->findChildren<CatalogCard*>()) c->grab();
    ASSERT_TRUE(
        spinUntil([&] { return card(view, "A")->picture()->loaded() && card(view, "D")->picture()->failed(); }));
    // Both grabs paint: a kept face would give the first one's bytes back.
    Seam painted{&CatalogCard::setKeptFacesForTesting, false, true};
    answered();
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        for (const char* t : {"A", "D"}) {
            SCOPED_TRACE(std::string(t) + (direction == Qt::RightToLeft ? " rtl" : " ltr"));
            CatalogCard* c = card(view, t);
            c->setLayoutDirection(direction);
            const QImage pooled = c->grab().toImage();
            QImage straight;
            {
                Seam inPlace{&Art::setPoolPaintingEnabledForTesting, false, true};
                straight = c->grab().toImage();
            }
            ASSERT_FALSE(straight.isNull());
            EXPECT_EQ(pooled, straight);
        }
    }
}

TEST_F(CatalogPicturesTest, CardsAndTilesTapFromTheKeyboardAndShrinkWhileHeld) {
    CatalogView* view = openCatalogTab();
    ASSERT_NE(view, nullptr);
    auto* press = qobject_cast<PressableScale*>(card(view, "B")->parentWidget());
    ASSERT_NE(press, nullptr);
    EXPECT_EQ(press->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(card(view, "B")->focusPolicy(), Qt::NoFocus);
    // Held down, the card shrinks; released outside it, nothing opens.
    MouseClicks::press(card(view, "B"));
    EXPECT_TRUE(press->isPressed());
    MouseClicks::release(press, QPoint(-5, -5));
    settle();
    EXPECT_FALSE(press->isPressed());
    EXPECT_EQ(topAs<BrandPage>(), nullptr);

    press->setFocus();
    QTest::keyClick(press, Qt::Key_Return);
    auto* page = waitForTop<BrandPage>();
    ASSERT_NE(page, nullptr);
    // The header card shows whole above the tiles.
    QWidget* header = named(page, "brand_header");
    ASSERT_NE(header, nullptr);
    EXPECT_GE(header->visibleRegion().boundingRect().height(), 124);
    auto* tile = page->findChild<BrandTile*>();
    ASSERT_NE(tile, nullptr);
    auto* tilePress = qobject_cast<PressableScale*>(tile->parentWidget());
    ASSERT_NE(tilePress, nullptr);
    tilePress->setFocus();
    QTest::keyClick(tilePress, Qt::Key_Space);
    ASSERT_TRUE(spinUntil([&] { return top() && top()->objectName() == QLatin1String("product_details"); }));
}

TEST_F(CatalogPicturesTest, TheBestSellersChipChangesItsLookOver200Milliseconds) {
    Seam animations{&AnimationPreference::setDisabledForTesting, false, true};
    CatalogView* view = openCatalogTab();
    ASSERT_NE(view, nullptr);
    auto* chip = named<BestSellersChip>(view, "catalog_best");
    ASSERT_NE(chip, nullptr);
    ASSERT_NE(qobject_cast<PressableScale*>(chip->parentWidget()), nullptr);
    EXPECT_EQ(chip->look(), 0.0);
    click(chip);
    EXPECT_TRUE(view->bestOnly());
    EXPECT_TRUE(chip->isOn());
    EXPECT_EQ(chip->look(), 0.0);
    clock.advance(100);
    ASSERT_TRUE(spinUntil([&] { return chip->look() > 0.0; }));
    EXPECT_LT(chip->look(), 1.0);
    clock.advance(100);
    ASSERT_TRUE(spinUntil([&] { return chip->look() == 1.0; }));
    // Enter on the focused chip turns it off again.
    auto* press = qobject_cast<PressableScale*>(chip->parentWidget());
    press->setFocus();
    QTest::keyClick(press, Qt::Key_Return);
    EXPECT_FALSE(view->bestOnly());
    EXPECT_EQ(backend.count(QStringLiteral("list_shop_cards")), 1);
}

TEST_F(CatalogPicturesTest, CellsAreBuiltAsTheGridScrolls) {
    Json list = Json::array();
    for (int i = 1; i <= 60; ++i) list.push_back(item(i, ("g" + std::to_string(i)).c_str(), ""));
    backend.on(QStringLiteral("list_shop_cards"), fake::Reply::json({{"success", true}, {"products", list}}));
    CatalogView* view = openCatalogTab();
    ASSERT_NE(view, nullptr);
    auto* grid = named<CatalogGrid>(view, "catalog_grid");
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->count(), 60);
    ASSERT_TRUE(spinUntil([&] { return grid->builtCount() > 0; }));
    const int first = grid->builtCount();
    EXPECT_LT(first, 30);
    EXPECT_EQ(view->findChildren<CatalogCard*>().size(), first);
    QScrollBar* bar = view->findChild<QScrollArea*>()->verticalScrollBar();
    bar->setValue(bar->maximum());
    settle();
    EXPECT_GT(grid->builtCount(), first);
    EXPECT_LT(grid->builtCount(), 60);
    // A card built late opens its brand page like the first ones.
    CatalogCard* last = card(view, "G60");
    ASSERT_NE(last, nullptr);
    click(last);
    ASSERT_NE(waitForTop<BrandPage>(), nullptr);
}
