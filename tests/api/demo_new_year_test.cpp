// The demo's New Year: its moment, the gift each account can open once, and
// the gift's code redeemed on the voucher page.
#include <QDateTime>

#include "api_fixture.h"
#include "core/json.h"
#include "core/remote_shop_api.h"

namespace {

class DemoNewYearTest : public ApiTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ApiTest::SetUp());
        backend.enableDemo();
    }
    void signIn() {
        const ApiResult login =
            waitFor(RemoteShopApi::login(QString::fromLatin1(fake::FakeBackend::kDemoEmail),
                                         QString::fromLatin1(fake::FakeBackend::kDemoPassword)));
        ASSERT_TRUE(ApiAnswers::succeeded(login));
        storeToken(JsonRead::text(login, "token"));
    }
    static ApiResult status() { return waitFor(RemoteShopApi::newYearStatus()); }
};

TEST_F(DemoNewYearTest, TheGiftOpensAtTheMomentOnceAndItsCodeRedeemsOnce) {
    const qint64 soon = QDateTime::currentMSecsSinceEpoch() + 60'000;
    backend.setDemoNewYearMs(soon);
    // Signed out, the status still tells the clock and the moment.
    ApiResult s = status();
    EXPECT_TRUE(ApiAnswers::succeeded(s));
    EXPECT_EQ(JsonRead::whole(s, "new_year_ms"), soon);
    EXPECT_NEAR(double(JsonRead::whole(s, "now_ms")), double(QDateTime::currentMSecsSinceEpoch()), 5000);
    EXPECT_FALSE(JsonRead::isTrue(s, "eligible"));

    ASSERT_NO_FATAL_FAILURE(signIn());
    s = status();
    EXPECT_TRUE(JsonRead::isTrue(s, "eligible"));
    EXPECT_FALSE(JsonRead::isTrue(s, "gift_open"));
    EXPECT_EQ(JsonRead::text(waitFor(RemoteShopApi::newYearGiftClaim()), "code"), "closed");

    backend.setDemoNewYearMs(QDateTime::currentMSecsSinceEpoch() - 1000);
    EXPECT_TRUE(JsonRead::isTrue(status(), "gift_open"));
    const ApiResult won = waitFor(RemoteShopApi::newYearGiftClaim());
    ASSERT_TRUE(ApiAnswers::succeeded(won));
    const QString code = JsonRead::text(won["voucher"], "code");
    const qint64 iqd = JsonRead::whole(won, "amount_iqd");
    EXPECT_GE(iqd, 5000);
    EXPECT_EQ(JsonRead::whole(won["voucher"], "amount_iqd"), iqd);
    EXPECT_LE(code.size(), 24);

    s = status();
    EXPECT_TRUE(JsonRead::isTrue(s, "claimed"));
    EXPECT_EQ(JsonRead::text(s["voucher"], "code"), code);
    EXPECT_FALSE(JsonRead::isTrue(s["voucher"], "used"));
    const ApiResult again = waitFor(RemoteShopApi::newYearGiftClaim());
    EXPECT_FALSE(ApiAnswers::succeeded(again));
    EXPECT_EQ(JsonRead::text(again, "code"), "claimed");
    EXPECT_EQ(JsonRead::text(again["voucher"], "code"), code);

    EXPECT_TRUE(ApiAnswers::succeeded(waitFor(RemoteShopApi::redeemVoucher(code))));
    EXPECT_TRUE(JsonRead::isTrue(status()["voucher"], "used"));
    EXPECT_FALSE(ApiAnswers::succeeded(waitFor(RemoteShopApi::redeemVoucher(code))));
}

}  // namespace
