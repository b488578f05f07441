// The demo server as its own program, driven through the backend client.
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <map>
#include <set>

#include "api_fixture.h"
#include "theme/wallet_limits.h"
#include "wallet/card_top_up_answers.h"
#include "wallet/deposit_answers.h"
#include "wallet/gift_answers.h"
#include "wallet/send_money_answers.h"

namespace {

class DemoBackendTest : public ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(pickPort());
        ASSERT_NO_FATAL_FAILURE(launch());
    }
    void pickPort() {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
        probe.close();
    }
    void TearDown() override {
        stop();
        ApiTest::TearDown();
    }
    // The probed port is free only until someone takes it: another test's
    // server or an outgoing connection may, before the demo listens on it.
    // A demo that could not listen starts again on another port.
    void launch(const QStringList& more = {}) {
        for (int attempt = 0;; ++attempt) {
            server.setProgram(QStringLiteral(TOVIRA_DEMO_BACKEND));
            server.setArguments(QStringList{QStringLiteral("--port"), QString::number(port)} + more);
            server.start();
            ASSERT_TRUE(server.waitForStarted(10'000));
            ASSERT_TRUE(spinUntil(
                [this] { return server.canReadLine() || server.state() == QProcess::NotRunning; }, 10'000));
            if (server.canReadLine()) break;
            const QByteArray why = server.readAllStandardError();
            ASSERT_TRUE(why.contains("cannot listen") && attempt < 4) << why.data();
            ASSERT_NO_FATAL_FAILURE(pickPort());
        }
        demoClient.emplace(&RemoteShopApi::setBaseUrlForTesting,
                           QStringLiteral("http://127.0.0.1:%1/quenza_api").arg(port), backend.apiBase());
        // A state file's note may come first.
        QByteArray line = server.readLine();
        if (line.startsWith("tovira-demo-backend: ")) {
            ASSERT_TRUE(spinUntil([this] { return server.canReadLine(); }, 10'000));
            line = server.readLine();
        }
        ASSERT_TRUE(line.startsWith("listening http://127.0.0.1:" + QByteArray::number(port))) << line.data();
    }
    void stop() {
        server.kill();
        server.waitForFinished(5'000);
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
    std::optional<Seam> demoClient;
};

TEST_F(DemoBackendTest, TheSeededAccountSignsInAndSeesItsData) {
    EXPECT_EQ(waitFor(Session::login(QStringLiteral("Demo@Sendaro.example"), QStringLiteral("wrong"))),
              QStringLiteral("Wrong e-mail or password."));
    EXPECT_EQ(waitFor(RemoteShopApi::balance()), ApiAnswers::loginAgain());

    ASSERT_EQ(waitFor(Session::login(QStringLiteral(" Demo@Sendaro.example"), QStringLiteral("demo1234"))),
              std::nullopt);
    EXPECT_EQ(Session::getCurrentUserName(), QStringLiteral("Demo User"));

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
    const Json first = waitFor(
        Session::signupRequest(email, QString(), QStringLiteral("New"), QStringLiteral("secret"), QString()));
    EXPECT_TRUE(JsonRead::isTrue(first, "needs_verification"));
    EXPECT_EQ(JsonRead::whole(first, "resend_in"), 60);
    const QString code = printedCode(QStringLiteral("sign-up"));
    ASSERT_EQ(code.size(), 6);
    const QString wrong = code == QLatin1String("000000") ? QStringLiteral("111111") : QStringLiteral("000000");
    const Json refused =
        waitFor(Session::signupRequest(email, wrong, QStringLiteral("New"), QStringLiteral("secret"), QString()));
    EXPECT_FALSE(JsonRead::isTrue(refused, "success"));
    EXPECT_TRUE(JsonRead::isTrue(refused, "needs_verification"));
    const Json created =
        waitFor(Session::signupRequest(email, code, QStringLiteral("New"), QStringLiteral("secret"), QString()));
    ASSERT_TRUE(JsonRead::isTrue(created, "success"));
    EXPECT_EQ(Session::getCurrentUserEmail(), email);
    EXPECT_EQ(JsonRead::text(waitFor(RemoteShopApi::profile())["user"], "phone"), QString()) << "no phone yet";
    ASSERT_TRUE(ApiAnswers::succeeded(waitFor(RemoteShopApi::updatePhone(QStringLiteral("+9647701234567")))));
    EXPECT_EQ(JsonRead::text(waitFor(RemoteShopApi::profile())["user"], "phone"),
              QStringLiteral("+9647701234567"));

    const Json again = waitFor(
        Session::signupRequest(email, QString(), QStringLiteral("New"), QStringLiteral("secret"), QString()));
    EXPECT_FALSE(JsonRead::isTrue(again, "needs_verification")) << "the address is taken";

    EXPECT_TRUE(
        JsonRead::isTrue(waitFor(RemoteShopApi::resetPassword(email, QStringLiteral("longer pw"), QString())),
                         "needs_verification"));
    const QString resetCode = printedCode(QStringLiteral("reset"));
    EXPECT_TRUE(ApiAnswers::succeeded(
        waitFor(RemoteShopApi::resetPassword(email, QStringLiteral("longer pw"), resetCode))));
    EXPECT_NE(waitFor(Session::login(email, QStringLiteral("secret"))), std::nullopt);
    EXPECT_EQ(waitFor(Session::login(email, QStringLiteral("longer pw"))), std::nullopt);
    EXPECT_EQ(waitFor(Session::login(QStringLiteral("demo@sendaro.example"), QStringLiteral("demo1234"))),
              std::nullopt);
    EXPECT_EQ(JsonRead::text(waitFor(RemoteShopApi::profile())["user"], "name"), QStringLiteral("Demo User"));
}

TEST_F(DemoBackendTest, WithAStateFileASignInAndItsBalanceOutliveTheProgram) {
    QTemporaryDir dir;
    const QStringList state = {QStringLiteral("--state"), dir.filePath(QStringLiteral("state.json"))};
    stop();
    ASSERT_NO_FATAL_FAILURE(launch(state));
    ASSERT_EQ(waitFor(Session::login(QStringLiteral("omar@sendaro.example"), QStringLiteral("omar1234"))),
              std::nullopt);
    ASSERT_TRUE(ApiAnswers::succeeded(
        waitFor(RemoteShopApi::sendMoney(10, QStringLiteral("sara@sendaro.example"), QString()))));
    stop();
    ASSERT_NO_FATAL_FAILURE(launch(state));
    const ApiResult balance = waitFor(RemoteShopApi::balance());
    ASSERT_TRUE(ApiAnswers::succeeded(balance)) << "the stored sign-in still holds";
    EXPECT_DOUBLE_EQ(JsonRead::number(balance, "balance"), 50.0);

    stop();
    ASSERT_NO_FATAL_FAILURE(launch());
    EXPECT_TRUE(JsonRead::isTrue(waitFor(RemoteShopApi::balance()), "expired")) << "without the file, afresh";
}

// A state file kept before every account had its own shop history: the
// program says so and starts from the seeds, whose accounts still sign in.
TEST_F(DemoBackendTest, AStateFileOfAnOlderDemoLeavesTheSeedsAndSaysSo) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("state.json"));
    const Json user = {{"id", 1001}, {"name", "Demo User"}, {"email", "demo@sendaro.example"}, {"balance", 3.0}};
    const Json older = {
        {"version", 1},
        {"accounts",
         {{"current", "demo@sendaro.example"},
          {"token", "old-token"},
          {"user", user},
          {"activity", Json::array()},
          {"accounts",
           {{"demo@sendaro.example", {{"password", "demo1234"}, {"token", "old-token"}, {"user", user}}}}}}},
        {"shop",
         {{"history", Json::array({{{"id", 8001}, {"kind", "purchase"}, {"product_name", "Gift to Sara Ali"}}})},
          {"cards_bought", 4}}}};
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(older.dump()));
    }
    stop();
    ASSERT_NO_FATAL_FAILURE(launch({QStringLiteral("--state"), path}));
    QByteArray said;
    EXPECT_TRUE(spinUntil(
        [&] {
            said += server.readAllStandardError();
            return said.contains("kept by an older demo");
        },
        10'000))
        << said.data();
    ASSERT_EQ(waitFor(Session::login(QStringLiteral("sara@sendaro.example"), QStringLiteral("sara1234"))),
              std::nullopt);
    // The answer is named: a range over a member of a temporary outlives it.
    const ApiResult history = waitFor(RemoteShopApi::listShopPurchaseHistory(100));
    for (const Json& e : JsonRead::at(history, "items"))
        EXPECT_NE(JsonRead::text(e, "product_name"), QStringLiteral("Gift to Sara Ali"));
    ASSERT_EQ(waitFor(Session::login(QStringLiteral("demo@sendaro.example"), QStringLiteral("demo1234"))),
              std::nullopt);
    EXPECT_DOUBLE_EQ(JsonRead::number(waitFor(RemoteShopApi::balance()), "balance"), 125.5) << "the seeds";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(Json::parse(f.readAll().toStdString())["version"], 2) << "written afresh";
}

}  // namespace

TEST_F(DemoBackendTest, PurchasesLowerTheBalanceDeliverOneCodeKindPerCategoryAndFillTheHistory) {
    ASSERT_EQ(waitFor(Session::login(QStringLiteral("demo@sendaro.example"), QStringLiteral("demo1234"))),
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

TEST_F(DemoBackendTest, WalletAnswersReadAsTheScreensReadThem) {
    ASSERT_EQ(waitFor(Session::login(QStringLiteral("demo@sendaro.example"), QStringLiteral("demo1234"))),
              std::nullopt);
    const DepositInfoAnswer info = readDepositInfo(waitFor(RemoteShopApi::depositInfo()));
    ASSERT_TRUE(info.outcome.ok);
    EXPECT_EQ(info.rate, 1310);
    ASSERT_GE(info.methods.size(), 3u);
    for (const DepositMethod& m : info.methods) EXPECT_FALSE(m.account.isEmpty()) << m.name.toStdString();
    EXPECT_EQ(info.cooldownSeconds, 0);
    // The seeded ones: each state, newest first, a rejection with its note.
    std::set<QString> states;
    for (const DepositRecord& d : info.deposits) {
        states.insert(d.status);
        if (d.look() == DepositRecord::Look::Rejected) {
            EXPECT_FALSE(d.adminNote.isEmpty());
        }
    }
    EXPECT_EQ(states, (std::set<QString>{QStringLiteral("pending"), QStringLiteral("approved"),
                                         QStringLiteral("rejected")}));
    EXPECT_TRUE(info.deposits[0].pending());

    const Json limits = waitFor(RemoteShopApi::walletLimits())["limits"];
    for (const char* key : {"deposit", "card", "send"}) {
        const LimitEntry e = LimitEntry::fromJson(JsonRead::at(limits, key));
        EXPECT_EQ(e.minIqd, 1000) << key;
        EXPECT_GT(e.maxIqd, e.minIqd) << key;
    }
    EXPECT_EQ(LimitEntry::fromJson(limits["deposit"]).maxIqd, 10'000'000);

    // A deposit needs a picture of the receipt, then the next one waits.
    const QByteArray jpeg = QByteArray::fromHex("FFD8FFE000104A464946") + QByteArray(64, '\0');
    const struct {
        qint64 iqd;
        const char* method;
        QByteArray receipt;
    } refused[] = {{999, "FastPay", jpeg},
                   {10'000'001, "FastPay", jpeg},
                   {13100, "Elsewhere", jpeg},
                   {13100, "FastPay", "not a picture"}};
    for (const auto& c : refused) {
        const ApiResult a = waitFor(RemoteShopApi::requestDeposit(c.iqd, QString::fromLatin1(c.method), QString(),
                                                                  c.receipt, QStringLiteral("r.jpg")));
        EXPECT_FALSE(readDepositRequest(a).outcome.ok) << c.iqd << c.method;
    }
    const DepositRequestAnswer sent = readDepositRequest(waitFor(RemoteShopApi::requestDeposit(
        13100, QStringLiteral("FastPay"), QStringLiteral("TX-9"), jpeg, QStringLiteral("receipt.jpg"))));
    EXPECT_TRUE(sent.outcome.ok);
    const DepositInfoAnswer after = readDepositInfo(waitFor(RemoteShopApi::depositInfo()));
    ASSERT_EQ(after.deposits.size(), info.deposits.size() + 1);
    EXPECT_TRUE(after.deposits[0].pending());
    EXPECT_EQ(after.deposits[0].amountIqd, 13100);
    // Only a deposit turned down makes the next one wait.
    EXPECT_EQ(after.cooldownSeconds, 0);
    EXPECT_EQ(after.cooldownTotal, 120);
    const DepositRequestAnswer again = readDepositRequest(waitFor(RemoteShopApi::requestDeposit(
        13100, QStringLiteral("FastPay"), QString(), jpeg, QStringLiteral("receipt.jpg"))));
    EXPECT_TRUE(again.outcome.ok);
    const Json line = waitFor(RemoteShopApi::walletActivity(5))["items"][0];
    EXPECT_EQ(JsonRead::text(line, "kind"), QStringLiteral("deposit"));
    EXPECT_EQ(JsonRead::text(line, "status"), QStringLiteral("pending"));
}

TEST_F(DemoBackendTest, ACardTopUpTakesFromTheCardOwnerAndWrongDetailsLockAfterThreeTries) {
    ASSERT_EQ(waitFor(Session::login(QStringLiteral("demo@sendaro.example"), QStringLiteral("demo1234"))),
              std::nullopt);
    auto balance = [] { return JsonRead::number(waitFor(RemoteShopApi::balance()), "balance"); };
    const double before = balance();
    const CardTopUpAnswer good = readCardTopUp(waitFor(RemoteShopApi::cardTopUp(
        QStringLiteral("9640123456789012"), QStringLiteral("12/29"), QStringLiteral("123"), 131000)));
    ASSERT_TRUE(good.outcome.ok);
    EXPECT_EQ(good.last4, QStringLiteral("9012"));
    EXPECT_NEAR(balance(), before + 99.0, 0.001) << "100 dollars less the 1% fee";

    const struct {
        const char* number;
        const char* expiry;
        const char* cvv;
        const char* code;
        std::optional<QString> triesLeft;
    } tries[] = {
        {"4242424242424242", "12/29", "123", "card_wrong", QStringLiteral("2")},
        {"9640123456789012", "11/29", "123", "card_wrong", QStringLiteral("1")},
        {"9640123456789012", "12/29", "321", "card_topup_locked", std::nullopt},
        {"9640123456789012", "12/29", "123", "card_topup_locked", std::nullopt},
    };
    for (const auto& t : tries) {
        const CardTopUpAnswer a = readCardTopUp(waitFor(RemoteShopApi::cardTopUp(
            QString::fromLatin1(t.number), QString::fromLatin1(t.expiry), QString::fromLatin1(t.cvv), 13100)));
        EXPECT_FALSE(a.outcome.ok);
        EXPECT_EQ(a.code, QString::fromLatin1(t.code)) << t.number << t.cvv;
        EXPECT_EQ(a.triesLeftLine(), t.triesLeft) << t.number << t.cvv;
        EXPECT_TRUE(a.backToCard());
    }
    EXPECT_NEAR(balance(), before + 99.0, 0.001);

    ASSERT_EQ(waitFor(Session::login(QStringLiteral("sara@sendaro.example"), QStringLiteral("sara1234"))),
              std::nullopt);
    EXPECT_NEAR(balance(), 480.0 - 100.0, 0.001);
    const Json paid = waitFor(RemoteShopApi::walletActivity(5))["items"][0];
    EXPECT_EQ(paid["kind"], "sent");
    EXPECT_EQ(paid["name"], "Demo User");
}

TEST_F(DemoBackendTest, MoneySentMovesBothBalancesAndShowsInBothActivities) {
    ASSERT_EQ(waitFor(Session::login(QStringLiteral("demo@sendaro.example"), QStringLiteral("demo1234"))),
              std::nullopt);
    const struct {
        const char* contact;
        const char* name;  // nullptr: nobody
    } lookups[] = {{"sara@sendaro.example", "Sara Ali"}, {" SARA@Sendaro.example ", "Sara Ali"},
                   {"+9647700000003", "Omar Khaled"},    {"0770 000 0003", "Omar Khaled"},
                   {"nobody@sendaro.example", nullptr},  {"", nullptr}};
    for (const auto& l : lookups) {
        const RecipientAnswer a =
            readRecipient(waitFor(RemoteShopApi::giftRecipient(QString::fromLatin1(l.contact))));
        EXPECT_EQ(a.outcome.ok, l.name != nullptr) << l.contact;
        EXPECT_EQ(a.name, l.name ? QString::fromLatin1(l.name) : QString()) << l.contact;
    }

    const struct {
        double usd;
        const char* to;
    } refused[] = {{0, "sara@sendaro.example"},
                   {0.5, "sara@sendaro.example"},
                   {10, "nobody@sendaro.example"},
                   {10, "demo@sendaro.example"},
                   {5000, "sara@sendaro.example"}};
    for (const auto& r : refused)
        EXPECT_FALSE(readSendMoney(waitFor(RemoteShopApi::sendMoney(r.usd, QString::fromLatin1(r.to), QString())))
                         .outcome.ok)
            << r.usd << r.to;
    EXPECT_DOUBLE_EQ(JsonRead::number(waitFor(RemoteShopApi::balance()), "balance"), 125.5);

    const SendMoneyAnswer sent = readSendMoney(
        waitFor(RemoteShopApi::sendMoney(10.0, QStringLiteral("+9647700000002"), QStringLiteral("Rent"))));
    ASSERT_TRUE(sent.outcome.ok);
    EXPECT_EQ(sent.recipientName, QStringLiteral("Sara Ali"));
    EXPECT_DOUBLE_EQ(JsonRead::number(waitFor(RemoteShopApi::balance()), "balance"), 115.5);
    const Json out = waitFor(RemoteShopApi::walletActivity(100, QStringLiteral("transfers")))["items"][0];
    EXPECT_EQ(out["kind"], "sent");
    EXPECT_EQ(out["name"], "Sara Ali");
    EXPECT_EQ(out["note"], "Rent");
    EXPECT_EQ(JsonRead::whole(out, "amount_iqd"), 13100);

    ASSERT_EQ(waitFor(Session::login(QStringLiteral("sara@sendaro.example"), QStringLiteral("sara1234"))),
              std::nullopt);
    EXPECT_DOUBLE_EQ(JsonRead::number(waitFor(RemoteShopApi::balance()), "balance"), 490.0);
    const Json in = waitFor(RemoteShopApi::walletActivity(5))["items"][0];
    EXPECT_EQ(in["kind"], "received");
    EXPECT_EQ(in["name"], "Demo User");
    EXPECT_EQ(in["note"], "Rent");
    // And back: Demo's balance follows, kept while Sara was signed in.
    ASSERT_TRUE(
        readSendMoney(waitFor(RemoteShopApi::sendMoney(2.5, QStringLiteral("demo@sendaro.example"), QString())))
            .outcome.ok);
    ASSERT_EQ(waitFor(Session::login(QStringLiteral("demo@sendaro.example"), QStringLiteral("demo1234"))),
              std::nullopt);
    EXPECT_DOUBLE_EQ(JsonRead::number(waitFor(RemoteShopApi::balance()), "balance"), 118.0);
    EXPECT_EQ(waitFor(RemoteShopApi::walletActivity(5))["items"][0]["kind"], "received");
}

TEST_F(DemoBackendTest, AGiftCardMovesTheBalanceAndShowsOnBothSidesWithTheCodeForTheFriendOnly) {
    ASSERT_EQ(waitFor(Session::login(QStringLiteral("demo@sendaro.example"), QStringLiteral("demo1234"))),
              std::nullopt);
    // Giftable: no bundle, nothing out of stock, the Korek card on request.
    const GiftCardsAnswer cards = readGiftCards(waitFor(RemoteShopApi::getDigitalProducts(QStringLiteral("all"))));
    ASSERT_TRUE(cards.outcome.ok);
    std::map<qint64, bool> onRequest;
    for (const GiftProduct& p : cards.products) onRequest[p.id] = p.onRequest;
    EXPECT_EQ(onRequest.count(8), 0u) << "a bundle";
    EXPECT_EQ(onRequest.count(4), 0u) << "out of stock";
    ASSERT_EQ(onRequest.count(6), 1u);
    EXPECT_TRUE(onRequest[6]);
    EXPECT_FALSE(onRequest[13]);

    const struct {
        qint64 id;
        const char* to;
    } refused[] = {{8, "sara@sendaro.example"},
                   {4, "sara@sendaro.example"},
                   {13, "nobody@sendaro.example"},
                   {13, "demo@sendaro.example"},
                   {999, "sara@sendaro.example"}};
    for (const auto& r : refused)
        EXPECT_FALSE(
            readGiftCard(waitFor(RemoteShopApi::giftCard(r.id, QString::fromLatin1(r.to), QString()))).outcome.ok)
            << r.id << r.to;
    EXPECT_DOUBLE_EQ(JsonRead::number(waitFor(RemoteShopApi::balance()), "balance"), 125.5);

    const GiftCardAnswer now = readGiftCard(
        waitFor(RemoteShopApi::giftCard(13, QStringLiteral("+9647700000002"), QStringLiteral("Enjoy"))));
    ASSERT_TRUE(now.outcome.ok);
    EXPECT_EQ(now.to, QStringLiteral("Sara Ali"));
    EXPECT_FALSE(now.pending);
    const GiftCardAnswer later =
        readGiftCard(waitFor(RemoteShopApi::giftCard(6, QStringLiteral("sara@sendaro.example"), QString())));
    ASSERT_TRUE(later.outcome.ok);
    EXPECT_TRUE(later.pending);
    EXPECT_DOUBLE_EQ(JsonRead::number(waitFor(RemoteShopApi::balance()), "balance"), 125.5 - 1.1 - 7.75);
    const GiftHistoryAnswer mine = readGiftHistory(waitFor(RemoteShopApi::giftHistory()));
    ASSERT_GE(mine.sent.size(), 2u);
    EXPECT_EQ(mine.sent[1].productName, QStringLiteral("PUBG 60 UC"));
    EXPECT_EQ(mine.sent[1].name, QStringLiteral("Sara Ali"));
    EXPECT_EQ(mine.sent[1].message, QStringLiteral("Enjoy"));
    EXPECT_EQ(mine.sent[1].code, QString()) << "the sender never sees the code";
    EXPECT_EQ(mine.sent[0].state(), GiftRecord::State::Pending);
    EXPECT_EQ(waitFor(RemoteShopApi::walletActivity(5))["items"][0]["kind"], "gift_sent");

    ASSERT_EQ(waitFor(Session::login(QStringLiteral("sara@sendaro.example"), QStringLiteral("sara1234"))),
              std::nullopt);
    const GiftHistoryAnswer hers = readGiftHistory(waitFor(RemoteShopApi::giftHistory()));
    ASSERT_GE(hers.received.size(), 2u);
    EXPECT_EQ(hers.received[0].state(), GiftRecord::State::Pending);
    EXPECT_EQ(hers.received[0].code, QString()) << "on request: the code comes later";
    EXPECT_EQ(hers.received[1].name, QStringLiteral("Demo User"));
    EXPECT_FALSE(hers.received[1].code.isEmpty());
    EXPECT_EQ(hers.received[1].state(), GiftRecord::State::Done);
    EXPECT_EQ(waitFor(RemoteShopApi::walletActivity(5))["items"][0]["kind"], "gift_received");
}

TEST_F(DemoBackendTest, TheBadgesCountUntilATileIsSeenAndOneTileIsUnderMaintenance) {
    ASSERT_EQ(waitFor(Session::login(QStringLiteral("demo@sendaro.example"), QStringLiteral("demo1234"))),
              std::nullopt);
    const ApiResult services = waitFor(RemoteShopApi::servicesConfig());
    ASSERT_TRUE(ApiAnswers::succeeded(services));
    int locked = 0;
    for (auto it = services["items"].begin(); it != services["items"].end(); ++it)
        if (JsonRead::isTrue(it.value(), "locked")) {
            ++locked;
            EXPECT_FALSE(JsonRead::textOr(it.value(), "note").trimmed().isEmpty()) << it.key();
        }
    EXPECT_EQ(locked, 1);

    const ApiResult before = waitFor(RemoteShopApi::serviceBadges());
    ASSERT_TRUE(ApiAnswers::succeeded(before));
    EXPECT_GT(JsonRead::number(before["badges"], "gift"), 0);
    const QString mark = JsonRead::textOr(before["seen"], "gift");
    EXPECT_FALSE(mark.isEmpty());

    EXPECT_TRUE(ApiAnswers::succeeded(waitFor(RemoteShopApi::serviceSeen(QStringLiteral("gift")))));
    const ApiResult after = waitFor(RemoteShopApi::serviceBadges());
    EXPECT_EQ(JsonRead::number(after["badges"], "gift"), 0);
    EXPECT_GT(JsonRead::textOr(after["seen"], "gift"), mark);
    // The other counts stay.
    EXPECT_EQ(after["badges"]["request"], before["badges"]["request"]);
}
