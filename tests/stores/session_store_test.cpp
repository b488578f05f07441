#include "session_fixture.h"

namespace {

using LAS = LocalAuthStore;

TEST_F(StoreTest, GettersGiveDefaultsBeforeTheBoxIsOpen) {
    EXPECT_FALSE(BoxStore::isOpen(LAS::kSessionBoxName));
    EXPECT_EQ(LAS::getAppLocale(), "en");
    EXPECT_EQ(LAS::getAppThemeMode(), "system");
    EXPECT_EQ(LAS::getAppCurrency(), "IQD");
    EXPECT_EQ(LAS::getAppPalette(), "");
    EXPECT_EQ(LAS::getPosPrinterMode(), "usb");
    EXPECT_EQ(LAS::getPosTopMarginMm(), 20);
    EXPECT_EQ(LAS::getPosBottomMarginMm(), 30);
    EXPECT_FALSE(LAS::isLoggedIn());
    EXPECT_FALSE(LAS::getCurrentUserId().has_value());
    EXPECT_EQ(LAS::getCurrentUserName(), "User");
    EXPECT_EQ(LAS::getSetting("sound"), "");
    EXPECT_FALSE(LAS::getOnboardingDone());
    EXPECT_FALSE(LAS::hasPinSet());
    EXPECT_EQ(LAS::pinLockLeft(), 0);
    // Getters never open the box themselves.
    EXPECT_FALSE(BoxStore::isOpen(LAS::kSessionBoxName));
}

TEST_F(StoreTest, WriterBeforeInitOpensTheBoxAndTheValueSurvivesARestart) {
    auto pending = LAS::saveAppLocale("ar");
    // Memory changes at the put, before the write completes.
    EXPECT_EQ(LAS::getAppLocale(), "ar");
    ASSERT_TRUE(waitFor(std::move(pending)).ok());
    ASSERT_TRUE(waitFor(LAS::saveSetting("sound", "off")).ok());
    restart();
    EXPECT_EQ(LAS::getAppLocale(), "ar");
    EXPECT_EQ(LAS::getSetting("sound"), "off");
}

TEST_F(StoreTest, StoredValuesReadThroughTheirRules) {
    init();
    struct Case {
        QString key, stored;
        std::function<QString()> read;
        QString expected;
    };
    const std::vector<Case> cases{
        {"app_currency", "GBP", [] { return LAS::getAppCurrency(); }, "IQD"},
        {"app_currency", "usd", [] { return LAS::getAppCurrency(); }, "IQD"},
        {"app_currency", "TRY", [] { return LAS::getAppCurrency(); }, "TRY"},
        {"app_locale", "", [] { return LAS::getAppLocale(); }, "en"},
        {"app_locale", "ku", [] { return LAS::getAppLocale(); }, "ku"},
        {"pos_printer_mode", "WiFi", [] { return LAS::getPosPrinterMode(); }, "usb"},
        {"pos_printer_mode", "wifi", [] { return LAS::getPosPrinterMode(); }, "wifi"},
        {"pos_top_margin_mm", "250", [] { return QString::number(LAS::getPosTopMarginMm()); }, "100"},
        {"pos_top_margin_mm", "-3", [] { return QString::number(LAS::getPosTopMarginMm()); }, "0"},
        {"pos_top_margin_mm", "x", [] { return QString::number(LAS::getPosTopMarginMm()); }, "20"},
        {"pos_bottom_margin_mm", "12.5", [] { return QString::number(LAS::getPosBottomMarginMm()); }, "30"},
        {"pos_bottom_margin_mm", "7", [] { return QString::number(LAS::getPosBottomMarginMm()); }, "7"},
        {"onboarding_done", "true", [] { return QString::number(LAS::getOnboardingDone()); }, "0"},
        {"onboarding_done", "1", [] { return QString::number(LAS::getOnboardingDone()); }, "1"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(waitFor(sessionBox()->put(c.key, c.stored)).ok());
        EXPECT_EQ(c.read(), c.expected) << c.key.toStdString() << " = " << c.stored.toStdString();
    }
}

TEST_F(StoreTest, PrinterWritersNormaliseWhatTheyStore) {
    ASSERT_TRUE(waitFor(LAS::savePosMarginsMm(150, -1)).ok());
    EXPECT_EQ(sessionBox()->getText("pos_top_margin_mm"), "100");
    EXPECT_EQ(sessionBox()->getText("pos_bottom_margin_mm"), "0");
    ASSERT_TRUE(waitFor(LAS::savePosPrinterMode("WiFi")).ok());
    EXPECT_EQ(sessionBox()->getText("pos_printer_mode"), "usb");
    ASSERT_TRUE(waitFor(LAS::savePosPrinterMode("wifi")).ok());
    EXPECT_EQ(sessionBox()->getText("pos_printer_mode"), "wifi");
    ASSERT_TRUE(waitFor(LAS::savePosPrinterIp("  192.168.1.50 \n")).ok());
    EXPECT_EQ(LAS::getPosPrinterIp(), "192.168.1.50");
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
        EXPECT_TRUE(LAS::isLoggedIn()) << c.userJson;
        EXPECT_EQ(LAS::getCurrentUserId(), c.id) << c.userJson;
        EXPECT_EQ(LAS::getCurrentUserName(), c.name) << c.userJson;
        EXPECT_DOUBLE_EQ(LAS::getCurrentUserBalance(), c.balance) << c.userJson;
    }
}

TEST_F(StoreTest, CurrentUserThatIsNotAnObjectMeansSignedOut) {
    init();
    for (const char* stored : {"", "[1,2]", "\"text\"", "42", "{not json", "null"}) {
        ASSERT_TRUE(waitFor(sessionBox()->put("current_user", QString::fromUtf8(stored))).ok());
        EXPECT_FALSE(LAS::isLoggedIn()) << stored;
        EXPECT_FALSE(LAS::getCurrentUser().has_value()) << stored;
        EXPECT_EQ(LAS::getCurrentUserEmail(), "") << stored;
        EXPECT_FALSE(LAS::hasPinSet()) << stored;
    }
}

TEST_F(StoreTest, CurrentUserKeepsEveryKeyInOrderAndCopiesAreIndependent) {
    init();
    const Json user = Json::parse(R"({"z":1,"id":5,"avatar":"a.png","extra":{"b":2.0}})");
    signIn(user);
    EXPECT_EQ(sessionBox()->getText("current_user"), QString::fromStdString(user.dump()));
    auto copy = *LAS::getCurrentUser();
    copy["avatar"] = "b.png";
    EXPECT_EQ((*LAS::getCurrentUser())["avatar"], "a.png");
    EXPECT_EQ(*LAS::getCurrentUser(), user);
}

TEST_F(StoreTest, PerUserListsFollowTheSignedInUser) {
    init();
    // Without a user, and with an id that does not read, the key ends in 0.
    ASSERT_TRUE(waitFor(LAS::saveRecentPeople("nobody")).ok());
    EXPECT_EQ(sessionBox()->getText("recent_people_0"), "nobody");
    signIn(Json{{"id", "x"}});
    EXPECT_EQ(LAS::getRecentPeople(), "nobody");

    signIn(Json{{"id", 42}});
    ASSERT_TRUE(waitFor(LAS::saveRecentPeople("forty-two")).ok());
    ASSERT_TRUE(waitFor(LAS::saveSavedBankAccounts("[]")).ok());
    EXPECT_TRUE(sessionBox()->contains("recent_people_42"));
    EXPECT_TRUE(sessionBox()->contains("bank_accounts_42"));

    ASSERT_TRUE(waitFor(LAS::logout()).ok());
    signIn(Json{{"id", "7"}});
    EXPECT_EQ(LAS::getRecentPeople(), "");
    EXPECT_EQ(sessionBox()->getText("recent_people_42"), "forty-two");
    signIn(Json{{"id", 42}});
    EXPECT_EQ(LAS::getRecentPeople(), "forty-two");
}

TEST_F(StoreTest, LogoutKeepsSettingsAndPinRecords) {
    init();
    signIn(Json{{"id", 3}});
    ASSERT_TRUE(waitFor(LAS::setPin("1234")).ok());
    ASSERT_TRUE(waitFor(LAS::saveAppThemeMode("dark")).ok());
    ASSERT_TRUE(waitFor(LAS::saveAuthToken("tok")).ok());
    ASSERT_TRUE(waitFor(LAS::logout()).ok());
    EXPECT_FALSE(LAS::isLoggedIn());
    EXPECT_FALSE(waitFor(LAS::getAuthToken()).has_value());
    EXPECT_EQ(LAS::getAppThemeMode(), "dark");
    EXPECT_TRUE(sessionBox()->contains("pin_hash_3"));
}

TEST_F(StoreTest, AFailedWriteReachesTheCaller) {
    init();
    std::optional<Seam> fault(std::in_place, &BoxStore::setWriteFaultForTesting,
                              [] { return QStringLiteral("disk full"); });
    EXPECT_FALSE(waitFor(LAS::saveSetting("sound", "on")).ok());
    EXPECT_FALSE(waitFor(LAS::savePosMarginsMm(1, 2)).ok());
    fault.reset();
}

// ---- saved bank accounts

std::vector<QString> banksOf(const std::vector<SavedBankAccount>& list) {
    std::vector<QString> out;
    for (const auto& a : list) out.push_back(a.bank);
    return out;
}

TEST_F(StoreTest, BankAccountsKeepTheTenNewestFirst) {
    init();
    signIn(Json{{"id", 1}});
    for (int i = 1; i <= 11; ++i)
        ASSERT_TRUE(
            waitFor(LAS::addSavedBankAccount({QString("Bank%1").arg(i), QString("ACC%1").arg(i), "H"})).ok());
    const auto list = LAS::savedBankAccounts();
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(list.front().bank, "Bank11");
    EXPECT_EQ(list.back().bank, "Bank2");
    // Stored as the documented array of text members, in order.
    const Json stored = Json::parse(LAS::getSavedBankAccounts().toStdString());
    ASSERT_TRUE(stored.is_array());
    EXPECT_EQ(stored[0].dump(), R"({"bank":"Bank11","account":"ACC11","holder":"H"})");
}

TEST_F(StoreTest, BankAccountOfTheSameIdentityReplacesTheStoredOne) {
    init();
    signIn(Json{{"id", 1}});
    ASSERT_TRUE(waitFor(LAS::addSavedBankAccount({"FIB", "12-34 ab", "Old"})).ok());
    ASSERT_TRUE(waitFor(LAS::addSavedBankAccount({"Rafidain", "999", "R"})).ok());
    ASSERT_TRUE(waitFor(LAS::addSavedBankAccount({"  fib ", "1234AB", "New"})).ok());
    auto list = LAS::savedBankAccounts();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], (SavedBankAccount{"  fib ", "1234AB", "New"}));
    EXPECT_EQ(list[1].bank, "Rafidain");

    ASSERT_TRUE(waitFor(LAS::removeSavedBankAccount({"FIB", "12 34-ab", ""})).ok());
    EXPECT_EQ(banksOf(LAS::savedBankAccounts()), std::vector<QString>{"Rafidain"});
}

TEST_F(StoreTest, DamagedBankAccountListsReadWhatCanBeRead) {
    init();
    struct Case {
        const char* stored;
        std::vector<SavedBankAccount> expected;
    };
    const std::vector<Case> cases{
        {"not json", {}},
        {R"({"bank":"A","account":"1"})", {}},
        {R"([1,"x",{"bank":"","account":"1"},{"bank":"A"},{"bank":"B","account":22}])", {{"B", "22", ""}}},
        {R"([{"bank":"C","account":"3","holder":null},{"bank":"D","account":"4","holder":5}])",
         {{"C", "3", ""}, {"D", "4", "5"}}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(waitFor(LAS::saveSavedBankAccounts(QString::fromUtf8(c.stored))).ok());
        EXPECT_EQ(LAS::savedBankAccounts(), c.expected) << c.stored;
    }
    // Adding to a damaged list keeps only what read.
    ASSERT_TRUE(waitFor(LAS::saveSavedBankAccounts("[5,{\"bank\":\"B\",\"account\":\"2\"}]")).ok());
    ASSERT_TRUE(waitFor(LAS::addSavedBankAccount({"A", "1", "H"})).ok());
    EXPECT_EQ(LAS::savedBankAccounts().size(), 2u);
}

}  // namespace
