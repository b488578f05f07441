// A request reaches the server at most once: Qt's HTTP stack would send it
// again by itself when the server closes the connection without answering,
// and for a money request that is money moved twice.
#include <QSslConfiguration>

#include "api_fixture.h"
#include "core/app_update.h"
#include "tls_backend.h"

namespace {

using Call = std::function<QCoro::Task<ApiResult>()>;
struct KindCase {
    const char* action;
    Call call;
};

std::vector<KindCase> requestKinds() {
    return {
        {"send_money", [] { return RemoteShopApi::sendMoney(12.5, QStringLiteral("ann"), QString()); }},
        {"login", [] { return RemoteShopApi::login(QStringLiteral("a@b"), QStringLiteral("pw")); }},
        {"balance", [] { return RemoteShopApi::balance(); }},
        {"tovira_modes", [] { return RemoteShopApi::appModes(); }},
        {"deposit_request",
         [] {
             return RemoteShopApi::requestDeposit(25000, QStringLiteral("zain"), QStringLiteral("R-1"),
                                                  QByteArray(200'000, 'r'), QStringLiteral("r.jpg"));
         }},
    };
}

class NoResendTest : public ApiTest {
protected:
    WithoutWalletReads quiet;
    void SetUp() override {
        ApiTest::SetUp();
        storeToken(QStringLiteral("tok"));
    }

    // Each kind once dropped by `server` after it read the request, then
    // answered.
    void dropEachKindOnce(fake::FakeBackend& server) {
        for (const KindCase& c : requestKinds()) {
            SCOPED_TRACE(c.action);
            const QString action = QString::fromLatin1(c.action);
            server.clearRequests();
            const int connectionsBefore = server.connectionsOpened();
            server.once(action, fake::Reply::drop());
            server.on(action, fake::Reply::json(marker));

            EXPECT_EQ(waitFor(c.call()), ApiAnswers::connectionError());
            EXPECT_EQ(server.count(action), 1);
            // Not even a second connection that carried half a request.
            EXPECT_EQ(server.connectionsOpened(), connectionsBefore + 1);

            // The client is not left broken: the next request goes and is answered.
            EXPECT_EQ(waitFor(c.call()), marker);
            EXPECT_EQ(server.count(action), 2);
        }
    }

    const Json marker = {{"success", true}, {"marker", 7}};
};

TEST_F(NoResendTest, AConnectionDroppedAfterTheRequestIsAConnectionErrorAndNoSecondSend) {
    dropEachKindOnce(backend);
}

// Qt keeps a connection that carried an answer for the next request, and
// sends that request again on a fresh connection when the old one is dropped.
// A GET never shares a connection; requests with content may.
TEST_F(NoResendTest, ADropOnAReusedConnectionIsNotSentAgainEither) {
    for (const KindCase& c : requestKinds()) {
        SCOPED_TRACE(c.action);
        const QString action = QString::fromLatin1(c.action);
        backend.clearRequests();
        backend.once(QStringLiteral("remove_avatar"), fake::Reply::json(marker).keptAlive());
        backend.on(action, fake::Reply::drop());

        ASSERT_EQ(waitFor(RemoteShopApi::removeAvatar()), marker);
        const int connectionsBefore = backend.connectionsOpened();
        EXPECT_EQ(waitFor(c.call()), ApiAnswers::connectionError());

        const QList<fake::RecordedRequest> sent = backend.requestsFor(action);
        ASSERT_EQ(sent.size(), 1);
        const bool shares = sent[0].method == "POST";
        EXPECT_EQ(sent[0].connection == backend.requestsFor(QStringLiteral("remove_avatar"))[0].connection, shares)
            << (shares ? "the dropped request did not go on the reused connection" : "a GET shared a connection");
        EXPECT_EQ(backend.connectionsOpened(), connectionsBefore + (shares ? 0 : 1));
    }
}

// Qt answers an authentication challenge by sending again when it has
// credentials; with none the 401 must still reach the session hook.
TEST_F(NoResendTest, AChallengingUnauthorizedStillEndsTheSession) {
    int hookRuns = 0;
    Hook expired{RemoteShopApi::onSessionExpired, [&hookRuns] { ++hookRuns; }};
    for (const QByteArray& challenge :
         {QByteArray("Basic realm=\"shop\""), QByteArray("Bearer error=\"invalid_token\"")}) {
        SCOPED_TRACE(challenge.toStdString());
        for (const KindCase& c : requestKinds()) {
            if (QByteArray(c.action) == "login" || QByteArray(c.action) == "tovira_modes") continue;
            SCOPED_TRACE(c.action);
            const QString action = QString::fromLatin1(c.action);
            backend.clearRequests();
            fake::Reply unauthorized = fake::Reply::raw(401, R"({"success":false})", "application/json");
            unauthorized.headers = {{"WWW-Authenticate", challenge}};
            backend.once(action, unauthorized);
            const int runsBefore = hookRuns;

            EXPECT_EQ(waitFor(c.call()), ApiAnswers::expired());
            EXPECT_EQ(hookRuns, runsBefore + 1);
            EXPECT_EQ(backend.count(action), 1);
        }
    }
}

// Neither has a client of its own any more: each goes on a connection of its
// own, and a connection that ends without an answer ends the request.
TEST_F(NoResendTest, TheUpdateCheckAndTheRatesFetchReachTheServerOnceWhateverTheConnectionDoes) {
    const std::vector<std::pair<const char*, fake::Reply>> failures = {
        {"dropped before any answer byte", fake::Reply::drop()},
        {"an answer that is not HTTP", fake::Reply::notHttp("SSH-2.0-OpenSSH_9.2\r\n")},
    };
    for (const auto& [label, failure] : failures) {
        SCOPED_TRACE(label);
        backend.clearRequests();
        const int connectionsBefore = backend.connectionsOpened();
        backend.once(QStringLiteral("app_version"), failure);
        waitFor(AppUpdate::check(true));
        EXPECT_EQ(backend.count(QStringLiteral("app_version")), 1);

        const int ratesBefore = backend.ratesRequests();
        backend.onceRates(failure);
        clock.advance(7 * 3'600'000LL);
        waitFor(CurrencyService::refreshRates());
        EXPECT_EQ(backend.ratesRequests(), ratesBefore + 1);
        EXPECT_DOUBLE_EQ(CurrencyService::rateOf(QStringLiteral("EUR")), 0.92);
        EXPECT_EQ(backend.connectionsOpened(), connectionsBefore + 2);
    }
    EXPECT_FALSE(AppUpdate::required().value().has_value());
}

TEST_F(NoResendTest, OverTlsTooADroppedRequestIsSentOnce) {
    // The test certificate, trusted here as its own authority.
    QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
    trusting.addCaCertificate(testCertificate());
    Seam trust{&QSslConfiguration::setDefaultConfiguration, trusting, QSslConfiguration::defaultConfiguration()};
    fake::FakeBackend tls;
    std::optional<Seam> client;
    ASSERT_NO_FATAL_FAILURE(serveOverTls(tls, client, backend.apiBase()));

    ASSERT_EQ(waitFor(RemoteShopApi::profile()), Json({{"success", true}}))
        << "the test certificate is not trusted";
    dropEachKindOnce(tls);
}

}  // namespace
