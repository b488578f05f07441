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
    ASSERT_EQ(esim["products"].size(), 1u);
    EXPECT_EQ(esim["products"][0]["category"], "esim");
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
