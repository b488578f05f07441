#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "core/json.h"
#include "theme_fixture.h"

namespace {

struct PaletteCase {
    const char* name;
    bool pharaoh, zombie, gaming, newYear;
    const char* stored;  // "app_palette"
    const char* palette;
    QRgb pageLight, pageDark;
    QRgb deepLight, deepDark;
};

}  // namespace

// The palette rule, the page colour and the deep colour for every mode flag
// (with their precedence) and every user palette, in light and in dark.
TEST_F(ThemeTest, PaletteTable) {
    const PaletteCase cases[] = {
        {"pharaoh", true, false, false, false, "ocean", "pharaoh", 0xF7F2E8, 0x0B0D18, 0x0F2A4F, 0x7391B6},
        {"zombie", false, true, false, false, "ocean", "zombie", 0xF1F3EE, 0x0A0B10, 0x2E1065, 0x9975D2},
        {"gaming", false, false, true, false, "ocean", "gaming", 0xF2F1F8, 0x07060F, 0x701A75, 0xD878E4},
        {"new year keeps the plain page", false, false, false, true, "ocean", "newyear", 0xF5F4FA, 0x0B0B14,
         0x172554, 0x7485B6},
        {"pharaoh beats new year", true, false, false, true, "", "pharaoh", 0xF7F2E8, 0x0B0D18, 0x0F2A4F,
         0x7391B6},
        {"zombie beats gaming", false, true, true, false, "", "zombie", 0xF1F3EE, 0x0A0B10, 0x2E1065, 0x9975D2},
        {"gaming beats new year", false, false, true, true, "", "gaming", 0xF2F1F8, 0x07060F, 0x701A75, 0xD878E4},
        {"all on", true, true, true, true, "", "pharaoh", 0xF7F2E8, 0x0B0D18, 0x0F2A4F, 0x7391B6},
        {"tovira", false, false, false, false, "tovira", "tovira", 0xF5F4FA, 0x0B0B14, 0x5B21B6, 0xAE85F4},
        {"ocean", false, false, false, false, "ocean", "ocean", 0xF5F4FA, 0x0B0B14, 0x075985, 0x62B3DC},
        {"sunset", false, false, false, false, "sunset", "sunset", 0xF5F4FA, 0x0B0B14, 0x9A3412, 0xF29768},
        {"rose", false, false, false, false, "rose", "rose", 0xF5F4FA, 0x0B0B14, 0x9F1239, 0xEC738E},
        {"emerald", false, false, false, false, "emerald", "emerald", 0xF5F4FA, 0x0B0B14, 0x065F46, 0x64BEA2},
        {"royal", false, false, false, false, "royal", "royal", 0xF5F4FA, 0x0B0B14, 0x3730A3, 0x928CEF},
        {"gold", false, false, false, false, "gold", "gold", 0xF5F4FA, 0x0B0B14, 0x92400E, 0xE7AB65},
        {"midnight", false, false, false, false, "midnight", "midnight", 0xF5F4FA, 0x0B0B14, 0x0F172A, 0x818996},
        {"nothing stored", false, false, false, false, "", "tovira", 0xF5F4FA, 0x0B0B14, 0x5B21B6, 0xAE85F4},
        {"unknown id", false, false, false, false, "sparkle", "tovira", 0xF5F4FA, 0x0B0B14, 0x5B21B6, 0xAE85F4},
        {"mode id stored", false, false, false, false, "pharaoh", "tovira", 0xF5F4FA, 0x0B0B14, 0x5B21B6,
         0xAE85F4},
        {"case matters", false, false, false, false, "Ocean", "tovira", 0xF5F4FA, 0x0B0B14, 0x5B21B6, 0xAE85F4},
    };
    for (const PaletteCase& c : cases) {
        SCOPED_TRACE(c.name);
        storePalette(QString::fromLatin1(c.stored));
        flags(c.pharaoh, c.zombie, c.gaming, c.newYear);
        ToviraTheme::refreshPalette();
        EXPECT_EQ(ToviraTheme::palette().value().id, QString::fromLatin1(c.palette));

        themeMode("light");
        EXPECT_FALSE(ToviraTheme::isDark());
        EXPECT_EQ(ToviraTheme::page(), QColor(c.pageLight));
        EXPECT_EQ(ToviraTheme::purpleDeep(), QColor(c.deepLight));

        themeMode("dark");
        EXPECT_TRUE(ToviraTheme::isDark());
        EXPECT_EQ(ToviraTheme::page(), QColor(c.pageDark));
        EXPECT_EQ(ToviraTheme::purpleDeep(), QColor(c.deepDark));
    }
}

TEST_F(ThemeTest, FirstPaletteIsTheEffectiveOneAtFirstRead) {
    // In season, allowed and never switched off: New Year is on from the
    // start, whatever the stored palette says.
    storePalette("rose");
    clock.setWall(localMs(2026, 12, 20));
    EXPECT_EQ(ToviraTheme::palette().value().id, "newyear");
    EXPECT_EQ(ToviraTheme::themeMode().value(), "system");
}

TEST_F(ThemeTest, StoredThemeModeIsTheFirstValue) {
    ASSERT_TRUE(waitFor(Settings::set(Setting::ThemeMode, "dark")).ok());
    EXPECT_EQ(ToviraTheme::themeMode().value(), "dark");
    EXPECT_TRUE(ToviraTheme::isDark());
}

TEST_F(ThemeTest, SystemAndUnknownModesFollowThePlatform) {
    for (const char* mode : {"system", "sepia", ""}) {
        SCOPED_TRACE(mode);
        themeMode(mode);
        platform.set(Brightness::Light);
        EXPECT_FALSE(ToviraTheme::isDark());
        EXPECT_EQ(ToviraTheme::ink(), QColor(0x150F2E));
        platform.set(Brightness::Dark);
        EXPECT_TRUE(ToviraTheme::isDark());
        EXPECT_EQ(ToviraTheme::ink(), QColor(0xF1EEFB));
    }
    // A fixed choice ignores the platform.
    themeMode("light");
    EXPECT_FALSE(ToviraTheme::isDark());
    EXPECT_EQ(Settings::get(Setting::ThemeMode), "light");
}

TEST_F(ThemeTest, SetThemeModeStoresAsGivenAndRedraws) {
    CountingView view;
    themeMode("sepia");
    EXPECT_EQ(Settings::get(Setting::ThemeMode), "sepia");
    EXPECT_EQ(ToviraTheme::themeMode().value(), "sepia");
    EXPECT_EQ(view.refreshes, 1);
}

TEST_F(ThemeTest, BrandGradients) {
    storePalette("tovira");
    ToviraTheme::refreshPalette();
    const QLinearGradient g = ToviraTheme::brandGradient(QRectF(10, 20, 100, 50));
    EXPECT_EQ(g.start(), QPointF(10, 20));
    EXPECT_EQ(g.finalStop(), QPointF(110, 70));
    ASSERT_EQ(g.stops().size(), 3);
    EXPECT_EQ(g.stops()[0], (QGradientStop{0.0, QColor(0x7C3AED)}));
    EXPECT_EQ(g.stops()[1], (QGradientStop{0.6, QColor(0x5F5AF1)}));  // 45 % towards the accent
    EXPECT_EQ(g.stops()[2], (QGradientStop{1.0, QColor(0x4577F5)}));  // 85 %

    const QLinearGradient soft = ToviraTheme::brandGradientSoft(QRectF(10, 20, 100, 50));
    EXPECT_EQ(soft.start(), QPointF(10, 45));
    EXPECT_EQ(soft.finalStop(), QPointF(110, 45));
    ASSERT_EQ(soft.stops().size(), 2);
    EXPECT_EQ(soft.stops()[0].second, QColor(0x7C3AED));
    EXPECT_EQ(soft.stops()[1].second, QColor(0x3B82F6));
}

TEST_F(ThemeTest, FixedColoursByBrightness) {
    struct Fixed {
        const char* name;
        QColor (*get)();
        QRgb dark, light;
    };
    const Fixed fixed[] = {
        {"ink", &ToviraTheme::ink, 0xF1EEFB, 0x150F2E},
        {"muted", &ToviraTheme::muted, 0xA9A3C2, 0x6D6690},
        {"surface", &ToviraTheme::surface, 0x161624, 0xFFFFFF},
        {"surfaceHigh", &ToviraTheme::surfaceHigh, 0x1F1F32, 0xF4F3FA},
        {"border", &ToviraTheme::border, 0x2A2A40, 0xE9E7F3},
        {"bundleBorder", &ToviraTheme::bundleBorder, 0x7A2C53, 0xF9C9E3},
        {"bundleSurface", &ToviraTheme::bundleSurface, 0x2A1420, 0xFDEEF6},
    };
    themeMode("dark");
    for (const Fixed& f : fixed) EXPECT_EQ(f.get(), QColor(f.dark)) << f.name;
    themeMode("light");
    for (const Fixed& f : fixed) EXPECT_EQ(f.get(), QColor(f.light)) << f.name;
}

TEST_F(ThemeTest, ThemeDataCarriesPaletteFontAndToolkitLook) {
    storePalette("emerald");
    ToviraTheme::refreshPalette();
    themeMode("dark");
    const ToviraThemeData d = ToviraTheme::themeData();
    EXPECT_TRUE(d.dark);
    EXPECT_TRUE(QFontDatabase::families().contains("Vazirmatn"));
    EXPECT_EQ(d.font.family(), "Vazirmatn");
    EXPECT_EQ(d.palette.color(QPalette::Window), QColor(0x0B0B14));
    EXPECT_EQ(d.palette.color(QPalette::WindowText), QColor(0xF1EEFB));
    EXPECT_EQ(d.palette.color(QPalette::Highlight), QColor(0x059669));
    EXPECT_EQ(d.toolkitStyle.accent, QColor(0x059669));
    EXPECT_EQ(d.toolkitStyle.sheetBackground, QColor(0x161624));
    EXPECT_EQ(d.toolkitStyle.snackBackground, QColor(0x2E2A40));
    EXPECT_EQ(d.toolkitStyle.focusRing, QColor(0x059669));

    d.apply();
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0x0B0B14));
    EXPECT_EQ(Toolkit::style().accent, QColor(0x059669));

    themeMode("light");
    EXPECT_EQ(ToviraTheme::themeData().toolkitStyle.snackBackground, QColor(0x1F1B2E));
}

// ---- choosing a palette, against the real mode switchboard

TEST_F(ThemeTest, ChoosingAModeSwatchSwitchesTheModeAndKeepsTheStoredChoice) {
    storePalette("ocean");
    CountingView view;
    EXPECT_TRUE(waitFor(ToviraTheme::setPalette("gaming")).ok());
    EXPECT_TRUE(GamingMode::enabled().value());
    EXPECT_EQ(ToviraTheme::palette().value().id, "gaming");
    EXPECT_EQ(Settings::get(Setting::Palette), "ocean");
    EXPECT_EQ(Settings::get(Settings::named("gaming_on")), "on");
    EXPECT_GE(view.refreshes, 1);

    // Another mode swatch replaces the first mode.
    EXPECT_TRUE(waitFor(ToviraTheme::setPalette("pharaoh")).ok());
    EXPECT_TRUE(PharaohMode::enabled().value());
    EXPECT_FALSE(GamingMode::enabled().value());
    EXPECT_EQ(ToviraTheme::palette().value().id, "pharaoh");
    EXPECT_EQ(Settings::get(Setting::Palette), "ocean");
}

TEST_F(ThemeTest, ChoosingAUserPaletteSwitchesEveryModeOff) {
    storePalette("ocean");
    ASSERT_TRUE(waitFor(ToviraTheme::setPalette("gaming")).ok());
    ASSERT_TRUE(GamingMode::enabled().value());

    CountingView view;
    EXPECT_TRUE(waitFor(ToviraTheme::setPalette("rose")).ok());
    EXPECT_FALSE(GamingMode::enabled().value());
    EXPECT_EQ(Settings::get(Settings::named("gaming_on")), "off");
    EXPECT_EQ(Settings::get(Setting::Palette), "rose");
    EXPECT_EQ(ToviraTheme::palette().value().id, "rose");
    EXPECT_GE(view.refreshes, 1);

    // An unknown id is stored as given and shows the default palette.
    EXPECT_TRUE(waitFor(ToviraTheme::setPalette("sparkle")).ok());
    EXPECT_EQ(Settings::get(Setting::Palette), "sparkle");
    EXPECT_EQ(ToviraTheme::palette().value().id, "tovira");
}

TEST_F(ThemeTest, AModeThatMayNotComeOnLeavesThePalette) {
    storePalette("emerald");
    ToviraTheme::refreshPalette();
    // Out of season.
    EXPECT_TRUE(waitFor(ToviraTheme::setPalette("newyear")).ok());
    EXPECT_FALSE(NewYear::enabled().value());
    EXPECT_EQ(ToviraTheme::palette().value().id, "emerald");
    // Blocked by the server.
    ASSERT_TRUE(waitFor(AppModes::update(Json::parse(R"({"zombie": false})"))));
    EXPECT_TRUE(waitFor(ToviraTheme::setPalette("zombie")).ok());
    EXPECT_FALSE(ZombieMode::enabled().value());
    EXPECT_EQ(ToviraTheme::palette().value().id, "emerald");
    // In season the New Year swatch works.
    clock.setWall(localMs(2026, 12, 5));
    EXPECT_TRUE(waitFor(ToviraTheme::setPalette("newyear")).ok());
    EXPECT_TRUE(NewYear::enabled().value());
    EXPECT_EQ(ToviraTheme::palette().value().id, "newyear");
    EXPECT_EQ(Settings::get(Setting::Palette), "emerald");
}

TEST_F(ThemeTest, SwitchingTheLastModeOffReturnsToTheStoredPalette) {
    storePalette("ocean");
    waitFor(ZombieMode::setEnabled(true));
    ToviraTheme::refreshPalette();
    EXPECT_EQ(ToviraTheme::palette().value().id, "zombie");
    waitFor(ZombieMode::setEnabled(false));
    ToviraTheme::refreshPalette();
    EXPECT_EQ(ToviraTheme::palette().value().id, "ocean");
}

TEST_F(ThemeTest, PaletteListenersHearOnlyRealChanges) {
    storePalette("gold");
    ToviraTheme::refreshPalette();
    int heard = 0;
    ToviraTheme::palette().listen([&] { ++heard; });
    CountingView view;
    ToviraTheme::refreshPalette();
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(view.refreshes, 1);  // the redraw still runs
    waitFor(ToviraTheme::setPalette("royal"));
    EXPECT_EQ(heard, 1);
}

// A refused write leaves everything as it was and says so.
TEST_F(ThemeTest, FailedWritesChangeNothing) {
    storePalette("ocean");
    ASSERT_TRUE(waitFor(ToviraTheme::setPalette("gaming")).ok());
    themeMode("light");
    CountingView view;
    std::optional<Seam> fault(std::in_place, &BoxStore::setWriteFaultForTesting,
                              [] { return QStringLiteral("disk full"); });

    const BoxResult palette = waitFor(ToviraTheme::setPalette("rose"));
    EXPECT_FALSE(palette.ok());
    EXPECT_TRUE(GamingMode::enabled().value());
    EXPECT_EQ(ToviraTheme::palette().value().id, "gaming");

    const BoxResult mode = waitFor(ToviraTheme::setThemeMode("dark"));
    EXPECT_FALSE(mode.ok());
    EXPECT_EQ(ToviraTheme::themeMode().value(), "light");
    EXPECT_FALSE(ToviraTheme::isDark());
    EXPECT_EQ(view.refreshes, 0);
}

// The style sheet must parse: a rule Qt cannot read is dropped silently.
TEST_F(ThemeTest, StyleSheetDressesButtonsAndFields) {
    storePalette("ocean");
    ToviraTheme::refreshPalette();
    themeMode("light");
    ToviraTheme::themeData().apply();

    QWidget page;
    page.resize(300, 200);
    auto* filled = new QPushButton("Go", &page);
    filled->setProperty("variant", "filled");
    auto* outlined = new QPushButton("Back", &page);
    outlined->setProperty("variant", "outlined");
    auto* field = new QLineEdit(&page);
    for (QWidget* w : std::initializer_list<QWidget*>{filled, outlined, field}) w->ensurePolished();
    filled->setGeometry(0, 0, 120, filled->sizeHint().height());
    outlined->setGeometry(0, 70, 120, outlined->sizeHint().height());
    field->setGeometry(0, 140, 200, field->sizeHint().height());

    EXPECT_GE(filled->sizeHint().height(), 50);
    EXPECT_LE(filled->sizeHint().height(), 56);
    EXPECT_GE(outlined->sizeHint().height(), 50);
    EXPECT_EQ(QFontInfo(filled->font()).weight(), 800);
    const QImage img = page.grab().toImage();
    EXPECT_EQ(img.pixelColor(60, 6), QColor(0x0284C7)) << "filled in the primary colour";
    EXPECT_EQ(img.pixelColor(60, 70 + 6), QApplication::palette().color(QPalette::Window)) << "outlined is clear";
    EXPECT_EQ(img.pixelColor(100, 140 + field->height() / 2), QColor(0xF4F3FA)) << "fields filled surfaceHigh";
}
