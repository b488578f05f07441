#include <QSignalSpy>
#include <variant>

#include "session_fixture.h"

namespace {

using AnyKey = std::variant<SettingKey<QString>, SettingKey<int>, SettingKey<bool>>;

QString readAsText(const AnyKey& key) {
    return std::visit(
        [](const auto& k) {
            const auto v = Settings::get(k);
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, QString>) return v;
            else return QString::number(v);
        },
        key);
}

QString nameOf(const AnyKey& key) {
    return std::visit([](const auto& k) { return k.name; }, key);
}

class SettingsTest : public StoreTest {
protected:
    void put(const QString& key, const QString& text) { ASSERT_TRUE(waitFor(sessionBox()->put(key, text)).ok()); }
    QSignalSpy changed{&Settings::changes(), &SettingChanges::changed};
};

struct DefaultCase {
    AnyKey key;
    const char* storedName;
    QString fallback;
};

const std::vector<DefaultCase>& defaults() {
    static const std::vector<DefaultCase> cases{
        {Setting::ThemeMode, "app_theme_mode", "system"},
        {Setting::Palette, "app_palette", ""},
        {Setting::Locale, "app_locale", "en"},
        {Setting::Currency, "app_currency", "IQD"},
        {Setting::FxRates, "fx_rates", ""},
        {Setting::ServicesConfig, "services_config", ""},
        {Setting::OnboardingDone, "onboarding_done", "0"},
        {Setting::PosTopMarginMm, "pos_top_margin_mm", "20"},
        {Setting::PosBottomMarginMm, "pos_bottom_margin_mm", "30"},
        {Setting::PosPrinterIp, "pos_printer_ip", ""},
        {Setting::PosPrinterMode, "pos_printer_mode", "usb"},
        {Settings::named("sound"), "setting_sound", ""},
    };
    return cases;
}

TEST_F(SettingsTest, EveryKeyReadsItsDefaultClosedOpenAndUnset) {
    for (const auto& c : defaults()) {
        // The stored name is the user's data: it never changes.
        EXPECT_EQ(nameOf(c.key), QString::fromLatin1(c.storedName));
        EXPECT_EQ(readAsText(c.key), c.fallback) << c.storedName << " (box closed)";
    }
    init();
    for (const auto& c : defaults()) EXPECT_EQ(readAsText(c.key), c.fallback) << c.storedName << " (unset)";
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(SettingsTest, AStoredValueOfTheWrongTypeReadsTheDefault) {
    init();
    struct Case {
        AnyKey key;
        QString stored;
        QString reads;
    };
    const std::vector<Case> cases{
        {Setting::PosTopMarginMm, "x", "20"},
        {Setting::PosTopMarginMm, "12.5", "20"},
        {Setting::PosTopMarginMm, "", "20"},
        {Setting::PosBottomMarginMm, "[3]", "30"},
        {Setting::PosBottomMarginMm, " 7 ", "7"},
        {Setting::PosTopMarginMm, "250", "100"},
        {Setting::OnboardingDone, "true", "0"},
        {Setting::OnboardingDone, "yes", "0"},
        {Setting::OnboardingDone, "1", "1"},
        {Setting::Currency, "usd", "IQD"},
        {Setting::Currency, "", "IQD"},
        {Setting::PosPrinterMode, "bluetooth", "usb"},
        {Setting::Locale, "", "en"},
        {Setting::PosPrinterIp, " 10.0.0.2\n", "10.0.0.2"},
        {Settings::named("sound_tune"), "7", "7"},
    };
    for (const auto& c : cases) {
        put(nameOf(c.key), c.stored);
        EXPECT_EQ(readAsText(c.key), c.reads) << nameOf(c.key).toStdString() << " = " << c.stored.toStdString();
    }
}

TEST_F(SettingsTest, ASetIsReadAtOnceAndStoredAsItWillRead) {
    init();
    struct Case {
        std::function<QCoro::Task<BoxResult>()> set;
        AnyKey key;
        QString reads;
        QString stored;
    };
    const std::vector<Case> cases{
        {[] { return Settings::set(Setting::Locale, "ar"); }, Setting::Locale, "ar", "ar"},
        {[] { return Settings::set(Setting::Currency, "EUR"); }, Setting::Currency, "EUR", "EUR"},
        {[] { return Settings::set(Setting::Currency, "GBP"); }, Setting::Currency, "IQD", "IQD"},
        {[] { return Settings::set(Setting::PosTopMarginMm, 150); }, Setting::PosTopMarginMm, "100", "100"},
        {[] { return Settings::set(Setting::PosBottomMarginMm, -4); }, Setting::PosBottomMarginMm, "0", "0"},
        {[] { return Settings::set(Setting::OnboardingDone, true); }, Setting::OnboardingDone, "1", "1"},
        {[] { return Settings::set(Setting::PosPrinterIp, " 1.2.3.4 "); }, Setting::PosPrinterIp, "1.2.3.4",
         "1.2.3.4"},
        {[] { return Settings::set(Setting::Palette, "ocean"); }, Setting::Palette, "ocean", "ocean"},
        {[] { return Settings::set(Settings::named("modes_open"), "[]"); }, Settings::named("modes_open"), "[]",
         "[]"},
    };
    for (const auto& c : cases) {
        auto pending = c.set();
        EXPECT_EQ(readAsText(c.key), c.reads) << nameOf(c.key).toStdString() << " before the write completes";
        ASSERT_TRUE(waitFor(std::move(pending)).ok());
        EXPECT_EQ(sessionBox()->getText(nameOf(c.key)), c.stored) << nameOf(c.key).toStdString();
    }
    restart();
    EXPECT_EQ(Settings::get(Setting::Locale), "ar");
    EXPECT_EQ(Settings::get(Setting::PosTopMarginMm), 100);
    EXPECT_TRUE(Settings::get(Setting::OnboardingDone));
}

TEST_F(SettingsTest, ChangedFiresOnceForEachRealChange) {
    init();
    struct Step {
        std::function<QCoro::Task<BoxResult>()> set;
        bool fires;
    };
    const std::vector<Step> steps{
        {[] { return Settings::set(Setting::Locale, "ar"); }, true},
        {[] { return Settings::set(Setting::Locale, "ar"); }, false},
        // The default written down reads as before.
        {[] { return Settings::set(Setting::ThemeMode, "system"); }, false},
        {[] { return Settings::set(Setting::Currency, "GBP"); }, false},
        {[] { return Settings::set(Setting::PosTopMarginMm, 150); }, true},
        {[] { return Settings::set(Setting::PosTopMarginMm, 300); }, false},
        {[] { return Settings::set(Setting::OnboardingDone, false); }, false},
        {[] { return Settings::set(Setting::OnboardingDone, true); }, true},
        {[] { return Settings::set(Settings::named("sound"), "off"); }, true},
        {[] { return Settings::set(Settings::named("sound"), "off"); }, false},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        changed.clear();
        ASSERT_TRUE(waitFor(steps[i].set()).ok()) << i;
        EXPECT_EQ(changed.count(), steps[i].fires ? 1 : 0) << "step " << i;
    }
    changed.clear();
    ASSERT_TRUE(waitFor(Settings::set(Setting::PosPrinterMode, "wifi")).ok());
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), "pos_printer_mode");
}

TEST_F(SettingsTest, AWriteBeforeTheBoxIsOpenComparesWithWhatTheFileHolds) {
    init();
    ASSERT_TRUE(waitFor(Settings::set(Setting::Locale, "ku")).ok());
    closeStores();
    changed.clear();
    // Closed, the getter gives the default; the file already says "ku".
    ASSERT_EQ(Settings::get(Setting::Locale), "en");
    ASSERT_TRUE(waitFor(Settings::set(Setting::Locale, "ku")).ok());
    EXPECT_EQ(changed.count(), 0);
}

}  // namespace
