// The catalog's pictures through the shared image loader, and its cards'
// taps from the mouse and the keyboard.
#include <QBuffer>
#include <QImage>

#include "home/brand_page.h"
#include "home/catalog_card.h"
#include "home/catalog_view.h"
#include "home_fixture.h"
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
    CatalogView* openTab() {
        MainShell* shell = startShell();
        if (!shell) return nullptr;
        shell->selectTab(1);
        settle();
        auto* view = shell->tabPage(1)->findChild<CatalogView*>();
        if (!view || !spinUntil([&] { return !view->loading(); })) return nullptr;
        settle();
        return view;
    }
    CatalogCard* card(CatalogView* view, const char* title) {
        for (CatalogCard* c : view->findChildren<CatalogCard*>())
            if (c->group().title == QLatin1String(title)) return c;
        return nullptr;
    }
};

TEST_F(CatalogPicturesTest, PicturesComeWithoutTheTokenOncePerAddressAndBadOnesFallBack) {
    CatalogView* view = openTab();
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

TEST_F(CatalogPicturesTest, CardsAndTilesTapFromTheKeyboardAndShrinkWhileHeld) {
    CatalogView* view = openTab();
    ASSERT_NE(view, nullptr);
    auto* press = qobject_cast<PressableScale*>(card(view, "B")->parentWidget());
    ASSERT_NE(press, nullptr);
    EXPECT_EQ(press->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(card(view, "B")->focusPolicy(), Qt::NoFocus);
    // Held down, the card shrinks; released outside it, nothing opens.
    QTest::mousePress(card(view, "B"), Qt::LeftButton);
    EXPECT_TRUE(press->isPressed());
    QTest::mouseRelease(press, Qt::LeftButton, {}, QPoint(-5, -5));
    settle();
    EXPECT_FALSE(press->isPressed());
    EXPECT_EQ(topAs<BrandPage>(), nullptr);

    press->setFocus();
    QTest::keyClick(press, Qt::Key_Return);
    auto* page = waitForTop<BrandPage>();
    ASSERT_NE(page, nullptr);
    auto* tile = page->findChild<BrandTile*>();
    ASSERT_NE(tile, nullptr);
    auto* tilePress = qobject_cast<PressableScale*>(tile->parentWidget());
    ASSERT_NE(tilePress, nullptr);
    tilePress->setFocus();
    QTest::keyClick(tilePress, Qt::Key_Space);
    ASSERT_TRUE(spinUntil([&] { return top() && top()->objectName() == QLatin1String("product_details"); }));
}
