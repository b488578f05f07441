#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QToolTip>
#include <climits>
#include <cmath>
#include <limits>

#include "core/session.h"
#include "core/settings.h"
#include "home/card_decor_painter.h"
#include "home/catalog_card.h"
#include "home/dashboard_answers.h"
#include "home/home_screen.h"
#include "support/store_fixture.h"

TEST(HomeGreeting, FollowsTheHourBoundaries) {
    struct Case {
        int hour;
        const char* key;
    };
    for (const Case& c : {Case{4, "greet_night"}, Case{5, "greet_morning"}, Case{11, "greet_morning"},
                          Case{12, "greet_afternoon"}, Case{16, "greet_afternoon"}, Case{17, "greet_evening"},
                          Case{21, "greet_evening"}, Case{22, "greet_night"}, Case{0, "greet_night"}})
        EXPECT_STREQ(HomeScreen::greetingKey(c.hour), c.key) << c.hour;
}

TEST(HomeNumbers, AmountsAndCountsNeverLeaveAValueUndefined) {
    struct Amount {
        Json value;
        std::optional<double> read;
    };
    for (const Amount& c :
         {Amount{"12.50", 12.5}, Amount{" 3 ", 3.0}, Amount{12.5, 12.5}, Amount{"abc", std::nullopt},
          Amount{nullptr, std::nullopt}, Amount{"NaN", 0.0}, Amount{"Infinity", 0.0},
          Amount{std::numeric_limits<double>::infinity(), 0.0}, Amount{std::nan(""), 0.0}, Amount{1e300, 1e300}})
        EXPECT_EQ(DashboardAnswers::readAmount(c.value), c.read) << c.value.dump();
    struct Count {
        Json value;
        int read;
    };
    for (const Count& c : {Count{2.9, 2}, Count{-2.9, -2}, Count{"3", 0}, Count{7, 7}, Count{1e300, INT_MAX},
                           Count{-1e300, INT_MIN}, Count{std::numeric_limits<double>::infinity(), 0},
                           Count{std::nan(""), 0}, Count{Json(std::uint64_t(1) << 63), INT_MAX}, Count{true, 0}})
        EXPECT_EQ(DashboardAnswers::readCount(c.value), c.read) << c.value.dump();
}

TEST(HomeBadges, TilesWithTheirOwnBadgeKey) {
    EXPECT_EQ(HomeScreen::badgeKeyOf(QStringLiteral("svc_deposit")), QStringLiteral("deposit"));
    EXPECT_EQ(HomeScreen::badgeKeyOf(QStringLiteral("svc_to_bank")), QStringLiteral("to_bank"));
    EXPECT_EQ(HomeScreen::badgeKeyOf(QStringLiteral("svc_send")), QStringLiteral("svc_send"));
    EXPECT_EQ(HomeScreen::badgeKeyOf(QStringLiteral("cards")), QStringLiteral("cards"));
}

namespace {

QImage render(const CardDecorPainter& painter, QSize size = QSize(400, 200)) {
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(40, 20, 90));
    QPainter p(&img);
    painter.paint(p, QSizeF(size));
    return img;
}

// The share of pixels that differ by more than a rounding step.
double differing(const QImage& a, const QImage& b) {
    int off = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 6 || std::abs(qGreen(p) - qGreen(q)) > 6 ||
                std::abs(qBlue(p) - qBlue(q)) > 6)
                ++off;
        }
    return double(off) / (a.width() * a.height());
}

double brightness(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)); }

}  // namespace

TEST(CardDecor, TheModeScenesMirrorUnderRightToLeftAndTheCirclesDoNot) {
    for (const bool pharaoh : {true, false}) {
        const QImage ltr = render(CardDecorPainter(pharaoh, !pharaoh, false));
        const QImage rtl = render(CardDecorPainter(pharaoh, !pharaoh, true));
        EXPECT_GT(differing(ltr, rtl), 0.01) << pharaoh;
        EXPECT_LT(differing(ltr.mirrored(true, false), rtl), 0.002) << pharaoh;
    }
    EXPECT_EQ(render(CardDecorPainter(false, false, false)), render(CardDecorPainter(false, false, true)));
    // The Zombie moon sits at the far side: near the left edge in right to left.
    const QImage zombieRtl = render(CardDecorPainter(false, true, true));
    EXPECT_GT(brightness(zombieRtl, 28, 10), brightness(zombieRtl, 372, 10));
    // Both flags: the Pharaoh scene wins.
    EXPECT_EQ(render(CardDecorPainter(true, true, false)), render(CardDecorPainter(true, false, false)));
}

TEST(CardDecor, RepaintsOnlyWhenOneOfTheThreeFlagsChanges) {
    const CardDecorPainter base(false, true, false);
    EXPECT_FALSE(CardDecorPainter(false, true, false).shouldRepaint(base));
    EXPECT_TRUE(CardDecorPainter(true, true, false).shouldRepaint(base));
    EXPECT_TRUE(CardDecorPainter(false, false, false).shouldRepaint(base));
    EXPECT_TRUE(CardDecorPainter(false, true, true).shouldRepaint(base));
    CardDecorView view;
    view.setPainter(base);
    const int asked = view.repaintsAsked();
    view.setPainter(CardDecorPainter(false, true, false));
    EXPECT_EQ(view.repaintsAsked(), asked);
    view.setPainter(CardDecorPainter(true, false, false));
    EXPECT_EQ(view.repaintsAsked(), asked + 1);
}

// The options tooltip reads right for every count: the number before the
// word, or after a label where the noun changes with the number.
class OptionsTip : public StoreFixture<> {
protected:
    // One brand of `n` cards, as the catalog groups an answer.
    static ProductGroup variantsOf(int n) {
        Json products = Json::array();
        for (int i = 0; i < n; ++i)
            products.push_back({{"id", i}, {"name", "Zain"}, {"category", "mobile"}, {"group_tag", "zain"}});
        const QList<ProductGroup> groups =
            CatalogData::groupProducts(CatalogData::read({{"products", products}}), QStringLiteral("Card"));
        EXPECT_EQ(groups.size(), 1);
        return groups.front();
    }
};

TEST_F(OptionsTip, ReadsRightForEveryCountInEachLanguage) {
    ASSERT_TRUE(waitFor(Session::init()).ok());
    struct Case {
        const char* locale;
        int variants;
        QString tip;
    };
    const Case cases[] = {
        {"en", 2, "2 options"},
        {"en", 11, "11 options"},
        {"tr", 3, QStringLiteral("3 se\u00E7enek")},
        {"ar", 2, QStringLiteral("\u0627\u0644\u062E\u064A\u0627\u0631\u0627\u062A: 2")},
        {"ar", 11, QStringLiteral("\u0627\u0644\u062E\u064A\u0627\u0631\u0627\u062A: 11")},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(waitFor(Settings::set(Setting::Locale, QString::fromLatin1(c.locale))).ok());
        CatalogCard card(variantsOf(c.variants), QString(), false);
        card.resize(160, 220);
        card.show();
        // The tooltip is asked for when it shows, in the language of then.
        QHelpEvent ask(QEvent::ToolTip, QPoint(10, 10), card.mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(&card, &ask);
        EXPECT_EQ(QToolTip::text(), c.tip) << c.locale << " " << c.variants;
        QToolTip::hideText();
    }

    // A card made before a change of language speaks the new one.
    ASSERT_TRUE(waitFor(Settings::set(Setting::Locale, QStringLiteral("en"))).ok());
    CatalogCard card(variantsOf(2), QString(), false);
    card.show();
    ASSERT_TRUE(waitFor(Settings::set(Setting::Locale, QStringLiteral("ar"))).ok());
    QHelpEvent ask(QEvent::ToolTip, QPoint(10, 10), card.mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(&card, &ask);
    EXPECT_EQ(QToolTip::text(), cases[3].tip);
    QToolTip::hideText();
}

// A card painted again after its group, its size or the language changed
// looks exactly as a card made for what it shows now: nothing it measured
// for its last paint outlives what it was measured for.
class CardFace : public OptionsTip {
protected:
    static ProductGroup brand(const char* name, double price, int n) {
        Json products = Json::array();
        for (int i = 0; i < n; ++i)
            products.push_back({{"id", i},
                                {"name", name},
                                {"category", "mobile"},
                                {"group_tag", name},
                                {"price", price},
                                {"stock", 5 + i}});
        return CatalogData::groupProducts(CatalogData::read({{"products", products}}), QStringLiteral("Card"))
            .front();
    }
    static QImage face(CatalogCard& card) { return card.grab().toImage(); }
};

TEST_F(CardFace, FollowsItsGroupItsSizeAndTheLanguage) {
    ASSERT_TRUE(waitFor(Session::init()).ok());
    // The fresh card must paint its face, not copy the other's.
    Seam painted{&CatalogCard::setKeptFacesForTesting, false, true};
    const ProductGroup zain = brand("Zain", 5, 3), asia = brand("Asiacell with a much longer name", 12.5, 1);
    struct Case {
        const char* change;
        QSize size;
        const char* locale;
        bool otherGroup;
    };
    const Case cases[] = {
        {"another group", {160, 220}, "en", true},
        {"another width", {210, 260}, "en", false},
        {"another language", {160, 220}, "ar", false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(waitFor(Settings::set(Setting::Locale, QStringLiteral("en"))).ok());
        CatalogCard card(zain, QString(), false);
        card.resize(160, 220);
        face(card);
        ASSERT_TRUE(waitFor(Settings::set(Setting::Locale, QString::fromLatin1(c.locale))).ok());
        if (c.otherGroup) card.setGroup(asia, QString(), false);
        card.resize(c.size);
        CatalogCard fresh(c.otherGroup ? asia : zain, QString(), false);
        fresh.resize(c.size);
        fresh.setLayoutDirection(card.layoutDirection());
        EXPECT_EQ(face(card), face(fresh)) << c.change;
    }
    ASSERT_TRUE(waitFor(Settings::set(Setting::Locale, QStringLiteral("en"))).ok());
}

// A card shown again where it was, over the same pixels, is copied from the
// face it kept; anything its face is drawn from or over that differs paints
// it anew. Either way the bytes are those of a card painted in full.
TEST_F(CardFace, IsCopiedOnlyWhereItWouldLookTheSame) {
    ASSERT_TRUE(waitFor(Session::init()).ok());
    ASSERT_TRUE(waitFor(Settings::set(Setting::Locale, QStringLiteral("en"))).ok());
    const ProductGroup zain = brand("Zain", 5, 3), asia = brand("Asiacell", 12.5, 1);
    Seam cleared{&CatalogCard::setKeptFacesForTesting, false, true};
    Seam keeping{&CatalogCard::setKeptFacesForTesting, true, true};
    struct Target {
        QColor beneath = QColor(0xF4F2FA);
        QPoint at;
        QRegion part;  // empty: the whole card
    };
    const auto paint = [](CatalogCard& card, const Target& t) {
        QImage image(240, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(t.beneath);
        card.render(&image, t.at, t.part, QWidget::DrawChildren);
        return image;
    };
    // What a card made for it and painted in full gives.
    const auto straight = [&](const ProductGroup& g, QSize size, Qt::LayoutDirection d, const Target& t) {
        Seam painted{&CatalogCard::setKeptFacesForTesting, false, true};
        CatalogCard fresh(g, QString(), false);
        fresh.resize(size);
        fresh.setLayoutDirection(d);
        return paint(fresh, t);
    };
    struct Case {
        const char* change;
        Target target;
        QSize size = {160, 220};
        Qt::LayoutDirection direction = Qt::LeftToRight;
        bool copied = false;
    };
    const Case cases[] = {
        {"nothing", {}, {160, 220}, Qt::LeftToRight, true},
        {"other pixels beneath", {QColor(0x202030), {}, {}}},
        {"another place on the target", {QColor(0xF4F2FA), QPoint(12, 30), {}}},
        {"a part of it painted", {QColor(0xF4F2FA), QPoint(), QRegion(0, 0, 160, 90)}},
        {"another width", {}, {200, 260}},
        {"the other direction", {}, {160, 220}, Qt::RightToLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        CatalogCard card(zain, QString(), false);
        card.resize(160, 220);
        paint(card, {});
        card.setGroup(asia, QString(), false);
        paint(card, {});
        card.setGroup(zain, QString(), false);
        card.resize(c.size);
        card.setLayoutDirection(c.direction);
        const int before = CatalogCard::facesPaintedForTesting();
        const QImage shown = paint(card, c.target);
        EXPECT_EQ(CatalogCard::facesPaintedForTesting() - before, c.copied ? 0 : 1);
        EXPECT_EQ(shown, straight(zain, c.size, c.direction, c.target));
    }

    // Through a painter that scales it, the card paints in full every time.
    const auto scaled = [](CatalogCard& card) {
        QImage image(330, 450, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(0xF4F2FA));
        QPainter painter(&image);
        painter.scale(2, 2);
        card.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.end();
        return image;
    };
    CatalogCard card(zain, QString(), false);
    card.resize(160, 220);
    scaled(card);
    const int before = CatalogCard::facesPaintedForTesting();
    const QImage twice = scaled(card);
    EXPECT_EQ(CatalogCard::facesPaintedForTesting() - before, 1);
    Seam painted{&CatalogCard::setKeptFacesForTesting, false, true};
    EXPECT_EQ(twice, scaled(card));
}

// However many places and backdrops a card was painted over, the faces kept
// stay within their bound, and the one shown longest ago goes first.
TEST_F(CardFace, KeepsAFewScreensOfFacesAtMost) {
    ASSERT_TRUE(waitFor(Session::init()).ok());
    ASSERT_TRUE(waitFor(Settings::set(Setting::Locale, QStringLiteral("en"))).ok());
    // None kept from before, then kept.
    Seam cleared{&CatalogCard::setKeptFacesForTesting, false, true};
    Seam keeping{&CatalogCard::setKeptFacesForTesting, true, true};
    CatalogCard card(brand("Zain", 5, 3), QString(), false);
    card.resize(160, 220);
    const auto paintOver = [&](int shade) {
        QImage image(160, 220, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(shade % 256, shade / 256, 90));
        const int before = CatalogCard::facesPaintedForTesting();
        card.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return CatalogCard::facesPaintedForTesting() - before;
    };
    for (int shade = 0; shade < 300; ++shade) ASSERT_EQ(paintOver(shade), 1);
    EXPECT_LE(CatalogCard::keptFacesForTesting(), 128);
    EXPECT_EQ(paintOver(299), 0);
    EXPECT_EQ(paintOver(0), 1);
}
