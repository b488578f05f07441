// The bearer token is a header value: one that could break the header is
// never stored and never sent, and requests carry exactly their own headers.
#include "api_fixture.h"
#include "core/app_update.h"
#include "core/json.h"
#include "core/session.h"

namespace {

class BearerTokenTest : public ApiTest {
protected:
    // The token as the store would load it after a restart, put straight into
    // the credential store.
    void leaveStoredToken(const QString& token) {
        secrets->entries.insert(QStringLiteral("auth_token"), token);
        closeStores();
        ASSERT_TRUE(waitFor(Session::init()).ok());
    }

    const Json user = {{"id", 5}, {"name", "Sara"}, {"email", "sara@tovira.example"}};
};

const std::vector<std::pair<const char*, std::string>> kBadTokens = {
    {"CR LF and a smuggled request", "tok-B\r\nX-Injected: yes\r\n\r\nGET /smuggled HTTP/1.1\r\nHost: x\r\n\r\n"},
    {"CR", "tok\rB"},
    {"LF", "tok\nB"},
    {"space", "tok B"},
    {"tab", "tok\tB"},
    {"non-ASCII", "tok-\xc3\xa9"},
    {"NUL", std::string("tok\0B", 5)},
};

TEST_F(BearerTokenTest, ASignInAnswerWhoseTokenCouldBreakAHeaderIsRefusedAndNothingIsStored) {
    for (const auto& [label, token] : kBadTokens) {
        SCOPED_TRACE(label);
        const Json answer = {{"success", true}, {"token", token}, {"user", user}};
        backend.once(QStringLiteral("login"), fake::Reply::json(answer));
        EXPECT_EQ(waitFor(Session::login(QStringLiteral("sara@tovira.example"), QStringLiteral("pw"))),
                  QStringLiteral("Invalid login response."));

        backend.once(QStringLiteral("signup"), fake::Reply::json(answer));
        const Json signup = waitFor(Session::signupRequest(
            QStringLiteral("sara@tovira.example"), QStringLiteral("1234"), QStringLiteral("Sara"),
            QStringLiteral("pw"), QStringLiteral("+9647700000001")));
        EXPECT_EQ(signup, Json({{"success", false}, {"message", "Invalid server response after signup."}}));

        EXPECT_FALSE(Session::isLoggedIn());
        EXPECT_FALSE(waitFor(Session::getAuthToken()).has_value());
        EXPECT_TRUE(secrets->entries.isEmpty());
        // Nor through the store's own writer.
        EXPECT_FALSE(waitFor(Session::saveAuthToken(JsonRead::qstr(token))).ok());
        EXPECT_TRUE(secrets->entries.isEmpty());
    }

    // A visible-ASCII token still signs in.
    backend.once(QStringLiteral("login"),
                 fake::Reply::json({{"success", true}, {"token", "tok-A.b_c~9+/="}, {"user", user}}));
    EXPECT_EQ(waitFor(Session::login(QStringLiteral("sara@tovira.example"), QStringLiteral("pw"))), std::nullopt);
    EXPECT_EQ(waitFor(Session::getAuthToken()), QStringLiteral("tok-A.b_c~9+/="));
}

TEST_F(BearerTokenTest, AStoredTokenThatCouldBreakAHeaderIsNeverSentAndIsRemoved) {
    for (const char* token : {"tok-B\r\nX-Injected: yes", "tok\nB", "tok B"}) {
        SCOPED_TRACE(token);
        ASSERT_NO_FATAL_FAILURE(leaveStoredToken(QString::fromLatin1(token)));
        backend.clearRequests();

        EXPECT_EQ(waitFor(RemoteShopApi::balance()), ApiAnswers::loginAgain());
        EXPECT_TRUE(backend.requests().isEmpty());
        EXPECT_FALSE(secrets->entries.contains(QStringLiteral("auth_token")));

        // Gone for good: the optional kind now goes without it.
        ASSERT_NO_FATAL_FAILURE(leaveStoredToken(QString::fromLatin1(token)));
        EXPECT_TRUE(ApiAnswers::succeeded(waitFor(RemoteShopApi::newYearStatus())));
        ASSERT_EQ(backend.requests().size(), 1);
        EXPECT_FALSE(backend.requests().first().hasHeader("Authorization"));
        EXPECT_FALSE(backend.requests().first().hasHeader("X-Injected"));
        EXPECT_FALSE(secrets->entries.contains(QStringLiteral("auth_token")));
    }
}

TEST_F(BearerTokenTest, TheClientNeverWritesATokenItWasHandedThatCouldBreakAHeader) {
    Hook token{RemoteShopApi::tokenSource, []() -> QCoro::Task<std::optional<QString>> {
                   co_return QStringLiteral("tok-B\r\nX-Injected: yes");
               }};
    EXPECT_EQ(waitFor(RemoteShopApi::balance()), ApiAnswers::loginAgain());
    EXPECT_EQ(waitFor(RemoteShopApi::removeAvatar()), ApiAnswers::loginAgain());
    EXPECT_EQ(waitFor(RemoteShopApi::setAvatar("img", QStringLiteral("a.jpg"))), ApiAnswers::loginAgain());
    EXPECT_TRUE(backend.requests().isEmpty());
}

// What the server records is the request's own headers and the transport's,
// nothing else; a GET has no content and says nothing of its length.
TEST_F(BearerTokenTest, EachGetCarriesExactlyItsHeaders) {
    storeToken(QStringLiteral("tok-123"));
    using Names = QList<QByteArray>;
    struct Case {
        const char* kind;
        std::function<void()> call;
        const char* action;
        Names headers;
    };
    const std::vector<Case> cases = {
        {"AG",
         [] { waitFor(RemoteShopApi::balance()); },
         "balance",
         {"host", "authorization", "x-tovira-client", "x-tovira-build", "user-agent", "connection"}},
        {"OG",
         [] { waitFor(RemoteShopApi::newYearStatus()); },
         "newyear_status",
         {"host", "authorization", "x-tovira-client", "x-tovira-build", "user-agent", "connection"}},
        {"PG", [] { waitFor(RemoteShopApi::appModes()); }, "tovira_modes", {"host", "user-agent", "connection"}},
        {"update check",
         [] { waitFor(AppUpdate::check(true)); },
         "app_version",
         {"host", "user-agent", "connection"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        backend.clearRequests();
        c.call();
        const QList<fake::RecordedRequest> sent = backend.requestsFor(QString::fromLatin1(c.action));
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].method, "GET");
        EXPECT_EQ(sent[0].headerNames(), c.headers);
        EXPECT_TRUE(sent[0].body.isEmpty());
    }

    backend.clearRequests();
    waitFor(CurrencyService::refreshRates());
    ASSERT_EQ(backend.requests().size(), 1);
    EXPECT_EQ(backend.requests().first().headerNames(), Names({"host", "user-agent", "connection"}));
}

}  // namespace
