#include "theme/text_roles.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <memory>

#include "theme_fixture.h"

namespace {

QColor textOf(const QWidget* w) { return w->palette().color(QPalette::WindowText); }

// Puts back the application font and the look the test changed.
struct LookGuard {
    QFont font = QApplication::font();
    ToviraPalette palette = ToviraTheme::palette().value();
    QString mode = ToviraTheme::themeMode().value();
    ~LookGuard() {
        ToviraTheme::palette().setValue(palette);
        ToviraTheme::themeMode().setValue(mode);
        QApplication::setFont(font);
    }
};

}  // namespace

// The styling pass alone carries a look change to every stated role: no view
// refreshes here.
TEST_F(ThemeTest, StatedRolesFollowALookChangeThroughTheStylingPass) {
    LookGuard guard;
    QFont plain = QApplication::font();
    plain.setFamily(QStringLiteral("Noto Sans"));
    QApplication::setFont(plain);
    auto page = std::make_unique<QWidget>();
    auto* title = new QLabel(page.get());
    auto* hint = new QLabel(page.get());
    auto* amount = new QLabel(page.get());
    auto* gone = new QLabel(page.get());
    Theme::text(title, TextRole::PageTitle, ColorRole::Ink);
    Theme::text(hint, TextRole::Caption, ColorRole::Error);
    Theme::textColor(hint, ColorRole::Deep);  // a later statement replaces the colour, keeps the font
    Theme::text(amount, TextRole::HeroAmount, QColor(0x16A34A));
    Theme::text(gone, TextRole::Label, ColorRole::Muted);
    delete gone;

    themeMode(QStringLiteral("dark"));
    ASSERT_TRUE(waitFor(ToviraTheme::setPalette(QStringLiteral("ocean"))).ok());
    Theme::applyTheme();

    EXPECT_EQ(textOf(title), QColor(0xF1EEFB));
    EXPECT_EQ(textOf(hint), ToviraTheme::purpleDeep());
    EXPECT_EQ(textOf(amount), QColor(0x16A34A)) << "a record's own colour stays";
    EXPECT_EQ(title->font().family(), QLatin1String(ToviraTheme::kFontFamily)) << "the application font followed";
    EXPECT_EQ(hint->font().pixelSize(), 13);
    EXPECT_EQ(hint->font().weight(), QFont::Medium);

    themeMode(QStringLiteral("light"));
    Theme::applyTheme();
    EXPECT_EQ(textOf(title), QColor(0x150F2E));
    EXPECT_EQ(textOf(hint), QColor(0x075985)) << "ocean's deep colour";
}

TEST_F(ThemeTest, EveryTextRoleBuildsTheFontItsRowNames) {
    struct Case {
        TextRole role;
        int px;
        qreal pt;
        QFont::Weight weight;
        qreal spacing;
        bool struck;
    };
    const Case cases[] = {
        {TextRole::PageTitle, 20, -1, QFont::Black, 0, false},
        {TextRole::Caption, 13, -1, QFont::Medium, 0, false},
        {TextRole::RowTitle, 14, -1, QFont::ExtraBold, 0, false},
        {TextRole::Meta, -1, 11.5 * 72 / 96, QFont::Medium, 0, false},
        {TextRole::OldPrice, 12, -1, QFont::Bold, 0, true},
        // Kept off the scale as their screens give them.
        {TextRole::SplashName, 30, -1, QFont::Black, -0.5, false},
        {TextRole::Small, -1, 12.5 * 72 / 96, QFont::DemiBold, 0, false},
        {TextRole::CardCountdown, 28, -1, QFont::Black, 1.5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.role));
        const QFont f = Theme::font(c.role);
        if (c.px > 0) EXPECT_EQ(f.pixelSize(), c.px);
        else EXPECT_EQ(f.pointSizeF(), c.pt);
        EXPECT_EQ(f.weight(), c.weight);
        EXPECT_EQ(f.letterSpacing(), c.spacing);
        EXPECT_EQ(f.strikeOut(), c.struck);
    }
    EXPECT_EQ(Theme::scaled(Theme::font(TextRole::Countdown), 0.1, 10).pixelSize(), 10) << "never below the floor";
}

// A page beneath the top one takes the new look when it shows again.
TEST_F(ThemeTest, AHiddenPageTakesTheLookItMissedWhenItShows) {
    LookGuard guard;
    QWidget window;
    auto* top = new QWidget(&window);
    auto* beneath = new QWidget(&window);
    auto* shown = new QLabel(top);
    auto* later = new QLabel(beneath);
    Theme::text(shown, TextRole::Body, ColorRole::Ink);
    Theme::text(later, TextRole::Body, ColorRole::Deep);
    window.show();
    beneath->hide();

    themeMode(QStringLiteral("dark"));
    Theme::applyTheme();
    EXPECT_EQ(textOf(shown), QColor(0xF1EEFB));
    beneath->show();
    EXPECT_EQ(textOf(later), ToviraTheme::purpleDeep());

    // Hidden again across two changes, shown once: the last look wins.
    beneath->hide();
    themeMode(QStringLiteral("light"));
    Theme::applyTheme();
    ASSERT_TRUE(waitFor(ToviraTheme::setPalette(QStringLiteral("ocean"))).ok());
    Theme::applyTheme();
    beneath->show();
    EXPECT_EQ(textOf(later), QColor(0x075985));
}
