#include "theme/palette_card.h"

#include <QLabel>
#include <QTest>

#include "core/app_language.h"
#include "core/json.h"
#include "support/mouse_clicks.h"
#include "theme/mode_switch_rows.h"
#include "theme_fixture.h"
#include "toolkit/segmented_control.h"
#include "toolkit/toggle_switch.h"

namespace {

QStringList shownSwatches(const PaletteCard& card) {
    QStringList ids;
    for (const char* id : {"newyear", "pharaoh", "zombie", "gaming", "tovira", "ocean", "sunset", "rose",
                           "emerald", "royal", "gold", "midnight"})
        if (card.swatch(id) && !card.swatch(id)->isHidden()) ids << id;
    return ids;
}

QStringList shownRows(const PaletteCard& card) {
    QStringList keys;
    for (const char* key : {"ny_mode", "ph_mode", "zb_mode", "gm_mode"})
        if (auto* row = card.findChild<ModeSwitchRow*>(key); row && !row->isHidden()) keys << key;
    return keys;
}

QString selectedSwatch(const PaletteCard& card) {
    QString found;
    for (PaletteSwatch* s : card.findChildren<PaletteSwatch*>())
        if (s->isSelected()) found += s->swatchPalette().id;
    return found;
}

}  // namespace

class PaletteCardTest : public ThemeTest {};

TEST_F(PaletteCardTest, ModeSwatchesAndRowsFollowSeasonAndAllowList) {
    PaletteCard card;
    EXPECT_EQ(shownSwatches(card).join(','),
              "pharaoh,zombie,gaming,tovira,ocean,sunset,rose,emerald,royal,gold,midnight");
    EXPECT_EQ(shownRows(card).join(','), "ph_mode,zb_mode,gm_mode");

    ASSERT_TRUE(waitFor(AppModes::update(Json::parse(R"({"zombie": false, "newyear": true})"))));
    ToviraTheme::redrawAll();
    EXPECT_EQ(shownSwatches(card).mid(0, 3).join(','), "pharaoh,gaming,tovira");
    EXPECT_EQ(shownRows(card).join(','), "ph_mode,gm_mode");

    // In season New Year leads both lists, but only while the server allows it.
    clock.setWall(localMs(2027, 1, 10));
    ToviraTheme::redrawAll();
    EXPECT_EQ(shownSwatches(card).mid(0, 3).join(','), "newyear,pharaoh,gaming");
    EXPECT_EQ(shownRows(card).join(','), "ny_mode,ph_mode,gm_mode");
    ASSERT_TRUE(waitFor(AppModes::update(Json::parse(R"({"zombie": false, "newyear": false})"))));
    ToviraTheme::redrawAll();
    EXPECT_EQ(shownSwatches(card).mid(0, 2).join(','), "pharaoh,gaming");
    EXPECT_EQ(shownRows(card).join(','), "ph_mode,gm_mode");
}

TEST_F(PaletteCardTest, TappingSwatchesMovesTheRingAndTheName) {
    storePalette("ocean");
    ToviraTheme::refreshPalette();
    PaletteCard card;
    card.resize(440, card.sizeHint().height());
    card.show();
    auto* name = card.findChild<QLabel*>("palette_active_name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(selectedSwatch(card), "ocean");
    EXPECT_EQ(name->text(), AppLanguage::translate("palette_ocean"));
    EXPECT_EQ(card.swatch("ocean")->ringColor(), QColor(0x075985));
    EXPECT_EQ(card.swatch("rose")->ringColor().alpha(), 0);

    MouseClicks::click(card.swatch("gaming"));
    ASSERT_TRUE(spinUntil([&] { return ToviraTheme::palette().value().id == "gaming"; }));
    EXPECT_TRUE(GamingMode::enabled().value());
    EXPECT_EQ(selectedSwatch(card), "gaming");  // a mode's swatch is ringed while it is on
    EXPECT_EQ(name->text(), AppLanguage::translate("palette_gaming"));

    MouseClicks::click(card.swatch("rose"));
    ASSERT_TRUE(spinUntil([&] { return ToviraTheme::palette().value().id == "rose"; }));
    EXPECT_FALSE(GamingMode::enabled().value());
    EXPECT_EQ(Settings::get(Setting::Palette), "rose");
    EXPECT_EQ(selectedSwatch(card), "rose");
    EXPECT_EQ(card.swatch("rose")->ringColor(), QColor(0x9F1239));
    EXPECT_EQ(card.swatch("rose")->toolTip(), AppLanguage::translate("palette_rose"));
}

TEST_F(PaletteCardTest, ThemeControlShowsAndSetsTheMode) {
    themeMode("light");
    PaletteCard card;
    SegmentedControl* control = card.themeControl();
    ASSERT_EQ(control->count(), 3);
    EXPECT_EQ(control->segments()[0].value, "system");
    EXPECT_EQ(control->segments()[1].value, "light");
    EXPECT_EQ(control->segments()[2].value, "dark");
    EXPECT_EQ(control->segments()[0].label, AppLanguage::translate("theme_system"));
    EXPECT_EQ(control->currentValue(), "light");

    card.resize(440, card.sizeHint().height());
    card.show();
    MouseClicks::click(control, control->segmentRect(2).center());
    ASSERT_TRUE(spinUntil([] { return ToviraTheme::themeMode().value() == "dark"; }));
    EXPECT_EQ(Settings::get(Setting::ThemeMode), "dark");
    EXPECT_TRUE(ToviraTheme::isDark());
    EXPECT_EQ(control->currentValue(), "dark");
}

TEST_F(PaletteCardTest, ModeRowSwitchesTheModeAndThePalette) {
    PaletteCard card;
    card.resize(440, card.sizeHint().height());
    card.show();
    auto* row = card.findChild<ModeSwitchRow*>("zb_mode");
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->toggle()->isChecked());
    MouseClicks::click(row->toggle());
    ASSERT_TRUE(spinUntil([] { return ToviraTheme::palette().value().id == "zombie"; }));
    EXPECT_TRUE(ZombieMode::enabled().value());
    EXPECT_TRUE(row->toggle()->isChecked());
    EXPECT_EQ(selectedSwatch(card), "zombie");

    MouseClicks::click(row->toggle());
    ASSERT_TRUE(spinUntil([] { return ToviraTheme::palette().value().id == "tovira"; }));
    EXPECT_FALSE(ZombieMode::enabled().value());
    EXPECT_FALSE(row->toggle()->isChecked());
}

// Out of season the switchboard refuses; the redraw puts the switch back.
TEST_F(PaletteCardTest, RefusedSwitchOnLeavesTheSwitchOff) {
    NewYearSettings row;
    row.resize(400, row.sizeHint().height());
    row.show();
    CountingView other;
    MouseClicks::click(row.toggle());
    ASSERT_TRUE(spinUntil([&] { return other.refreshes > 0; }));
    EXPECT_FALSE(NewYear::enabled().value());
    EXPECT_FALSE(row.toggle()->isChecked());
    EXPECT_EQ(ToviraTheme::palette().value().id, "tovira");
}

TEST_F(PaletteCardTest, ATapOnTheRowsTextWorksTheSwitch) {
    PharaohSettings row;
    row.resize(400, row.sizeHint().height());
    row.show();
    auto* title = row.findChildren<QLabel*>().value(1);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), AppLanguage::translate("ph_mode"));
    MouseClicks::clickOver(title);
    ASSERT_TRUE(spinUntil([] { return ToviraTheme::palette().value().id == "pharaoh"; }));
    EXPECT_TRUE(row.toggle()->isChecked());
}

TEST_F(PaletteCardTest, RowsReadTheirFlagOnlyOnRefresh) {
    GamingSettings row;
    EXPECT_EQ(row.objectName(), "gm_mode");
    GamingMode::enabled().setValue(true);
    EXPECT_FALSE(row.toggle()->isChecked());
    row.refresh();
    EXPECT_TRUE(row.toggle()->isChecked());
}
