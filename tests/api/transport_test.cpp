// The transport rules every operation shares: the token rule, the 401 hook,
// the update notice, decoding, connection failures and time limits.
#include <QTcpServer>
#include <QTimer>
#include <algorithm>

#include "api_fixture.h"
#include "core/app_update.h"
#include "core/remote_shop_api_http.h"
#include "toolkit/net_module.h"

namespace {

class TransportTest : public ApiTest {};

using Call = std::function<QCoro::Task<ApiResult>()>;
struct KindCase {
    const char* kind;
    Call call;
};

// One operation of each authenticated kind.
std::vector<KindCase> authenticatedKinds() {
    return {
        {"AG", [] { return RemoteShopApi::profile(); }},
        {"AP", [] { return RemoteShopApi::removeAvatar(); }},
        {"MP", [] { return RemoteShopApi::setAvatar("img", QStringLiteral("a.jpg")); }},
    };
}

TEST_F(TransportTest, WithoutATokenAuthenticatedKindsAnswerLocallyAndOptionalOneSendsBare) {
    for (const char* token : std::vector<const char*>{nullptr, ""}) {
        if (token) storeToken(QString::fromLatin1(token));
        for (const KindCase& c : authenticatedKinds()) {
            SCOPED_TRACE(std::string(c.kind) + (token ? " empty token" : " no token"));
            EXPECT_EQ(waitFor(c.call()), ApiAnswers::loginAgain());
        }
        EXPECT_TRUE(backend.requests().isEmpty());

        const ApiResult ny = waitFor(RemoteShopApi::newYearStatus());
        EXPECT_TRUE(ApiAnswers::succeeded(ny));
        ASSERT_EQ(backend.requests().size(), 1);
        EXPECT_FALSE(backend.requests().first().hasHeader("Authorization"));
        EXPECT_EQ(backend.requests().first().header("X-Tovira-Client"), "tovira");
        backend.clearRequests();
    }
    EXPECT_EQ(ApiAnswers::loginAgain().dump(), R"({"success":false,"message":"Please log in again."})");
}

// The app holds the network module until its first frame is out: what is
// asked meanwhile waits, counted as in flight, and goes on release.
TEST_F(TransportTest, RequestsAskedWhileTheNetworkIsHeldWaitAndGoOnRelease) {
    storeToken(QStringLiteral("tok"));
    backend.setFallback(fake::Reply::json({{"success", true}}));
    struct Held {
        Held() { NetModules::hold(); }
        ~Held() { NetModules::release(); }
    };
    std::vector<std::shared_ptr<std::optional<ApiResult>>> answers;
    {
        Held held;
        answers.push_back(watch(RemoteShopApi::newYearStatus()));
        for (const KindCase& c : authenticatedKinds()) answers.push_back(watch(c.call()));
        bool drained = false;
        QTimer::singleShot(0, [&drained] { drained = true; });
        ASSERT_TRUE(spinUntil([&] { return drained; }));
        EXPECT_TRUE(backend.requests().isEmpty());
        EXPECT_EQ(ApiHttp::inFlightForTesting(), int(answers.size()));
    }
    ASSERT_TRUE(spinUntil([&] {
        return std::all_of(answers.begin(), answers.end(), [](const auto& a) { return a->has_value(); });
    }));
    for (const auto& a : answers) EXPECT_TRUE(ApiAnswers::succeeded(**a)) << (*a)->dump();
    ASSERT_EQ(backend.requests().size(), int(answers.size()));
    int authorized = 0;
    for (const auto& r : backend.requests()) authorized += r.header("Authorization") == "Bearer tok";
    EXPECT_EQ(authorized, int(answers.size()));
    EXPECT_EQ(ApiHttp::inFlightForTesting(), 0);
}

TEST_F(TransportTest, Http401OnAnAuthenticatedKindRunsTheHookOncePerAnswerAndHidesTheBody) {
    storeToken(QStringLiteral("tok"));
    int hookRuns = 0;
    Hook expired{RemoteShopApi::onSessionExpired, [&hookRuns] { ++hookRuns; }};
    backend.setFallback(fake::Reply::json({{"success", true}, {"secret", "x"}}, 401));

    for (const KindCase& c : authenticatedKinds()) {
        SCOPED_TRACE(c.kind);
        const int before = hookRuns;
        const ApiResult r = waitFor(c.call());
        EXPECT_EQ(r.dump(), R"({"success":false,"expired":true,"message":"Please log in again."})");
        EXPECT_EQ(hookRuns, before + 1);
    }
}

TEST_F(TransportTest, Http401OnOpenKindsIsAnOrdinaryAnswer) {
    storeToken(QStringLiteral("tok"));
    int hookRuns = 0;
    Hook expired{RemoteShopApi::onSessionExpired, [&hookRuns] { ++hookRuns; }};
    const Json body = {{"success", false}, {"message", "Wrong password."}};
    backend.setFallback(fake::Reply::json(body, 401));

    EXPECT_EQ(waitFor(RemoteShopApi::login(QStringLiteral("a@b"), QStringLiteral("x"))), body);  // UP
    EXPECT_EQ(waitFor(RemoteShopApi::servicesConfig()), body);                                   // PG
    EXPECT_EQ(waitFor(RemoteShopApi::newYearStatus()), body);                                    // OG
    EXPECT_EQ(hookRuns, 0);
}

TEST_F(TransportTest, AnUpdateDemandInAnyAnswerRaisesTheRequiredUpdateAndPassesTheAnswerOn) {
    // 426 with an object: required with the fallback release.
    const Json refusal = {{"success", false}, {"message", "Too old"}};
    backend.once(QStringLiteral("get_exchange_rate"), fake::Reply::json(refusal, 426));
    EXPECT_EQ(waitFor(RemoteShopApi::getExchangeRate()), refusal);
    ASSERT_TRUE(AppUpdate::required().value().has_value());
    EXPECT_EQ(AppUpdate::required().value()->minBuild, 73);
    EXPECT_TRUE(AppUpdate::required().value()->latest.isEmpty());

    // The code in a 200 answer, naming a release: its build is the minimum.
    const Json demand = {
        {"success", true},
        {"code", "update_required"},
        {"update", {{"latest", "1.2.0"}, {"build", 90}, {"min_build", 70}, {"url", "https://tovira.example/dl"}}}};
    backend.once(QStringLiteral("get_exchange_rate"), fake::Reply::json(demand));
    EXPECT_EQ(waitFor(RemoteShopApi::getExchangeRate()), demand);
    ASSERT_TRUE(AppUpdate::required().value().has_value());
    EXPECT_EQ(AppUpdate::required().value()->minBuild, 90);
    EXPECT_EQ(AppUpdate::required().value()->latest, QStringLiteral("1.2.0"));
}

TEST_F(TransportTest, A426WithoutAnObjectIsAnInvalidAnswerAndRaisesNothing) {
    backend.on(QStringLiteral("get_exchange_rate"), fake::Reply::raw(426, "<h1>upgrade</h1>", "text/html"));
    EXPECT_EQ(waitFor(RemoteShopApi::getExchangeRate())["message"], "Invalid server response (426).");
    EXPECT_FALSE(AppUpdate::required().value().has_value());
}

TEST_F(TransportTest, BodiesThatAreNotAJsonObjectGiveTheInvalidAnswerWithTheStatus) {
    struct Case {
        int status;
        QByteArray body;
        QByteArray type;
    };
    const std::vector<Case> cases = {
        {200, "<html><body>maintenance</body></html>", "text/html"},
        {200, "[1,2,3]", "application/json"},
        {200, "42", "application/json"},
        {502, "", ""},
        {200, "{\"message\":\"\xff\xfe\"}", "application/json"},  // not UTF-8
        {200, "{\"a\":1}", "application/json; charset=no-such-charset"},
        {500, "{\"success\":", "application/json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        backend.once(QStringLiteral("tovira_modes"), fake::Reply::raw(c.status, c.body, c.type));
        const ApiResult r = waitFor(RemoteShopApi::appModes());
        EXPECT_EQ(r.dump(), "{\"success\":false,\"message\":\"Invalid server response (" +
                                std::to_string(c.status) + ").\"}");
    }
}

TEST_F(TransportTest, TheBodyIsReadInItsDeclaredCharset) {
    struct Case {
        QByteArray body;
        QByteArray type;
        std::string name;
    };
    const std::vector<Case> cases = {
        {"{\"name\":\"Caf\xc3\xa9\"}", "application/json", "Café"},
        {"{\"name\":\"Caf\xe9\"}", "application/json; charset=ISO-8859-1", "Café"},
        {"{\"name\":\"Caf\xc3\xa9\"}", "text/plain", "CafÃ©"},  // no charset, not JSON: Latin-1
        {"{\"name\":\"Caf\xc3\xa9\"}", "text/html; charset=\"utf-8\"", "Café"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        backend.once(QStringLiteral("tovira_modes"), fake::Reply::raw(404, c.body, c.type));
        const ApiResult r = waitFor(RemoteShopApi::appModes());
        EXPECT_EQ(r.value("name", ""), c.name);
    }
}

TEST_F(TransportTest, OnlyTheBooleanTrueIsSuccess) {
    for (const Json& v : {Json(true), Json(false), Json(1), Json("true"), Json()}) {
        Json r = {{"success", v}};
        EXPECT_EQ(ApiAnswers::succeeded(r), v.is_boolean() && v.get<bool>()) << v.dump();
    }
    EXPECT_FALSE(ApiAnswers::succeeded(Json::object()));
}

TEST_F(TransportTest, NoAnswerOrAClosedPortGivesTheConnectionAnswer) {
    backend.on(QStringLiteral("tovira_modes"), fake::Reply::drop());
    EXPECT_EQ(waitFor(RemoteShopApi::appModes()), ApiAnswers::connectionError());

    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 closedPort = probe.serverPort();
    probe.close();
    Seam closed{&RemoteShopApi::setBaseUrlForTesting,
                QStringLiteral("http://127.0.0.1:%1/quenza_api").arg(closedPort), backend.apiBase()};
    EXPECT_EQ(waitFor(RemoteShopApi::appModes()), ApiAnswers::connectionError());
    EXPECT_EQ(ApiAnswers::connectionError()["message"],
              "Cannot connect to server. Check your internet connection.");
}

TEST_F(TransportTest, ATokenIsNeverCarriedAlongARedirect) {
    storeToken(QStringLiteral("tok"));
    fake::Reply redirect = fake::Reply::raw(302, "", "");
    redirect.headers = {
        {"Location", (backend.apiBase() + QStringLiteral("/index.php?action=elsewhere")).toUtf8()}};
    backend.on(QStringLiteral("balance"), redirect);
    EXPECT_EQ(waitFor(RemoteShopApi::balance())["message"], "Invalid server response (302).");
    EXPECT_EQ(backend.requests().size(), 1);
    EXPECT_EQ(backend.count(QStringLiteral("elsewhere")), 0);
}

// Time limits, with every timer shrunk a hundredfold: 15 s is 150 ms.
class TimeLimitTest : public TransportTest {
protected:
    void SetUp() override {
        TransportTest::SetUp();
        storeToken(QStringLiteral("tok"));
    }
    // A request its limit ends hangs up its connection. Waiting for that also
    // lets the network thread take the abort before the client goes: a client
    // torn down with the abort still queued for that thread leaves the
    // request's objects behind.
    void TearDown() override {
        EXPECT_TRUE(spinUntil([this] { return backend.openConnections() == 0; }));
        TransportTest::TearDown();
    }
    // A delay in the same scaled time as the client's limits.
    static int scaled(qint64 ms) { return Clock::scaled(ms); }

    Seam fastTimers{&Clock::setTimerScaleForTesting, 0.01, Clock::timerScale()};
};

TEST_F(TimeLimitTest, AnAnswerAfterTheLimitIsAConnectionFailureForEveryKindButUploads) {
    const fake::Reply late = fake::Reply::json({{"success", true}}).delayed(scaled(30'000));
    backend.setFallback(late);
    const std::vector<KindCase> cases = {
        {"AG", [] { return RemoteShopApi::balance(); }},
        {"AP", [] { return RemoteShopApi::serviceSeen(QStringLiteral("gift")); }},
        {"UP", [] { return RemoteShopApi::login(QStringLiteral("a@b"), QStringLiteral("x")); }},
        {"PG", [] { return RemoteShopApi::appModes(); }},
        {"OG", [] { return RemoteShopApi::newYearStatus(); }},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(waitFor(c.call()), ApiAnswers::connectionError());
    }
    // An upload's limit covers the upload and the head only: 60 and 120 s.
    EXPECT_TRUE(ApiAnswers::succeeded(waitFor(RemoteShopApi::setAvatar("img", QStringLiteral("a.jpg")))));
    EXPECT_TRUE(ApiAnswers::succeeded(waitFor(
        RemoteShopApi::submitKyc(QStringLiteral("A"), QStringLiteral("passport"), QStringLiteral("1"),
                                 QStringLiteral("d"), QStringLiteral("i"), QStringLiteral("e"), "f", "s"))));
}

TEST_F(TimeLimitTest, AnAnswerWithinTheLimitArrives) {
    backend.setFallback(fake::Reply::json({{"success", true}}).delayed(scaled(3'000)));
    EXPECT_TRUE(ApiAnswers::succeeded(waitFor(RemoteShopApi::balance())));
}

TEST_F(TimeLimitTest, AStalledBodyEndsEveryKindIncludingAnUploadWhoseHeadCameInTime) {
    backend.setFallback(fake::Reply::stalledBody({{"success", true}, {"padding", "xxxxxxxx"}}, 5));
    EXPECT_EQ(waitFor(RemoteShopApi::balance()), ApiAnswers::connectionError());
    EXPECT_EQ(waitFor(RemoteShopApi::setAvatar("img", QStringLiteral("a.jpg"))), ApiAnswers::connectionError());
    EXPECT_EQ(
        waitFor(RemoteShopApi::submitKyc(QStringLiteral("A"), QStringLiteral("passport"), QStringLiteral("1"),
                                         QStringLiteral("d"), QStringLiteral("i"), QStringLiteral("e"), "f", "s")),
        ApiAnswers::connectionError());
}

TEST_F(TimeLimitTest, AnUploadWithoutAnyAnswerEndsAtItsHeadLimit) {
    backend.on(QStringLiteral("set_avatar"), fake::Reply::noAnswer());
    EXPECT_EQ(waitFor(RemoteShopApi::setAvatar("img", QStringLiteral("a.jpg"))), ApiAnswers::connectionError());
}

}  // namespace
