// Every text, field border and focus ring the theme colours reads against its
// background, in every palette and mode, light and dark.
#include "theme_fixture.h"

namespace {

QStringList failures(const QList<ContrastPair>& pairs) {
    QStringList out;
    for (const ContrastPair& p : pairs) {
        const double ratio = ToviraTheme::contrast(p.foreground, p.background);
        if (ratio < p.minimum)
            out << QStringLiteral("%1: %2 on %3 is %4:1, below %5:1")
                       .arg(p.name, p.foreground.name(), p.background.name())
                       .arg(ratio, 0, 'f', 2)
                       .arg(p.minimum);
    }
    return out;
}

TEST_F(ThemeTest, EveryThemedPairReadsInEveryPaletteAndModeLightAndDark) {
    struct Look {
        QString palette;
        int mode;  // index into the mode flags, or -1
    };
    std::vector<Look> looks;
    for (const ToviraPalette& p : ToviraTheme::userPalettes()) looks.push_back({p.id, -1});
    for (int m = 0; m < 4; ++m) looks.push_back({QStringLiteral("tovira"), m});
    int checked = 0;
    for (const Look& look : looks) {
        storePalette(look.palette);
        flags(look.mode == 0, look.mode == 1, look.mode == 2, look.mode == 3);
        ToviraTheme::refreshPalette();
        for (const char* brightness : {"light", "dark"}) {
            themeMode(QString::fromLatin1(brightness));
            SCOPED_TRACE(ToviraTheme::palette().value().id.toStdString() + " " + brightness);
            const QList<ContrastPair> pairs = ToviraTheme::contrastPairs();
            ASSERT_GE(pairs.size(), 14);
            EXPECT_EQ(failures(pairs), QStringList());
            checked += int(pairs.size());
        }
    }
    EXPECT_GE(checked, 12 * 2 * 14);
    flags(false, false, false, false);
}

TEST_F(ThemeTest, TheContrastCheckCatchesAPlantedFaintPair) {
    QList<ContrastPair> pairs = ToviraTheme::contrastPairs();
    pairs.append({QStringLiteral("planted"), QColor(0x2A2A40), QColor(0x0B0B14), 3.0});
    const QStringList found = failures(pairs);
    ASSERT_EQ(found.size(), 1);
    EXPECT_TRUE(found.front().startsWith(QStringLiteral("planted")));
    // The ratio itself: black on white is 21, a colour on itself 1.
    EXPECT_NEAR(ToviraTheme::contrast(Qt::black, Qt::white), 21.0, 0.01);
    EXPECT_NEAR(ToviraTheme::contrast(QColor(0x7C3AED), QColor(0x7C3AED)), 1.0, 0.001);
    EXPECT_NEAR(ToviraTheme::contrast(QColor(0x767676), Qt::white), 4.54, 0.01);
}

// Where the palette's own colours fall short, the themed form differs, and
// only then.
TEST_F(ThemeTest, FocusRingsDarkenOrLightenOnlyWhereNeeded) {
    themeMode("light");
    storePalette("royal");
    ToviraTheme::refreshPalette();
    EXPECT_EQ(ToviraTheme::buttonFill(), QColor(0x4F46E5)) << "white reads on it already";
    EXPECT_EQ(ToviraTheme::focusRing(), QColor(0x4F46E5));
    storePalette("gold");
    ToviraTheme::refreshPalette();
    EXPECT_EQ(ToviraTheme::buttonFill(), QColor(0xD97706)) << "3.2:1, kept";
    EXPECT_NE(ToviraTheme::focusRing(), QColor(0xD97706)) << "2.9:1 on the light page";
    themeMode("dark");
    storePalette("midnight");
    ToviraTheme::refreshPalette();
    EXPECT_NE(ToviraTheme::focusRing(), QColor(0x334155)) << "1.9:1 on the dark page";
    EXPECT_GT(ToviraTheme::focusRing().lightness(), QColor(0x334155).lightness());
}

// A mark in the primary (a section's icon, a filled PIN dot) keeps the colour
// where it reads and is lightened only where it would fade: the New Year
// primary on the dark page read at 1.65:1.
TEST_F(ThemeTest, MarksKeepThePrimaryUnlessItWouldFade) {
    storePalette("tovira");
    flags(false, false, false, true);
    ToviraTheme::refreshPalette();
    themeMode("dark");
    const QColor primary = ToviraTheme::palette().value().primary;
    ASSERT_LT(ToviraTheme::contrast(primary, ToviraTheme::page()), 3.0);
    const QColor mark = ToviraTheme::markOn(primary, ToviraTheme::page());
    EXPECT_GE(ToviraTheme::contrast(mark, ToviraTheme::page()), 3.0);
    EXPECT_GT(mark.lightness(), primary.lightness());
    themeMode("light");
    EXPECT_EQ(ToviraTheme::markOn(ToviraTheme::palette().value().primary, ToviraTheme::page()),
              ToviraTheme::palette().value().primary);
    flags(false, false, false, false);
}

}  // namespace
