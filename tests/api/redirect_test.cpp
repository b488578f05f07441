// Redirects: the backend's are answers like any other and never followed;
// the exchange-rate service's are followed, but only so far and so wide.
#include "api_fixture.h"

namespace {

class RedirectTest : public ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        storeToken(QStringLiteral("tok"));
    }
};

TEST_F(RedirectTest, A307Or308IsDecodedLikeAnyOtherAnswerForEveryKind) {
    using Call = std::function<QCoro::Task<ApiResult>()>;
    const std::vector<std::pair<const char*, Call>> kinds = {
        {"AG", [] { return RemoteShopApi::balance(); }},
        {"AP", [] { return RemoteShopApi::serviceSeen(QStringLiteral("gift")); }},
        {"UP", [] { return RemoteShopApi::login(QStringLiteral("a@b"), QStringLiteral("pw")); }},
        {"PG", [] { return RemoteShopApi::appModes(); }},
        {"OG", [] { return RemoteShopApi::newYearStatus(); }},
        {"MP", [] { return RemoteShopApi::setAvatar("img", QStringLiteral("a.jpg")); }},
    };
    for (const int status : {307, 308}) {
        const Json body = {{"success", false}, {"message", "Moved"}, {"status", status}};
        backend.setFallback(fake::Reply::redirect(status, "/quenza_api/index.php?action=elsewhere", body));
        for (const auto& [kind, call] : kinds) {
            SCOPED_TRACE(std::string(kind) + " " + std::to_string(status));
            backend.clearRequests();
            EXPECT_EQ(waitFor(call()), body);
            EXPECT_EQ(backend.requests().size(), 1);
        }
    }
    EXPECT_EQ(backend.count(QStringLiteral("elsewhere")), 0);
}

TEST_F(RedirectTest, ARatesRedirectLoopEndsAfterThreeFollowUpsWithTheRatesUnchanged) {
    backend.onRates(fake::Reply::redirect(302, "/v6/latest/USD"));
    waitFor(CurrencyService::refreshRates());
    EXPECT_EQ(backend.ratesRequests(), 4);
    EXPECT_DOUBLE_EQ(CurrencyService::rateOf(QStringLiteral("EUR")), 0.92);
    EXPECT_TRUE(CurrencyService::ratesFetchedAt().isNull());
    EXPECT_EQ(Settings::get(Setting::FxRates), QString());
}

TEST_F(RedirectTest, TheRatesFollowEachRedirectKindOnTheSameHost) {
    double eur = 0.80;
    for (const int status : {301, 302, 303, 307, 308}) {
        SCOPED_TRACE(status);
        const int before = backend.ratesRequests();
        backend.onceRates(fake::Reply::redirect(status, "/v6/latest/USD?again=1"));
        eur += 0.01;
        backend.onRates(fake::Reply::json({{"rates", {{"EUR", eur}}}}));
        waitFor(CurrencyService::refreshRates());
        EXPECT_EQ(backend.ratesRequests(), before + 2);
        EXPECT_DOUBLE_EQ(CurrencyService::rateOf(QStringLiteral("EUR")), eur);
        clock.advance(7 * 3'600'000LL);
    }
}

TEST_F(RedirectTest, TheRatesFollowNoRedirectToAnotherHostOverPlainHttp) {
    const QByteArray elsewhere = QStringLiteral("http://localhost:%1/v6/latest/USD").arg(backend.port()).toUtf8();
    backend.onceRates(fake::Reply::redirect(302, elsewhere));
    waitFor(CurrencyService::refreshRates());
    EXPECT_EQ(backend.ratesRequests(), 1);
    EXPECT_DOUBLE_EQ(CurrencyService::rateOf(QStringLiteral("EUR")), 0.92);
}

}  // namespace
