#include "core/json.h"
#include "session_fixture.h"

namespace {

TEST_F(StoreTest, GettersGiveDefaultsBeforeTheBoxIsOpen) {
    EXPECT_FALSE(BoxStore::isOpen(SessionBox::kName));
    EXPECT_EQ(Settings::get(Setting::Locale), "en");
    EXPECT_EQ(Settings::get(Setting::ThemeMode), "system");
    EXPECT_EQ(Settings::get(Setting::Currency), "IQD");
    EXPECT_EQ(Settings::get(Setting::Palette), "");
    EXPECT_EQ(Settings::get(Setting::PosPrinterMode), "usb");
    EXPECT_EQ(Settings::get(Setting::PosTopMarginMm), 20);
    EXPECT_EQ(Settings::get(Setting::PosBottomMarginMm), 30);
    EXPECT_FALSE(Session::isLoggedIn());
    EXPECT_FALSE(Session::getCurrentUserId().has_value());
    EXPECT_EQ(Session::getCurrentUserName(), "User");
    EXPECT_EQ(Settings::get(Settings::named("sound")), "");
    EXPECT_FALSE(Settings::get(Setting::OnboardingDone));
    EXPECT_FALSE(PinStore::hasPinSet());
    EXPECT_EQ(PinStore::pinLockLeft(), 0);
    // Getters never open the box themselves.
    EXPECT_FALSE(BoxStore::isOpen(SessionBox::kName));
}

TEST_F(StoreTest, WriterBeforeInitOpensTheBoxAndTheValueSurvivesARestart) {
    auto pending = Settings::set(Setting::Locale, "ar");
    // Memory changes at the put, before the write completes.
    EXPECT_EQ(Settings::get(Setting::Locale), "ar");
    ASSERT_TRUE(waitFor(std::move(pending)).ok());
    ASSERT_TRUE(waitFor(Settings::set(Settings::named("sound"), "off")).ok());
    restart();
    EXPECT_EQ(Settings::get(Setting::Locale), "ar");
    EXPECT_EQ(Settings::get(Settings::named("sound")), "off");
}

TEST_F(StoreTest, StoredValuesReadThroughTheirRules) {
    init();
    struct Case {
        QString key, stored;
        std::function<QString()> read;
        QString expected;
    };
    const std::vector<Case> cases{
        {"app_currency", "GBP", [] { return Settings::get(Setting::Currency); }, "IQD"},
        {"app_currency", "usd", [] { return Settings::get(Setting::Currency); }, "IQD"},
        {"app_currency", "TRY", [] { return Settings::get(Setting::Currency); }, "TRY"},
        {"app_locale", "", [] { return Settings::get(Setting::Locale); }, "en"},
        {"app_locale", "ku", [] { return Settings::get(Setting::Locale); }, "ku"},
        {"pos_printer_mode", "WiFi", [] { return Settings::get(Setting::PosPrinterMode); }, "usb"},
        {"pos_printer_mode", "wifi", [] { return Settings::get(Setting::PosPrinterMode); }, "wifi"},
        {"pos_top_margin_mm", "250", [] { return QString::number(Settings::get(Setting::PosTopMarginMm)); },
         "100"},
        {"pos_top_margin_mm", "-3", [] { return QString::number(Settings::get(Setting::PosTopMarginMm)); }, "0"},
        {"pos_top_margin_mm", "x", [] { return QString::number(Settings::get(Setting::PosTopMarginMm)); }, "20"},
        {"pos_bottom_margin_mm", "12.5", [] { return QString::number(Settings::get(Setting::PosBottomMarginMm)); },
         "30"},
        {"pos_bottom_margin_mm", "7", [] { return QString::number(Settings::get(Setting::PosBottomMarginMm)); },
         "7"},
        {"onboarding_done", "true", [] { return QString::number(Settings::get(Setting::OnboardingDone)); }, "0"},
        {"onboarding_done", "1", [] { return QString::number(Settings::get(Setting::OnboardingDone)); }, "1"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(waitFor(sessionBox()->put(c.key, c.stored)).ok());
        EXPECT_EQ(c.read(), c.expected) << c.key.toStdString() << " = " << c.stored.toStdString();
    }
}

TEST_F(StoreTest, PrinterWritersNormaliseWhatTheyStore) {
    ASSERT_TRUE(waitFor(Settings::set(Setting::PosTopMarginMm, 150)).ok());
    ASSERT_TRUE(waitFor(Settings::set(Setting::PosBottomMarginMm, -1)).ok());
    EXPECT_EQ(sessionBox()->getText("pos_top_margin_mm"), "100");
    EXPECT_EQ(sessionBox()->getText("pos_bottom_margin_mm"), "0");
    ASSERT_TRUE(waitFor(Settings::set(Setting::PosPrinterMode, "WiFi")).ok());
    EXPECT_EQ(sessionBox()->getText("pos_printer_mode"), "usb");
    ASSERT_TRUE(waitFor(Settings::set(Setting::PosPrinterMode, "wifi")).ok());
    EXPECT_EQ(sessionBox()->getText("pos_printer_mode"), "wifi");
    ASSERT_TRUE(waitFor(Settings::set(Setting::PosPrinterIp, "  192.168.1.50 \n")).ok());
    EXPECT_EQ(Settings::get(Setting::PosPrinterIp), "192.168.1.50");
}

TEST_F(StoreTest, UserFieldsReadLeniently) {
    init();
    struct Case {
        const char* userJson;
        std::optional<qint64> id;
        QString name;
        double balance;
    };
    const std::vector<Case> cases{
        {R"({"id":42,"name":"Sara","balance":12.25})", 42, "Sara", 12.25},
        {R"({"id":"42","balance":"12.5"})", 42, "User", 12.5},
        {R"({"id":" 42 ","balance":true})", 42, "User", 0},
        {R"({"id":"x","balance":"abc"})", std::nullopt, "User", 0},
        {R"({"id":null})", std::nullopt, "User", 0},
        {R"({"id":4.0})", std::nullopt, "User", 0},
        {R"({"name":7})", std::nullopt, "7", 0},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(waitFor(sessionBox()->put("current_user", QString::fromUtf8(c.userJson))).ok());
        EXPECT_TRUE(Session::isLoggedIn()) << c.userJson;
        EXPECT_EQ(Session::getCurrentUserId(), c.id) << c.userJson;
        EXPECT_EQ(Session::getCurrentUserName(), c.name) << c.userJson;
        EXPECT_DOUBLE_EQ(Session::getCurrentUserBalance(), c.balance) << c.userJson;
    }
}

TEST_F(StoreTest, CurrentUserThatIsNotAnObjectMeansSignedOut) {
    init();
    for (const char* stored : {"", "[1,2]", "\"text\"", "42", "{not json", "null"}) {
        ASSERT_TRUE(waitFor(sessionBox()->put("current_user", QString::fromUtf8(stored))).ok());
        EXPECT_FALSE(Session::isLoggedIn()) << stored;
        EXPECT_FALSE(Session::getCurrentUser().has_value()) << stored;
        EXPECT_EQ(Session::getCurrentUserEmail(), "") << stored;
        EXPECT_FALSE(PinStore::hasPinSet()) << stored;
    }
}

TEST_F(StoreTest, CurrentUserKeepsEveryKeyInOrderAndCopiesAreIndependent) {
    init();
    const Json user = Json::parse(R"({"z":1,"id":5,"avatar":"a.png","extra":{"b":2.0}})");
    signIn(user);
    EXPECT_EQ(sessionBox()->getText("current_user"), QString::fromStdString(user.dump()));
    auto copy = *Session::getCurrentUser();
    copy["avatar"] = "b.png";
    EXPECT_EQ((*Session::getCurrentUser())["avatar"], "a.png");
    EXPECT_EQ(*Session::getCurrentUser(), user);
}

TEST_F(StoreTest, PerUserListsFollowTheSignedInUser) {
    init();
    // Without a user, and with an id that does not read, the key ends in 0.
    ASSERT_TRUE(waitFor(Session::savePerUserText("recent_people_", "nobody")).ok());
    EXPECT_EQ(sessionBox()->getText("recent_people_0"), "nobody");
    signIn(Json{{"id", "x"}});
    EXPECT_EQ(Session::perUserText("recent_people_"), "nobody");

    signIn(Json{{"id", 42}});
    ASSERT_TRUE(waitFor(Session::savePerUserText("recent_people_", "forty-two")).ok());
    ASSERT_TRUE(waitFor(Session::savePerUserText("bank_accounts_", "[]")).ok());
    EXPECT_TRUE(sessionBox()->contains("recent_people_42"));
    EXPECT_TRUE(sessionBox()->contains("bank_accounts_42"));

    ASSERT_TRUE(waitFor(Session::logout()).ok());
    signIn(Json{{"id", "7"}});
    EXPECT_EQ(Session::perUserText("recent_people_"), "");
    EXPECT_EQ(sessionBox()->getText("recent_people_42"), "forty-two");
    signIn(Json{{"id", 42}});
    EXPECT_EQ(Session::perUserText("recent_people_"), "forty-two");
}

TEST_F(StoreTest, LogoutKeepsSettingsAndPinRecords) {
    init();
    signIn(Json{{"id", 3}});
    ASSERT_TRUE(waitFor(PinStore::setPin("1234")).ok());
    ASSERT_TRUE(waitFor(Settings::set(Setting::ThemeMode, "dark")).ok());
    ASSERT_TRUE(waitFor(Session::saveAuthToken("tok")).ok());
    ASSERT_TRUE(waitFor(Session::logout()).ok());
    EXPECT_FALSE(Session::isLoggedIn());
    EXPECT_FALSE(waitFor(Session::getAuthToken()).has_value());
    EXPECT_EQ(Settings::get(Setting::ThemeMode), "dark");
    EXPECT_TRUE(sessionBox()->contains("pin_hash_3"));
}

TEST_F(StoreTest, AFailedWriteReachesTheCaller) {
    init();
    std::optional<Seam> fault(std::in_place, &BoxStore::setWriteFaultForTesting,
                              [] { return QStringLiteral("disk full"); });
    EXPECT_FALSE(waitFor(Settings::set(Settings::named("sound"), "on")).ok());
    EXPECT_FALSE(waitFor(Settings::set(Setting::PosTopMarginMm, 1)).ok());
    fault.reset();
}

}  // namespace
