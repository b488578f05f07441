#include "modes/views/mode_banners.h"

#include <QFontMetricsF>
#include <QTest>
#include <functional>
#include <memory>

#include "art/art_views.h"
#include "art/gaming_fx.h"
#include "core/text_keys.h"
#include "game_fixture.h"
#include "modes/views/glow_text.h"
#include "support/mouse_clicks.h"
#include "theme/mode_switch_rows.h"
#include "toolkit/toggle_switch.h"

namespace {

struct BannerCase {
    const char* name;
    std::function<ModeBanner*()> make;
    const char* tune;
    const char* playKey;
};

const std::vector<BannerCase>& banners() {
    static const std::vector<BannerCase> v = {
        {"pharaoh", [] { return new PharaohBanner; }, "pharaoh", "ph_play"},
        {"zombie", [] { return new ZombieBanner; }, "zombie", "zb_play"},
        {"gaming", [] { return new GamingBanner; }, "gaming", "gm_play"},
    };
    return v;
}

QString say(const char* key) { return AppLanguage::translate(QString::fromLatin1(key)); }

}  // namespace

class ModeBannerTest : public GameTest {
protected:
    ModeBanner* show(ModeBanner* banner, Qt::LayoutDirection dir = Qt::LeftToRight) {
        host = std::make_unique<QWidget>();
        host->setLayoutDirection(dir);
        banner->setParent(host.get());
        banner->resize(440, banner->sizeHint().height());
        host->resize(440, banner->height());
        host->show();
        settle();
        return banner;
    }
    void TearDown() override {
        host.reset();
        GameTest::TearDown();
    }
    std::unique_ptr<QWidget> host;
};

// The pill follows AppSound::playing, wherever the tune starts or stops.
TEST_F(ModeBannerTest, ThePillShowsStopOnlyWhileItsOwnTunePlays) {
    for (const BannerCase& c : banners()) {
        SCOPED_TRACE(c.name);
        ModeBanner* banner = show(c.make());
        TunePill* pill = banner->pill();
        ASSERT_EQ(pill->objectName(), c.playKey);
        EXPECT_EQ(pill->label(), say(c.playKey));

        click(pill);
        EXPECT_EQ(AppSound::playing().value(), QString(c.tune));
        EXPECT_EQ(player()->plays.back().asset, AppSound::tune(c.tune).asset);
        EXPECT_TRUE(pill->playingMine());
        EXPECT_EQ(pill->label(), say("sound_stop"));

        // The tune ends by itself: play again, no tap.
        player()->finishLast();
        settle();
        EXPECT_EQ(AppSound::playing().value(), std::nullopt);
        EXPECT_EQ(pill->label(), say(c.playKey));

        // Another tune plays: the pill offers its own, which replaces it.
        waitFor(AppSound::play(QStringLiteral("bells")));
        EXPECT_EQ(pill->label(), say(c.playKey));
        click(pill);
        EXPECT_EQ(AppSound::playing().value(), QString(c.tune));
        click(pill);
        EXPECT_EQ(AppSound::playing().value(), std::nullopt);
        EXPECT_EQ(pill->label(), say(c.playKey));
    }
}

TEST_F(ModeBannerTest, ATuneTheServerBlocksDoesNotPlay) {
    ASSERT_TRUE(waitFor(AppModes::update(Json::parse(R"({"zombie": false})"))));
    ModeBanner* banner = show(new ZombieBanner);
    click(banner->pill());
    EXPECT_EQ(AppSound::playing().value(), std::nullopt);
    EXPECT_FALSE(banner->pill()->playingMine());
}

TEST_F(ModeBannerTest, TheCardIsAHundredAndEightyTwoPixelsHighAndFillsItsPlace) {
    for (const BannerCase& c : banners()) {
        SCOPED_TRACE(c.name);
        ModeBanner* banner = show(c.make());
        EXPECT_EQ(banner->card()->height(), ModeBanner::kHeight);
        const QRect card(banner->card()->mapTo(banner, QPoint()), banner->card()->size());
        EXPECT_EQ(card, banner->rect());
        EXPECT_EQ(banner->scene()->geometry(), banner->card()->rect());
        EXPECT_EQ(banner->title()->text(), say(c.name == std::string("pharaoh")  ? "ph_title"
                                               : c.name == std::string("zombie") ? "zb_title"
                                                                                 : "gm_title"));
    }
}

// Insets follow the reading direction: the column starts 18 px from the
// start edge, the pill sits at the bottom of it.
TEST_F(ModeBannerTest, TheColumnStartsAtTheReadingStart) {
    for (const Qt::LayoutDirection dir : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(int(dir));
        ModeBanner* banner = show(new PharaohBanner, dir);
        QWidget* card = banner->card();
        const QRect title(banner->title()->mapTo(card, QPoint()), banner->title()->size());
        const QRect pill(banner->pill()->mapTo(card, QPoint()), banner->pill()->size());
        const QRect line(banner->subtitle()->mapTo(card, QPoint()), banner->subtitle()->size());
        if (dir == Qt::LeftToRight) {
            EXPECT_EQ(pill.left(), 18);
            EXPECT_EQ(line.left(), 18);
            EXPECT_EQ(title.left(), 18 + 26 + 8);  // after the mark
        } else {
            EXPECT_EQ(card->width() - pill.right() - 1, 18);
            EXPECT_EQ(card->width() - line.right() - 1, 18);
            EXPECT_EQ(card->width() - title.right() - 1, 18 + 26 + 8);
        }
        EXPECT_GE(title.top(), 16);
        EXPECT_LE(title.top(), 18);
        EXPECT_EQ(card->height() - pill.bottom() - 1, 14);
        EXPECT_LE(line.width(), int(card->width() * 0.58));
    }
}

// The rainbow ring of the gaming banner is drawn in its scene's frame and
// turns with the frame's clock; the inside of the card is left as it was.
TEST_F(ModeBannerTest, TheGamingRingTurnsOverTheScene) {
    ModeBanner* banner = show(new GamingBanner);
    auto* frame = banner->findChild<RgbFrame*>();
    ASSERT_NE(frame, nullptr);
    auto grab = [&](double turn) {
        banner->scene()->clock().value().setValue(1.0);
        frame->clock().value().setValue(turn);
        QImage image(banner->size(), QImage::Format_ARGB32_Premultiplied);
        banner->render(&image);
        return image;
    };
    const QImage a = grab(0.0), b = grab(1.5), again = grab(0.0);
    EXPECT_EQ(a, again);
    const int midY = banner->height() / 2;
    EXPECT_NE(a.pixel(1, midY), b.pixel(1, midY));  // on the ring
    EXPECT_EQ(a.pixel(banner->width() / 2, midY), b.pixel(banner->width() / 2, midY));
}

TEST_F(ModeBannerTest, ALongTitleShrinksOntoOneLine) {
    ModeBanner* banner = show(new GamingBanner);
    GlowText* title = banner->title();
    const QFont normal = title->shownFont();
    title->setText(QString(8, u' ').prepend("An exceedingly long arena title for a narrow card"));
    settle();
    const QFont shrunk = title->shownFont();
    EXPECT_EQ(title->shownLines().size(), 1);
    EXPECT_LT(shrunk.pointSizeF() > 0 ? shrunk.pointSizeF() : shrunk.pixelSize(),
              normal.pointSizeF() > 0 ? normal.pointSizeF() : normal.pixelSize());
    EXPECT_LE(QFontMetricsF(shrunk).horizontalAdvance(title->text()), title->width() + 1);
    const QRect shown(title->mapTo(banner->card(), QPoint()), title->size());
    EXPECT_LE(shown.right() + 1, 18 + int(banner->card()->width() * 0.66));
}

// A switch card shows the flag as it was and, when the switchboard refuses,
// the redraw after the switch puts it back.
TEST_F(ModeBannerTest, ASwitchTheServerNowRefusesStaysOff) {
    GamingSettings row;
    row.show();
    EXPECT_EQ(row.objectName(), "gm_mode");
    ASSERT_TRUE(waitFor(AppModes::update(Json::parse(R"({"gaming": false})"))));
    MouseClicks::click(row.toggle());
    ASSERT_TRUE(spinUntil([&] { return !row.toggle()->isChecked(); }));
    EXPECT_FALSE(GamingMode::enabled().value());
    EXPECT_EQ(Settings::get(Settings::named(QStringLiteral("gaming_on"))), "");
}

TEST_F(ModeBannerTest, ASwitchOnTurnsTheModeAndItsPaletteOnThenOff) {
    for (const auto& [row, flag, palette] :
         std::vector<std::tuple<std::function<ModeSwitchRow*()>, ValueNotifier<bool>*, const char*>>{
             {[] { return new PharaohSettings; }, &PharaohMode::enabled(), "pharaoh"},
             {[] { return new ZombieSettings; }, &ZombieMode::enabled(), "zombie"},
             {[] { return new GamingSettings; }, &GamingMode::enabled(), "gaming"}}) {
        SCOPED_TRACE(palette);
        std::unique_ptr<ModeSwitchRow> card(row());
        card->show();
        MouseClicks::click(card->toggle());
        ASSERT_TRUE(spinUntil([&, p = palette] { return ToviraTheme::palette().value().id == p; }));
        EXPECT_TRUE(flag->value());
        EXPECT_TRUE(card->toggle()->isChecked());
        EXPECT_EQ(Settings::get(Settings::named(QString(palette) + "_on")), "on");
        MouseClicks::click(card->toggle());
        ASSERT_TRUE(spinUntil([&, p = palette] { return ToviraTheme::palette().value().id != p; }));
        EXPECT_FALSE(flag->value());
        EXPECT_FALSE(card->toggle()->isChecked());
    }
}
