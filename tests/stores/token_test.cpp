#include "core/json.h"
#include "session_fixture.h"

namespace {

const QByteArray kToken = "tok-7f3a9c1e55d2";

TEST_F(StoreTest, TokenLivesInTheCredentialStoreAndNeverInTheBoxFile) {
    init();
    signIn(Json{{"id", 1}});
    ASSERT_TRUE(waitFor(Session::saveAuthToken(QString::fromLatin1(kToken))).ok());
    EXPECT_EQ(secrets->entries.value("auth_token"), QString::fromLatin1(kToken));
    EXPECT_FALSE(sessionBox()->contains("auth_token"));
    EXPECT_FALSE(sessionFileBytes().contains(kToken));
    EXPECT_EQ(waitFor(Session::getAuthToken()), QString::fromLatin1(kToken));

    restart();
    EXPECT_EQ(waitFor(Session::getAuthToken()), QString::fromLatin1(kToken));
    EXPECT_TRUE(Session::isLoggedIn());
}

TEST_F(StoreTest, WithoutACredentialStoreTheTokenStaysInTheBox) {
    secrets->available = false;
    init();
    ASSERT_TRUE(waitFor(Session::saveAuthToken(QString::fromLatin1(kToken))).ok());
    EXPECT_TRUE(sessionFileBytes().contains(kToken));
    restart();
    EXPECT_EQ(waitFor(Session::getAuthToken()), QString::fromLatin1(kToken));
}

TEST_F(StoreTest, ARefusedCredentialWriteKeepsTheTokenInTheBoxAndLogoutClearsBoth) {
    secrets->entries.insert("auth_token", "tok-older");
    init();
    secrets->failWrites = true;
    ASSERT_TRUE(waitFor(Session::saveAuthToken(QString::fromLatin1(kToken))).ok());
    EXPECT_EQ(sessionBox()->getText("auth_token"), QString::fromLatin1(kToken));
    EXPECT_EQ(waitFor(Session::getAuthToken()), QString::fromLatin1(kToken));

    ASSERT_TRUE(waitFor(Session::logout()).ok());
    EXPECT_FALSE(secrets->entries.contains("auth_token"));
    EXPECT_FALSE(sessionFileBytes().contains(kToken));
}

TEST_F(StoreTest, ATokenLeftInTheBoxMovesToTheCredentialStoreWithoutACopy) {
    // A run without a credential store left the token in the box, with
    // other writes after it.
    secrets->available = false;
    init();
    ASSERT_TRUE(waitFor(Session::saveAuthToken(QStringLiteral("tok-old-one"))).ok());
    ASSERT_TRUE(waitFor(Session::saveAuthToken(QString::fromLatin1(kToken))).ok());
    ASSERT_TRUE(waitFor(Settings::set(Setting::Locale, "tr")).ok());
    ASSERT_TRUE(sessionFileBytes().contains(kToken));

    secrets->available = true;
    restart();
    EXPECT_EQ(secrets->entries.value("auth_token"), QString::fromLatin1(kToken));
    EXPECT_EQ(waitFor(Session::getAuthToken()), QString::fromLatin1(kToken));
    const QByteArray bytes = sessionFileBytes();
    EXPECT_FALSE(bytes.contains(kToken));
    EXPECT_FALSE(bytes.contains("tok-old-one"));
    EXPECT_EQ(Settings::get(Setting::Locale), "tr");
}

TEST_F(StoreTest, LogoutRemovesTheTokenEverywhere) {
    secrets->available = false;
    init();
    signIn(Json{{"id", 1}});
    ASSERT_TRUE(waitFor(Session::saveAuthToken(QString::fromLatin1(kToken))).ok());
    ASSERT_TRUE(waitFor(Session::logout()).ok());
    EXPECT_FALSE(sessionFileBytes().contains(kToken));
    EXPECT_FALSE(waitFor(Session::getAuthToken()).has_value());

    secrets->available = true;
    restart();
    ASSERT_TRUE(waitFor(Session::saveAuthToken(QString::fromLatin1(kToken))).ok());
    ASSERT_TRUE(waitFor(Session::logout()).ok());
    EXPECT_FALSE(secrets->entries.contains("auth_token"));
    restart();
    EXPECT_FALSE(waitFor(Session::getAuthToken()).has_value());
}

TEST_F(StoreTest, TokenReadBeforeInitOpensTheBoxAndWaitsForTheLoad) {
    secrets->entries.insert("auth_token", QString::fromLatin1(kToken));
    // Two readers at once share one load.
    auto first = Session::getAuthToken();
    auto second = Session::getAuthToken();
    EXPECT_EQ(waitFor(std::move(first)), QString::fromLatin1(kToken));
    EXPECT_EQ(waitFor(std::move(second)), QString::fromLatin1(kToken));
    EXPECT_TRUE(BoxStore::isOpen(SessionBox::kName));
    EXPECT_EQ(secrets->calls, 1);
}

}  // namespace
