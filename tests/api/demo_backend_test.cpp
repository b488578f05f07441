// The demo server as its own program, driven through the backend client.
#include <QProcess>
#include <QTcpServer>

#include "api_fixture.h"

namespace {

class DemoBackendTest : public ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
        probe.close();
        server.setProgram(QStringLiteral(TOVIRA_DEMO_BACKEND));
        server.setArguments({QStringLiteral("--port"), QString::number(port)});
        server.start();
        ASSERT_TRUE(server.waitForStarted(10'000));
        ASSERT_TRUE(spinUntil([this] { return server.canReadLine(); }, 10'000));
        ASSERT_TRUE(server.readLine().startsWith("listening http://127.0.0.1:" + QByteArray::number(port)));
        RemoteShopApi::setBaseUrlForTesting(QStringLiteral("http://127.0.0.1:%1/quenza_api").arg(port));
    }
    void TearDown() override {
        server.kill();
        server.waitForFinished(5'000);
        ApiTest::TearDown();
    }

    // The code the server printed for `purpose` ("sign-up", "reset").
    QString printedCode(const QString& purpose) {
        QString code;
        spinUntil(
            [&] {
                while (server.canReadLine()) {
                    const QString line = QString::fromUtf8(server.readLine()).trimmed();
                    if (line.startsWith(purpose + QStringLiteral(" code for "))) code = line.section(u' ', -1);
                }
                return !code.isEmpty();
            },
            10'000);
        return code;
    }

    quint16 port = 0;
    QProcess server;
};

TEST_F(DemoBackendTest, TheSeededAccountSignsInAndSeesItsData) {
    EXPECT_EQ(waitFor(LocalAuthStore::login(QStringLiteral("Demo@Sendaro.example"), QStringLiteral("wrong"))),
              QStringLiteral("Wrong e-mail or password."));
    EXPECT_EQ(waitFor(RemoteShopApi::balance()), ApiAnswers::loginAgain());

    ASSERT_EQ(waitFor(LocalAuthStore::login(QStringLiteral(" Demo@Sendaro.example"), QStringLiteral("demo1234"))),
              std::nullopt);
    EXPECT_EQ(LocalAuthStore::getCurrentUserName(), QStringLiteral("Demo User"));

    const ApiResult profile = waitFor(RemoteShopApi::profile());
    EXPECT_TRUE(ApiAnswers::succeeded(profile));
    EXPECT_EQ(profile["user"]["email"], "demo@sendaro.example");

    const ApiResult balance = waitFor(RemoteShopApi::balance());
    EXPECT_TRUE(ApiAnswers::succeeded(balance));
    EXPECT_DOUBLE_EQ(JsonRead::number(balance, "balance"), 125.5);

    const ApiResult activity = waitFor(RemoteShopApi::walletActivity(20));
    ASSERT_TRUE(activity["items"].is_array());
    EXPECT_GE(activity["items"].size(), 5u);
    const ApiResult transfers = waitFor(RemoteShopApi::walletActivity(100, QStringLiteral("transfers")));
    for (const Json& e : transfers["items"]) EXPECT_TRUE(e["kind"] == "sent" || e["kind"] == "received");

    const ApiResult all = waitFor(RemoteShopApi::getDigitalProducts(QStringLiteral("all")));
    ASSERT_TRUE(all["products"].is_array());
    EXPECT_GE(all["products"].size(), 6u);
    const ApiResult esim = waitFor(RemoteShopApi::getDigitalProducts(QStringLiteral("esim")));
    ASSERT_GE(esim["products"].size(), 1u);
    for (const Json& p : esim["products"]) EXPECT_EQ(p["category"], "esim");
}

TEST_F(DemoBackendTest, ANewcomerSignsUpThroughTheCodeItPrintsAndCanResetThePassword) {
    const QString email = QStringLiteral("newcomer@sendaro.example");
    const Json first = waitFor(LocalAuthStore::signupRequest(email, QString(), QStringLiteral("New"),
                                                             QStringLiteral("secret"), QString()));
    EXPECT_TRUE(JsonRead::isTrue(first, "needs_verification"));
    EXPECT_EQ(JsonRead::whole(first, "resend_in"), 60);
    const QString code = printedCode(QStringLiteral("sign-up"));
    ASSERT_EQ(code.size(), 6);
    const QString wrong = code == QLatin1String("000000") ? QStringLiteral("111111") : QStringLiteral("000000");
    const Json refused = waitFor(
        LocalAuthStore::signupRequest(email, wrong, QStringLiteral("New"), QStringLiteral("secret"), QString()));
    EXPECT_FALSE(JsonRead::isTrue(refused, "success"));
    EXPECT_TRUE(JsonRead::isTrue(refused, "needs_verification"));
    const Json created = waitFor(
        LocalAuthStore::signupRequest(email, code, QStringLiteral("New"), QStringLiteral("secret"), QString()));
    ASSERT_TRUE(JsonRead::isTrue(created, "success"));
    EXPECT_EQ(LocalAuthStore::getCurrentUserEmail(), email);
    EXPECT_EQ(JsonRead::text(waitFor(RemoteShopApi::profile())["user"], "phone"), QString()) << "no phone yet";
    ASSERT_TRUE(ApiAnswers::succeeded(waitFor(RemoteShopApi::updatePhone(QStringLiteral("+9647701234567")))));
    EXPECT_EQ(JsonRead::text(waitFor(RemoteShopApi::profile())["user"], "phone"),
              QStringLiteral("+9647701234567"));

    const Json again = waitFor(LocalAuthStore::signupRequest(email, QString(), QStringLiteral("New"),
                                                             QStringLiteral("secret"), QString()));
    EXPECT_FALSE(JsonRead::isTrue(again, "needs_verification")) << "the address is taken";

    EXPECT_TRUE(
        JsonRead::isTrue(waitFor(RemoteShopApi::resetPassword(email, QStringLiteral("longer pw"), QString())),
                         "needs_verification"));
    const QString resetCode = printedCode(QStringLiteral("reset"));
    EXPECT_TRUE(ApiAnswers::succeeded(
        waitFor(RemoteShopApi::resetPassword(email, QStringLiteral("longer pw"), resetCode))));
    EXPECT_NE(waitFor(LocalAuthStore::login(email, QStringLiteral("secret"))), std::nullopt);
    EXPECT_EQ(waitFor(LocalAuthStore::login(email, QStringLiteral("longer pw"))), std::nullopt);
    EXPECT_EQ(waitFor(LocalAuthStore::login(QStringLiteral("demo@sendaro.example"), QStringLiteral("demo1234"))),
              std::nullopt);
    EXPECT_EQ(JsonRead::text(waitFor(RemoteShopApi::profile())["user"], "name"), QStringLiteral("Demo User"));
}

}  // namespace

TEST_F(DemoBackendTest, PurchasesLowerTheBalanceDeliverOneCodeKindPerCategoryAndFillTheHistory) {
    ASSERT_EQ(waitFor(LocalAuthStore::login(QStringLiteral("demo@sendaro.example"), QStringLiteral("demo1234"))),
              std::nullopt);
    const ApiResult all = waitFor(RemoteShopApi::getDigitalProducts(QStringLiteral("all")));
    ASSERT_TRUE(all["products"].is_array());
    // The first code card in stock of a category; the card request when `preorder`.
    auto pick = [&](const char* category, bool preorder) -> qint64 {
        for (const Json& p : all["products"])
            if ((preorder || p["category"] == category) && JsonRead::whole(p, "available_stock") > 0 &&
                !JsonRead::isTrue(p, "needs_number") && JsonRead::isTrue(p, "preorder") == preorder)
                return JsonRead::whole(p, "id");
        return 0;
    };
    double balance = JsonRead::number(waitFor(RemoteShopApi::balance()), "balance");
    int gifts = 0;
    const struct {
        const char* category;
        bool serial;
        const char* codeStart;
    } kinds[] = {{"esim", false, "LPA:"}, {"mobile", true, ""}, {"internet", true, ""}, {"online", false, ""}};
    for (const auto& k : kinds) {
        const qint64 id = pick(k.category, false);
        ASSERT_GT(id, 0) << k.category;
        const ApiResult answer = waitFor(RemoteShopApi::purchaseShopCards({id}));
        ASSERT_TRUE(ApiAnswers::succeeded(answer)) << answer.dump();
        ASSERT_EQ(answer["items"].size(), 1u);
        const Json& card = answer["items"][0];
        EXPECT_EQ(card["category"], k.category);
        EXPECT_EQ(card.contains("card_number"), k.serial) << k.category;
        EXPECT_TRUE(JsonRead::text(card, "secret_code").startsWith(QLatin1String(k.codeStart))) << k.category;
        // The fifth card earns the shop gift, paid into the balance.
        balance += JsonRead::number(answer, "milestone_gift_iqd") / 1310.0 - JsonRead::number(answer, "total");
        gifts += JsonRead::number(answer, "milestone_gift_iqd") > 0;
        EXPECT_EQ(JsonRead::whole(answer["shop_gift"], "left"), JsonRead::whole(answer, "cards_until_next_gift"));
        EXPECT_NEAR(JsonRead::number(waitFor(RemoteShopApi::balance()), "balance"), balance, 0.011);
    }
    EXPECT_EQ(gifts, 1);
    const qint64 later = pick("", true);
    ASSERT_GT(later, 0);
    const ApiResult requested = waitFor(RemoteShopApi::purchaseShopCards({later}));
    ASSERT_TRUE(ApiAnswers::succeeded(requested));
    EXPECT_TRUE(requested["items"].empty());
    ASSERT_EQ(requested["requested"].size(), 1u);
    const qint64 requestId = JsonRead::whole(requested["requested"][0], "request_id");
    EXPECT_EQ(JsonRead::text(waitFor(RemoteShopApi::cardRequestStatus(requestId))["request"], "status"),
              "pending");

    qint64 bundle = 0;
    for (const Json& p : all["products"])
        if (JsonRead::isTrue(p, "needs_number")) bundle = JsonRead::whole(p, "id");
    ASSERT_GT(bundle, 0);
    const ApiResult order = waitFor(RemoteShopApi::orderBundle(bundle, QStringLiteral("07701234567")));
    ASSERT_TRUE(ApiAnswers::succeeded(order)) << order.dump();
    EXPECT_EQ(order["order"]["number"], "07701234567");
    EXPECT_EQ(order["order"]["status"], "pending");
    const ApiResult second = waitFor(RemoteShopApi::orderBundle(bundle, QStringLiteral("07701234567")));
    EXPECT_FALSE(ApiAnswers::succeeded(second));
    EXPECT_EQ(second["bundle_wait"], "pending");

    const ApiResult history = waitFor(RemoteShopApi::listShopPurchaseHistory(50));
    ASSERT_TRUE(history["items"].is_array());
    ASSERT_GE(history["items"].size(), 6u);
    EXPECT_EQ(history["items"][0]["kind"], "bundle");
    EXPECT_EQ(history["items"][0]["number"], "07701234567");
    EXPECT_EQ(history["items"][1]["kind"], "card_request");
    EXPECT_EQ(JsonRead::whole(history["items"][1], "id"), requestId);
    EXPECT_EQ(history["items"][2]["category"], "online");
    const ApiResult esimOnly = waitFor(RemoteShopApi::listShopPurchaseHistory(50, QStringLiteral("esim")));
    ASSERT_EQ(esimOnly["items"].size(), 1u);
    EXPECT_TRUE(JsonRead::text(esimOnly["items"][0], "secret_code").startsWith(QLatin1String("LPA:")));
}
