// The session store's sign-in, sign-up, profile refresh and profile update
// against the fake backend.
#include "api_fixture.h"
#include "core/json.h"

namespace {

class SessionRemoteTest : public ApiTest {
protected:
    std::optional<QString> token() { return waitFor(Session::getAuthToken()); }
};

const Json kAnn = {{"id", 7}, {"name", "Ann"}, {"email", "ann@x.example"}, {"balance", 12.5}};

TEST_F(SessionRemoteTest, LoginSendsTheAddressTrimmedAndLowerCasedAndStoresUserThenToken) {
    backend.on(QStringLiteral("login"),
               fake::Reply::json({{"success", true}, {"token", "t-ann"}, {"user", kAnn}}));
    EXPECT_EQ(waitFor(Session::login(QStringLiteral("  Ann@X.Example "), QStringLiteral(" Pw "))), std::nullopt);
    ASSERT_EQ(backend.requests().size(), 1);
    EXPECT_EQ(backend.requests().first().json()["email"], "ann@x.example");
    EXPECT_EQ(backend.requests().first().json()["password"], " Pw ");
    EXPECT_EQ(Session::getCurrentUserId(), 7);
    EXPECT_EQ(token(), QStringLiteral("t-ann"));
}

TEST_F(SessionRemoteTest, LoginRefusalsStoreNothing) {
    struct Case {
        Json answer;
        QString error;
    };
    const std::vector<Case> cases = {
        {{{"success", false}, {"message", "Wrong password."}}, QStringLiteral("Wrong password.")},
        {{{"success", false}, {"message", 5}}, QStringLiteral("Login failed.")},
        {{{"success", "true"}, {"user", kAnn}}, QStringLiteral("Login failed.")},
        {{{"success", true}, {"token", "t"}}, QStringLiteral("Invalid login response.")},
        {{{"success", true}, {"user", "Ann"}, {"token", "t"}}, QStringLiteral("Invalid login response.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.dump());
        backend.once(QStringLiteral("login"), fake::Reply::json(c.answer));
        EXPECT_EQ(waitFor(Session::login(QStringLiteral("a@b"), QStringLiteral("x"))), c.error);
        EXPECT_FALSE(Session::isLoggedIn());
        EXPECT_EQ(token(), std::nullopt);
    }
    backend.on(QStringLiteral("login"), fake::Reply::drop());
    EXPECT_EQ(waitFor(Session::login(QStringLiteral("a@b"), QStringLiteral("x"))),
              QString::fromLatin1(ApiAnswers::kCannotConnect));
}

// An answer without a token may keep the stored token only for the user it
// belongs to; another user must not inherit it.
TEST_F(SessionRemoteTest, ALoginWithoutATokenKeepsTheStoredOneOnlyForTheSameUser) {
    struct Case {
        const char* label;
        Json storedUser;  // null: nobody stored
        Json answerUser;
        std::optional<QString> tokenAfter;
    };
    const Json bob = {{"id", 8}, {"name", "Bob"}};
    const Json annAsText = {{"id", "7"}, {"name", "Ann"}};
    const std::vector<Case> cases = {
        {"same user", kAnn, kAnn, QStringLiteral("old")},
        {"same user, id as text", kAnn, annAsText, QStringLiteral("old")},
        {"another user", kAnn, bob, std::nullopt},
        {"nobody stored", Json(), kAnn, std::nullopt},
        {"user without id", kAnn, {{"name", "Ann"}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        waitFor(Session::logout());
        if (!c.storedUser.is_null()) storeUser(c.storedUser);
        storeToken(QStringLiteral("old"));
        backend.once(QStringLiteral("login"),
                     fake::Reply::json({{"success", true}, {"token", ""}, {"user", c.answerUser}}));
        EXPECT_EQ(waitFor(Session::login(QStringLiteral("a@b"), QStringLiteral("x"))), std::nullopt);
        EXPECT_EQ(token(), c.tokenAfter);
        EXPECT_EQ(Session::getCurrentUserName(), JsonRead::text(c.answerUser, "name"));
    }
}

TEST_F(SessionRemoteTest, SignupHandsBackTheAnswerAndStoresOnlyAConfirmedUser) {
    const Json pending = {{"success", false}, {"needs_verification", true}, {"resend_in", 60}};
    backend.once(QStringLiteral("signup"), fake::Reply::json(pending));
    EXPECT_EQ(waitFor(Session::signupRequest(QStringLiteral(" Ann@X.example"), QString(), QStringLiteral("Ann"),
                                             QStringLiteral("pw"), QStringLiteral("+964770"))),
              pending);
    EXPECT_EQ(
        backend.requests().last().json().dump(),
        R"({"name":"Ann","email":"ann@x.example","password":"pw","phone":"+964770","email_pin":"","client":"tovira"})");
    EXPECT_FALSE(Session::isLoggedIn());

    backend.once(QStringLiteral("signup"), fake::Reply::json({{"success", true}}));
    EXPECT_EQ(waitFor(Session::signupRequest(QStringLiteral("a@b"), QStringLiteral("123456"), QStringLiteral("A"),
                                             QStringLiteral("pw"), QString()))
                  .dump(),
              R"({"success":false,"message":"Invalid server response after signup."})");
    EXPECT_FALSE(Session::isLoggedIn());

    const Json done = {{"success", true}, {"token", "t-new"}, {"user", kAnn}};
    backend.once(QStringLiteral("signup"), fake::Reply::json(done));
    EXPECT_EQ(waitFor(Session::signupRequest(QStringLiteral("a@b"), QStringLiteral("123456"), QStringLiteral("A"),
                                             QStringLiteral("pw"), QString())),
              done);
    EXPECT_EQ(Session::getCurrentUserId(), 7);
    EXPECT_EQ(token(), QStringLiteral("t-new"));
}

TEST_F(SessionRemoteTest, RefreshStoresTheProfileUserOnlyOnSuccess) {
    storeUser(kAnn);
    storeToken(QStringLiteral("tok"));
    backend.once(QStringLiteral("profile"), fake::Reply::json({{"success", false}, {"user", {{"id", 9}}}}));
    waitFor(Session::refreshCurrentUser());
    EXPECT_EQ(Session::getCurrentUserId(), 7);

    backend.once(QStringLiteral("profile"), fake::Reply::json({{"success", true}, {"user", "nope"}}));
    waitFor(Session::refreshCurrentUser());
    EXPECT_EQ(Session::getCurrentUserName(), QStringLiteral("Ann"));

    backend.once(
        QStringLiteral("profile"),
        fake::Reply::json({{"success", true}, {"user", {{"id", 7}, {"name", "Ann B"}, {"balance", "3.5"}}}}));
    waitFor(Session::refreshCurrentUser());
    EXPECT_EQ(Session::getCurrentUserName(), QStringLiteral("Ann B"));
    EXPECT_DOUBLE_EQ(Session::getCurrentUserBalance(), 3.5);
}

TEST_F(SessionRemoteTest, UpdateProfileSendsTheFormAndStoresTheAnsweredUser) {
    storeUser(kAnn);
    storeToken(QStringLiteral("tok"));
    backend.once(QStringLiteral("update_user_profile"),
                 fake::Reply::json({{"success", true}, {"user", {{"id", 7}, {"name", "Annie"}}}}));
    EXPECT_EQ(
        waitFor(Session::updateProfile(QStringLiteral(" ANN@x.example"), QStringLiteral("Annie"), std::nullopt)),
        std::nullopt);
    EXPECT_EQ(backend.requests().last().body, R"({"name":"Annie","email":"ann@x.example"})");
    EXPECT_EQ(Session::getCurrentUserName(), QStringLiteral("Annie"));

    backend.once(QStringLiteral("update_user_profile"), fake::Reply::json({{"success", false}}));
    EXPECT_EQ(waitFor(Session::updateProfile(QStringLiteral("a@b"), QStringLiteral("A"), QStringLiteral("pw2"))),
              QStringLiteral("Could not save changes."));
    EXPECT_EQ(backend.requests().last().body, R"({"name":"A","email":"a@b","password":"pw2"})");
    EXPECT_EQ(Session::getCurrentUserName(), QStringLiteral("Annie"));

    backend.once(QStringLiteral("update_user_profile"),
                 fake::Reply::json({{"success", false}, {"message", "E-mail taken."}}));
    EXPECT_EQ(waitFor(Session::updateProfile(QStringLiteral("a@b"), QStringLiteral("A"), std::nullopt)),
              QStringLiteral("E-mail taken."));
}

}  // namespace
