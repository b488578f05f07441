#include <QFile>

#include "core/json.h"
#include "core/recent_people.h"
#include "core/saved_bank_accounts.h"
#include "session_fixture.h"

namespace {

// A session box as an earlier build left it on a computer without a
// credential store: user 42 signed in with a token, every setting changed,
// a PIN set with two wrong entries, user 43's PIN turned off, two saved bank
// accounts and one recent person.
class EarlierFileTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        const QString target = dir.path() + QStringLiteral("/tovira_session_box.tvbox");
        ASSERT_TRUE(QFile::copy(QStringLiteral(STORES_DATA_DIR "/session_box_before_split.tvbox"), target));
        QFile(target).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
};

TEST_F(EarlierFileTest, EverySavedValueReadsAsBefore) {
    init();
    EXPECT_EQ(Session::getCurrentUserId(), 42);
    EXPECT_EQ(Session::getCurrentUserName(), "Sara");
    EXPECT_EQ(Session::getCurrentUserEmail(), "sara@mail.example");
    EXPECT_DOUBLE_EQ(Session::getCurrentUserBalance(), 12.5);

    EXPECT_EQ(Settings::get(Setting::ThemeMode), "dark");
    EXPECT_EQ(Settings::get(Setting::Palette), "ocean");
    EXPECT_EQ(Settings::get(Setting::Locale), "ar");
    EXPECT_EQ(Settings::get(Setting::Currency), "USD");
    EXPECT_EQ(Settings::get(Setting::FxRates), R"({"USD":1310})");
    EXPECT_EQ(Settings::get(Setting::ServicesConfig), R"({"shop":true})");
    EXPECT_TRUE(Settings::get(Setting::OnboardingDone));
    EXPECT_EQ(Settings::get(Setting::PosTopMarginMm), 12);
    EXPECT_EQ(Settings::get(Setting::PosBottomMarginMm), 34);
    EXPECT_EQ(Settings::get(Setting::PosPrinterIp), "10.0.0.9");
    EXPECT_EQ(Settings::get(Setting::PosPrinterMode), "wifi");
    EXPECT_EQ(Settings::get(Settings::named("sound")), "off");

    EXPECT_EQ(SavedBankAccounts::all(),
              (std::vector<BankAccount>{{"FIB", "1234 5678", "Sara K"}, {"Rafidain", "999", "R"}}));
    EXPECT_EQ(RecentPeople::all(), (QList<RecentPerson>{{"dana@mail.example", "Dana"}}));
}

TEST_F(EarlierFileTest, ThePinRecordAndItsCountsStillHold) {
    init();
    EXPECT_TRUE(PinStore::hasPinSet());
    EXPECT_FALSE(PinStore::verifyPin("1111"));
    EXPECT_TRUE(PinStore::verifyPin("2468"));
    // Two wrong entries were counted before: the third and fourth are free,
    // the fifth locks.
    EXPECT_EQ(waitFor(PinStore::registerPinFailure()), 0);
    EXPECT_EQ(waitFor(PinStore::registerPinFailure()), 0);
    EXPECT_EQ(waitFor(PinStore::registerPinFailure()), 30);
    signIn(Json{{"id", 43}});
    EXPECT_TRUE(PinStore::isPinOff());
    EXPECT_FALSE(PinStore::hasPinSet());
}

TEST_F(EarlierFileTest, TheTokenLeftInTheBoxMovesToTheCredentialStore) {
    init();
    EXPECT_EQ(waitFor(Session::getAuthToken()), QStringLiteral("old-token-42"));
    EXPECT_EQ(secrets->entries.value("auth_token"), "old-token-42");
    EXPECT_FALSE(sessionFileBytes().contains("old-token-42"));
}

TEST_F(EarlierFileTest, WithoutACredentialStoreTheTokenStillSignsIn) {
    secrets->available = false;
    init();
    EXPECT_EQ(waitFor(Session::getAuthToken()), QStringLiteral("old-token-42"));
    EXPECT_TRUE(Session::isLoggedIn());
}

}  // namespace
