#include <QTest>
#include <functional>

#include "core/currency_service.h"
#include "home/zel_drawer_pickers.h"
#include "modes/app_modes.h"
#include "support/screen_fixture.h"
#include "theme/tovira_theme.h"

namespace {

QString local(int h, int m) { return QTime(h, m).toString(QStringLiteral("HH:mm")); }

}  // namespace

TEST(DrawerPickersNames, EachLanguageInItsOwnScriptAndAnyOtherCodeInEnglish) {
    const std::pair<const char*, QString> cases[] = {
        {"ar", QStringLiteral("العربية")}, {"ku", QStringLiteral("کوردی")},   {"tr", QStringLiteral("Türkçe")},
        {"en", QStringLiteral("English")}, {"fr", QStringLiteral("English")}, {"", QStringLiteral("English")},
        {"AR", QStringLiteral("English")},
    };
    for (const auto& [code, name] : cases)
        EXPECT_EQ(DrawerPickers::languageName(QString::fromLatin1(code)), name) << code;
}

// The pickers over a page in a window, the rate service at the fake backend.
class DrawerPickersTest : public ScreenFixture<> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ScreenFixture::SetUp());
        clock.setWall(QDateTime(QDate(2026, 3, 15), QTime(9, 5)).toMSecsSinceEpoch());
        ASSERT_TRUE(waitFor(Session::init()).ok());
        openWindow(homePage(), true);
    }
    ChoiceSheet* sheet() const { return top<ChoiceSheet>(); }
    QWidget* rowOf(const char* value) const {
        return sheet() ? sheet()->findChild<QWidget*>(QStringLiteral("choice_") + QLatin1String(value)) : nullptr;
    }
    void rates(double eur, double lira) {
        backend.onRates(fake::Reply::json({{"rates", {{"EUR", eur}, {"TRY", lira}}}}));
    }
    Reset themeReset{&ToviraTheme::resetForTesting};
    Reset modesReset{&AppModes::resetForTesting};
};

TEST_F(DrawerPickersTest, TheRateLinesRoundTheDinarAndGiveEurosFourDecimalsAndLiraTwo) {
    struct Case {
        double iqd;
        const char* iqdLine;
    };
    const QString admin = QStringLiteral("  (") + AppLanguage::translate(Tk::rate_admin) + QLatin1Char(')');
    for (const Case& c :
         {Case{1310.4, "1 USD = 1310 IQD"}, Case{1310.5, "1 USD = 1311 IQD"}, Case{1450, "1 USD = 1450 IQD"}}) {
        CurrencyService::setIqdPerUsd(c.iqd);
        const ChoiceContent content = DrawerPickers::currencyContent();
        EXPECT_EQ(content.options[0].subtitle, QString::fromLatin1(c.iqdLine) + admin) << c.iqd;
    }
    // Before any fetch: the saved rates, said to be offline.
    ChoiceContent before = DrawerPickers::currencyContent();
    EXPECT_EQ(before.title, AppLanguage::translate(Tk::pick_currency) + QLatin1Char('\n') +
                                AppLanguage::translate(Tk::rates_offline));
    QStringList values, labels;
    for (const ChoiceOption& o : before.options) {
        values << o.value;
        labels << o.label;
    }
    EXPECT_EQ(values, QStringList({"IQD", "USD", "EUR", "TRY"}));
    EXPECT_EQ(labels, QStringList({"IQD · دینار", "USD · $", "EUR · €", "TRY · ₺"}));
    EXPECT_TRUE(before.options[1].subtitle.isEmpty());

    rates(0.9234567, 34.0);
    waitFor(CurrencyService::refreshRates());
    const ChoiceContent after = DrawerPickers::currencyContent();
    EXPECT_EQ(after.options[2].subtitle, QStringLiteral("1 USD = 0.9235 EUR"));
    EXPECT_EQ(after.options[3].subtitle, QStringLiteral("1 USD = 34.00 TRY"));
    EXPECT_EQ(after.title, AppLanguage::translate(Tk::pick_currency) + QLatin1Char('\n') +
                               AppLanguage::translate(Tk::rates_live) + QStringLiteral(" · ") +
                               AppLanguage::translate(Tk::rates_updated) + QLatin1Char(' ') + local(9, 5));
}

TEST_F(DrawerPickersTest, TheCurrencySheetShowsAtOnceAndFillsInTheRatesWhenTheyAnswer) {
    // The sheet is up before the event loop could take any answer.
    rates(0.5, 40.0);
    DrawerPickers::pickCurrency(nav.get());
    ASSERT_NE(sheet(), nullptr);
    ASSERT_TRUE(CurrencyService::ratesFetchedAt().isNull()) << "the rates answered before the sheet was looked at";
    EXPECT_TRUE(sheet()->title().endsWith(AppLanguage::translate(Tk::rates_offline)));
    EXPECT_NE(sheet()->subtitleOf(QStringLiteral("EUR")), QStringLiteral("1 USD = 0.5000 EUR"));
    QPointer<QWidget> euro = rowOf("EUR");

    answered();
    EXPECT_EQ(backend.ratesRequests(), 1);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->subtitleOf(QStringLiteral("EUR")), QStringLiteral("1 USD = 0.5000 EUR"));
    EXPECT_EQ(sheet()->subtitleOf(QStringLiteral("TRY")), QStringLiteral("1 USD = 40.00 TRY"));
    EXPECT_TRUE(sheet()->title().contains(AppLanguage::translate(Tk::rates_live)));
    // The rows stay (and the keyboard with them): only their lines changed.
    EXPECT_EQ(rowOf("EUR"), euro.data());
}

TEST_F(DrawerPickersTest, ARateRefreshThatFailsStillLeavesTheSheetWithTheSavedRates) {
    backend.onRates(fake::Reply::raw(500, "down", "text/plain"));
    DrawerPickers::pickCurrency(nav.get());
    answered();
    ASSERT_NE(sheet(), nullptr);
    EXPECT_TRUE(sheet()->title().endsWith(AppLanguage::translate(Tk::rates_offline)));
    EXPECT_FALSE(sheet()->subtitleOf(QStringLiteral("EUR")).isEmpty());
}

TEST_F(DrawerPickersTest, EachPickerAppliesTheChoiceAndADismissedOneChangesNothing) {
    rates(0.9, 34.0);
    struct Case {
        const char* name;
        std::function<QCoro::Task<>(QWidget*)> pick;
        std::function<QString()> stored;
        const char* chosen;
    };
    const Case cases[] = {
        {"theme", &DrawerPickers::pickTheme, [] { return ToviraTheme::themeMode().value(); }, "dark"},
        {"language", &DrawerPickers::pickLanguage, [] { return Settings::get(Setting::Locale); }, "tr"},
        {"currency", &DrawerPickers::pickCurrency, [] { return CurrencyService::selectedCurrency(); }, "EUR"},
    };
    for (const Case& c : cases) {
        const QString before = c.stored();
        // Escape and a tap on the scrim leave it as it was.
        c.pick(nav.get());
        settle();
        ASSERT_NE(sheet(), nullptr) << c.name;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        answered();
        EXPECT_EQ(sheet(), nullptr) << c.name;
        EXPECT_EQ(c.stored(), before) << c.name;

        c.pick(nav.get());
        settle();
        click(rowOf(c.chosen));
        answered();
        EXPECT_EQ(sheet(), nullptr) << c.name;
        EXPECT_EQ(c.stored(), QString::fromLatin1(c.chosen)) << c.name;
    }
    EXPECT_EQ(AppLanguage::currentLocale(), QStringLiteral("tr"));
}

TEST_F(DrawerPickersTest, TheKeysStartOnTheCurrentChoiceWalkWithTheArrowsAndTakeWithEnter) {
    DrawerPickers::pickLanguage(nav.get());
    settle();
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->values(), QStringList({"ku", "ar", "en", "tr"}));
    // English is in effect: marked, and where the keys start.
    EXPECT_TRUE(rowOf("en")->findChild<QWidget*>(QStringLiteral("choice_en_mark"))->property("marked").toBool());
    EXPECT_FALSE(rowOf("ar")->findChild<QWidget*>(QStringLiteral("choice_ar_mark"))->property("marked").toBool());
    EXPECT_EQ(QApplication::focusWidget(), rowOf("en"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), rowOf("ar"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    answered();
    EXPECT_EQ(Settings::get(Setting::Locale), QStringLiteral("ar"));
}
