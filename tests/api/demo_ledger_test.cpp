// The demo backend's money as the real service keeps it: one limits table
// for the hints and the refusals, one rate, amounts kept as sent, a ledger
// line with its total for every move, each account's data its own, and what
// comes due on its clock.
#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <set>

#include "api_fixture.h"
#include "receipts/wallet_activity.h"
#include "theme/wallet_limits.h"

namespace {

constexpr const char* kSara = "sara@sendaro.example";
constexpr const char* kOmar = "omar@sendaro.example";

QByteArray jpeg() {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

std::string commas(qint64 v) {
    std::string digits = std::to_string(v);
    for (int i = int(digits.size()) - 3; i > 0; i -= 3) digits.insert(size_t(i), ",");
    return digits;
}

class DemoLedgerTest : public ApiTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ApiTest::SetUp());
        backend.enableDemo();
    }
    void signIn(const char* email, const char* password) {
        const ApiResult in =
            waitFor(RemoteShopApi::login(QString::fromLatin1(email), QString::fromLatin1(password)));
        ASSERT_TRUE(ApiAnswers::succeeded(in)) << in.dump();
        storeToken(JsonRead::text(in, "token"));
    }
    void asDemo() { ASSERT_NO_FATAL_FAILURE(signIn("demo@sendaro.example", "demo1234")); }
    void asSara() { ASSERT_NO_FATAL_FAILURE(signIn(kSara, "sara1234")); }
    // A new account, through the code the server printed into its state.
    void signUpNewcomer() {
        const QString email = QStringLiteral("newcomer@sendaro.example");
        ASSERT_TRUE(backend.keepDemoStateIn(dir.filePath(QStringLiteral("s.json"))));
        ASSERT_TRUE(JsonRead::isTrue(waitFor(Session::signupRequest(email, QString(), QStringLiteral("New"),
                                                                    QStringLiteral("secret"), QString())),
                                     "needs_verification"));
        QFile f(dir.filePath(QStringLiteral("s.json")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const Json state = Json::parse(f.readAll().toStdString());
        const QString code =
            JsonRead::text(state["accounts"]["codes"]["sign-up:newcomer@sendaro.example"], "code");
        ASSERT_TRUE(JsonRead::isTrue(waitFor(Session::signupRequest(email, code, QStringLiteral("New"),
                                                                    QStringLiteral("secret"), QString())),
                                     "success"));
    }
    static double balance() { return JsonRead::number(waitFor(RemoteShopApi::balance()), "balance"); }
    static Json activity(int limit = 100) { return waitFor(RemoteShopApi::walletActivity(limit))["items"]; }
    static Json limitsAnswer() { return waitFor(RemoteShopApi::walletLimits())["limits"]; }
    // Dollars as the money screens send them: typed dinars over the rate.
    static double usd(qint64 iqd) { return double(iqd) / 1310.0; }
    QTemporaryDir dir;
};

// Every kind a screen asks for, and the action it limits: at the hint's
// minimum and maximum the limit lets the amount through, one dinar outside
// it refuses with the hint's own figure.
TEST_F(DemoLedgerTest, EachKindTakesAndRefusesAtTheAmountsItsHintShows) {
    ASSERT_NO_FATAL_FAILURE(asDemo());
    const Json limits = limitsAnswer();
    for (const char* key :
         {"deposit", "withdraw", "send", "request", "savings", "voucher", "topup", "merchant", "card"})
        EXPECT_TRUE(limits.contains(key)) << key;
    const QByteArray receipt = jpeg();
    const struct {
        const char* key;
        const char* verb;
        std::function<ApiResult(qint64)> act;
    } kinds[] = {
        {"send", "send",
         [](qint64 iqd) { return waitFor(RemoteShopApi::sendMoney(usd(iqd), QString::fromLatin1(kSara), {})); }},
        {"request", "ask for",
         [](qint64 iqd) {
             return waitFor(RemoteShopApi::requestMoney(usd(iqd), QString::fromLatin1(kSara), {}));
         }},
        {"savings", "move",
         [](qint64 iqd) { return waitFor(RemoteShopApi::moveSavings(QStringLiteral("in"), usd(iqd), false)); }},
        {"withdraw", "withdraw",
         [](qint64 iqd) {
             return waitFor(RemoteShopApi::requestPayout(QStringLiteral("cash"), iqd, QString(),
                                                         QStringLiteral("07701234567"),
                                                         QStringLiteral("Demo User"), QString()));
         }},
        {"deposit", "deposit",
         [receipt](qint64 iqd) {
             return waitFor(RemoteShopApi::requestDeposit(iqd, QStringLiteral("FastPay"), QString(), receipt,
                                                          QStringLiteral("r.jpg")));
         }},
        {"card", "top up",
         [](qint64 iqd) {
             return waitFor(RemoteShopApi::cardTopUp(QStringLiteral("9640123456789012"), QStringLiteral("12/29"),
                                                     QStringLiteral("123"), iqd));
         }},
        {"merchant", "pay",
         [](qint64 iqd) { return waitFor(RemoteShopApi::merchantPay(QStringLiteral("M1003"), iqd)); }},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.key);
        const LimitEntry e = LimitEntry::fromJson(JsonRead::at(limits, k.key));
        const qint64 lo = qint64(e.minIqd), hi = qint64(e.maxIqd);
        ASSERT_GT(lo, 0);
        ASSERT_GT(hi, lo);
        const std::string least = std::string("The least you can ") + k.verb + " is " + commas(lo) + " IQD.";
        const std::string most = std::string("The most you can ") + k.verb + " at once is " + commas(hi) + " IQD.";
        const ApiResult below = k.act(lo - 1);
        EXPECT_FALSE(ApiAnswers::succeeded(below));
        EXPECT_EQ(JsonRead::text(below, "message").toStdString(), least);
        const ApiResult atMin = k.act(lo);
        EXPECT_TRUE(ApiAnswers::succeeded(atMin)) << atMin.dump();
        const ApiResult above = k.act(hi + 1);
        EXPECT_FALSE(ApiAnswers::succeeded(above));
        EXPECT_EQ(JsonRead::text(above, "message").toStdString(), most);
        // The most passes the limit; the balance may still say no.
        const ApiResult atMax = k.act(hi);
        EXPECT_NE(JsonRead::text(atMax, "message").toStdString(), most) << atMax.dump();
        EXPECT_NE(JsonRead::text(atMax, "message").toStdString(), least);
    }
    // The voucher kind has no range, only the fee its codes carry.
    const LimitEntry voucher = LimitEntry::fromJson(limits["voucher"]);
    const ApiResult checked = waitFor(RemoteShopApi::checkVoucher(QStringLiteral("TOVIRA-10")));
    EXPECT_NEAR(JsonRead::number(checked, "fee") * 1310.0, WalletLimits::feeIqd(voucher, 13100), 1e-6);
}

TEST_F(DemoLedgerTest, OneThousandDinarsSentAndRequestedAreTakenAndKeptAsSent) {
    ASSERT_NO_FATAL_FAILURE(asDemo());
    const double before = balance();
    EXPECT_TRUE(
        ApiAnswers::succeeded(waitFor(RemoteShopApi::sendMoney(usd(1000), QString::fromLatin1(kSara), {}))));
    EXPECT_TRUE(
        ApiAnswers::succeeded(waitFor(RemoteShopApi::requestMoney(usd(1000), QString::fromLatin1(kSara), {}))));
    ASSERT_TRUE(
        ApiAnswers::succeeded(waitFor(RemoteShopApi::sendMoney(usd(12500), QString::fromLatin1(kSara), {}))));
    const Json sent = activity(1)[0];
    EXPECT_EQ(JsonRead::whole(sent, "amount_iqd"), 12500);
    EXPECT_DOUBLE_EQ(JsonRead::number(sent, "total"), usd(12500)) << "not rounded to cents";
    EXPECT_DOUBLE_EQ(balance(), before - usd(1000) - usd(12500));

    // One rate, wherever the app reads it.
    EXPECT_EQ(JsonRead::number(waitFor(RemoteShopApi::getExchangeRate()), "usd_to_iqd"), 1310);
    EXPECT_EQ(JsonRead::number(waitFor(RemoteShopApi::depositInfo()), "rate"), 1310);
    EXPECT_EQ(JsonRead::number(waitFor(RemoteShopApi::payoutInfo()), "rate"), 1310);
    EXPECT_EQ(JsonRead::number(waitFor(RemoteShopApi::merchantPayInfo(QStringLiteral("M1003"))), "rate"), 1310);
    std::optional<Json> rates;
    QNetworkAccessManager net;
    QNetworkReply* reply = net.get(QNetworkRequest(QUrl(backend.origin() + QStringLiteral("/v6/latest/USD"))));
    QObject::connect(reply, &QNetworkReply::finished,
                     [&] { rates = Json::parse(reply->readAll().toStdString(), nullptr, false); });
    ASSERT_TRUE(spinUntil([&] { return rates.has_value(); }));
    reply->deleteLater();
    EXPECT_EQ((*rates)["rates"]["IQD"], 1310);
}

// Every line of the money history carries its amount, fee and total as a
// ledger does, and the balance moves by exactly the totals of the new lines.
TEST_F(DemoLedgerTest, EveryMoneyLineCarriesItsTotalAndTheBalanceMovesByIt) {
    ASSERT_NO_FATAL_FAILURE(asSara());
    ASSERT_TRUE(ApiAnswers::succeeded(
        waitFor(RemoteShopApi::requestMoney(usd(26200), QStringLiteral("demo@sendaro.example"), {}))));
    ASSERT_NO_FATAL_FAILURE(asDemo());
    const double before = balance();
    const size_t seeded = activity().size();
    const Json incoming = waitFor(RemoteShopApi::listMoneyRequests())["incoming"];
    ASSERT_FALSE(incoming.empty());
    const qint64 requestId = JsonRead::whole(incoming[0], "id");
    const std::function<ApiResult()> moves[] = {
        [] { return waitFor(RemoteShopApi::sendMoney(usd(12500), QString::fromLatin1(kOmar), {})); },
        [=] { return waitFor(RemoteShopApi::payMoneyRequest(requestId)); },
        [] { return waitFor(RemoteShopApi::moveSavings(QStringLiteral("in"), usd(13100), false)); },
        [] { return waitFor(RemoteShopApi::moveSavings(QStringLiteral("out"), usd(6550), false)); },
        [] { return waitFor(RemoteShopApi::merchantPay(QStringLiteral("M1004"), 18750)); },
        [] { return waitFor(RemoteShopApi::merchantPay(QStringLiteral("M1002"), 12500)); },
        [] {
            return waitFor(RemoteShopApi::cardTopUp(QStringLiteral("9640123456789012"), QStringLiteral("12/29"),
                                                    QStringLiteral("123"), 65500));
        },
        [] { return waitFor(RemoteShopApi::redeemVoucher(QStringLiteral("TOVIRA-10"))); },
        [] {
            return waitFor(RemoteShopApi::requestPayout(QStringLiteral("bank"), 25000, QStringLiteral("FIB"),
                                                        QStringLiteral("IQ12 3456"), QStringLiteral("Demo User"),
                                                        QString()));
        },
        [] { return waitFor(RemoteShopApi::purchaseShopCards({13})); },
        [] { return waitFor(RemoteShopApi::enterGaming()); },
    };
    for (const auto& move : moves) {
        const ApiResult a = move();
        EXPECT_TRUE(ApiAnswers::succeeded(a)) << a.dump();
    }
    const Json lines = activity();
    ASSERT_EQ(lines.size(), seeded + std::size(moves));
    double moved = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Json& e = lines[i];
        SCOPED_TRACE(e.dump());
        ASSERT_TRUE(e.contains("amount") && e.contains("fee") && e.contains("total"));
        const std::string kind = e["kind"].get<std::string>();
        const bool pays = kind == "sent" || kind == "saving_in" || kind == "payout";
        const double amount = e["amount"].get<double>(), fee = e["fee"].get<double>(),
                     total = e["total"].get<double>();
        EXPECT_NEAR(total, pays ? amount + fee : amount - fee, 1e-9);
        EXPECT_EQ(JsonRead::whole(e, "amount_iqd"), std::llround(amount * 1310));
        if (i < std::size(moves)) moved += activitySign(readActivityEntry(e)) * total;
    }
    EXPECT_NEAR(balance(), before + moved, 1e-9);
    // The paid request kept its fee: 2 % on top, on the payer's line.
    const Json& paid = lines[std::size(moves) - 2];
    EXPECT_EQ(paid["kind"], "sent");
    EXPECT_NEAR(JsonRead::number(paid, "fee") * 1310, 524, 1e-6);
    EXPECT_NEAR(JsonRead::number(paid, "total") * 1310, 26200 + 524, 1e-6);
}

TEST_F(DemoLedgerTest, TwoAccountsSeeOnlyTheirOwnHistories) {
    ASSERT_NO_FATAL_FAILURE(asDemo());
    ASSERT_TRUE(ApiAnswers::succeeded(waitFor(RemoteShopApi::purchaseShopCards({13}))));
    ASSERT_TRUE(ApiAnswers::succeeded(waitFor(RemoteShopApi::merchantPay(QStringLiteral("M1002"), 12500))));
    auto ids = [](const Json& items, const char* key) {
        std::set<std::string> out;
        for (const Json& e : items) out.insert(e.value(key, Json()).dump());
        return out;
    };
    struct Seen {
        std::set<std::string> purchases, lines, deposits, payouts, cards, recents;
        Json seen;
        std::string charge;
    };
    auto look = [&] {
        Seen s;
        s.purchases = ids(waitFor(RemoteShopApi::listShopPurchaseHistory(100))["items"], "id");
        s.lines = ids(activity(), "ref");
        s.deposits = ids(waitFor(RemoteShopApi::depositInfo())["deposits"], "id");
        s.payouts = ids(waitFor(RemoteShopApi::payoutInfo())["requests"], "id");
        s.cards = ids(waitFor(RemoteShopApi::myBankCards())["cards"], "id");
        s.recents = ids(waitFor(RemoteShopApi::merchantFind(QString()))["shops"], "code");
        s.seen = waitFor(RemoteShopApi::serviceBadges())["seen"];
        s.charge =
            JsonRead::text(waitFor(RemoteShopApi::merchantPayInfo(QStringLiteral("M1002")))["charge"], "status")
                .toStdString();
        return s;
    };
    const Seen demo = look();
    ASSERT_NO_FATAL_FAILURE(asSara());
    const Json hers = waitFor(RemoteShopApi::listShopPurchaseHistory(100))["items"];
    for (const Json& e : hers) EXPECT_NE(e.value("gift_to", ""), "Sara Ali") << "no gift to herself";
    const Seen sara = look();
    auto disjoint = [](const std::set<std::string>& a, const std::set<std::string>& b, const char* what) {
        ASSERT_FALSE(a.empty()) << what;
        ASSERT_FALSE(b.empty()) << what;
        for (const std::string& x : a) EXPECT_EQ(b.count(x), 0u) << what << " " << x;
    };
    disjoint(demo.purchases, sara.purchases, "purchases");
    disjoint(demo.lines, sara.lines, "money history");
    disjoint(demo.deposits, sara.deposits, "deposits");
    disjoint(demo.payouts, sara.payouts, "payouts");
    disjoint(demo.cards, sara.cards, "payment cards");
    disjoint(demo.recents, sara.recents, "shops paid");
    EXPECT_NE(demo.seen, sara.seen);
    EXPECT_FALSE(sara.seen.empty()) << "her gifts and invoices can be new";
    EXPECT_EQ(demo.charge, "paid");
    EXPECT_EQ(sara.charge, "pending") << "the fixed charge is each account's own";
}

// The seeded histories are of the last weeks, so the lists show today,
// yesterday and dates; a new account has nothing of anyone's.
TEST_F(DemoLedgerTest, TheSeededHistoriesAreRecentAndANewAccountStartsEmpty) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const auto& [email, password] :
         {std::pair{"demo@sendaro.example", "demo1234"}, {kSara, "sara1234"}, {kOmar, "omar1234"}}) {
        SCOPED_TRACE(email);
        ASSERT_NO_FATAL_FAILURE(signIn(email, password));
        const Json lines = activity();
        ASSERT_GE(lines.size(), 7u);
        std::set<qint64> daysBack;
        QString previous = QStringLiteral("9999");
        for (const Json& e : lines) {
            const QString at = JsonRead::text(e, "at");
            EXPECT_LE(at, previous) << "newest first";
            previous = at;
            const QDateTime when = QDateTime::fromString(at, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            daysBack.insert(QDateTime(when.date(), QTime(), Qt::UTC).daysTo(now));
        }
        EXPECT_TRUE(daysBack.count(0)) << "today";
        EXPECT_LE(*daysBack.rbegin(), 31) << "the last weeks";
        EXPECT_GE(daysBack.size(), 5u);
        EXPECT_FALSE(waitFor(RemoteShopApi::listShopPurchaseHistory(100))["items"].empty());
        EXPECT_FALSE(waitFor(RemoteShopApi::depositInfo())["deposits"].empty());
    }
    ASSERT_NO_FATAL_FAILURE(signUpNewcomer());
    for (const Json& list :
         {activity(), waitFor(RemoteShopApi::listShopPurchaseHistory(100))["items"],
          waitFor(RemoteShopApi::depositInfo())["deposits"], waitFor(RemoteShopApi::payoutInfo())["requests"],
          waitFor(RemoteShopApi::myBankCards())["cards"],
          waitFor(RemoteShopApi::merchantFind(QString()))["shops"]})
        EXPECT_TRUE(list.empty()) << list.dump();
}

TEST_F(DemoLedgerTest, ADepositIsDecidedAfterAMinuteApprovedOrRejectedWithItsNote) {
    ASSERT_NO_FATAL_FAILURE(asDemo());
    const double before = balance();
    const QByteArray receipt = jpeg();
    auto deposit = [&](const char* reference) {
        return waitFor(RemoteShopApi::requestDeposit(
            65500, QStringLiteral("FastPay"), QString::fromLatin1(reference), receipt, QStringLiteral("r.jpg")));
    };
    ASSERT_TRUE(ApiAnswers::succeeded(deposit("TX-1")));
    ASSERT_TRUE(ApiAnswers::succeeded(deposit("please REJECT")));
    auto mine = [] {
        const Json info = waitFor(RemoteShopApi::depositInfo());
        return std::pair{info["deposits"], JsonRead::whole(info, "cooldown_seconds")};
    };
    auto [list, cooldown] = mine();
    EXPECT_EQ(list[0]["status"], "pending");
    EXPECT_EQ(list[1]["status"], "pending");
    EXPECT_EQ(cooldown, 0) << "a deposit taken sets no wait";
    EXPECT_EQ(activity(1)[0]["status"], "pending");
    EXPECT_DOUBLE_EQ(balance(), before);

    backend.advanceDemoClock(59'000);
    EXPECT_EQ(mine().first[0]["status"], "pending");
    backend.advanceDemoClock(2'000);
    std::tie(list, cooldown) = mine();
    EXPECT_EQ(list[0]["status"], "rejected");
    EXPECT_FALSE(JsonRead::text(list[0], "admin_note").isEmpty());
    EXPECT_EQ(list[1]["status"], "approved");
    EXPECT_EQ(JsonRead::text(list[1], "admin_note"), QString());
    EXPECT_DOUBLE_EQ(balance(), before + usd(65500)) << "the approved one is credited";
    EXPECT_DOUBLE_EQ(balance(), before + usd(65500)) << "once";
    const Json lines = activity(2);
    EXPECT_EQ(lines[0]["status"], "rejected");
    EXPECT_EQ(lines[0]["note"], list[0]["admin_note"]);
    EXPECT_EQ(lines[1]["status"], "approved");
    EXPECT_EQ(activitySign(readActivityEntry(lines[1])), 1);

    // The rejection makes the next one wait.
    EXPECT_GT(cooldown, 0);
    const ApiResult waiting = deposit("TX-2");
    EXPECT_EQ(JsonRead::text(waiting, "code"), QStringLiteral("deposit_cooldown"));
    backend.advanceDemoClock(cooldown * 1000);
    EXPECT_TRUE(ApiAnswers::succeeded(deposit("TX-2")));
}

TEST_F(DemoLedgerTest, APayoutShowsInTheMoneyHistoryAndFollowsItsRequest) {
    ASSERT_NO_FATAL_FAILURE(asDemo());
    const double before = balance();
    auto payout = [] {
        return waitFor(RemoteShopApi::requestPayout(QStringLiteral("cash"), 13100, QString(),
                                                    QStringLiteral("07701234567"), QStringLiteral("Demo User"),
                                                    QStringLiteral("At noon")));
    };
    const ApiResult first = payout();
    ASSERT_TRUE(ApiAnswers::succeeded(first));
    const ApiResult second = payout();
    ASSERT_TRUE(ApiAnswers::succeeded(second));
    EXPECT_DOUBLE_EQ(balance(), before - 20);
    Json lines = activity(2);
    EXPECT_EQ(lines[0]["kind"], "payout");
    EXPECT_EQ(lines[0]["status"], "pending");
    EXPECT_EQ(activitySign(readActivityEntry(lines[0])), -1);
    ASSERT_TRUE(ApiAnswers::succeeded(waitFor(RemoteShopApi::cancelPayout(JsonRead::whole(second, "id")))));
    EXPECT_DOUBLE_EQ(balance(), before - 10);
    backend.advanceDemoClock(61'000);
    lines = activity(2);
    EXPECT_EQ(lines[0]["status"], "cancelled");
    EXPECT_EQ(activitySign(readActivityEntry(lines[0])), 0);
    EXPECT_EQ(lines[1]["status"], "paid");
    EXPECT_EQ(waitFor(RemoteShopApi::payoutInfo())["requests"][1]["status"], "paid");
}

TEST_F(DemoLedgerTest, ANewYearCodeIsItsWinnersAloneAndANewAccountsGiftWaitsForItsCheck) {
    backend.setDemoNewYearMs(QDateTime::currentMSecsSinceEpoch() - 1000);
    ASSERT_NO_FATAL_FAILURE(asDemo());
    const ApiResult won = waitFor(RemoteShopApi::newYearGiftClaim());
    ASSERT_TRUE(ApiAnswers::succeeded(won)) << won.dump();
    const QString code = JsonRead::text(won["voucher"], "code");

    ASSERT_NO_FATAL_FAILURE(asSara());
    for (const ApiResult& a :
         {waitFor(RemoteShopApi::checkVoucher(code)), waitFor(RemoteShopApi::redeemVoucher(code))}) {
        EXPECT_FALSE(ApiAnswers::succeeded(a));
        EXPECT_EQ(JsonRead::text(a, "status"), QStringLiteral("not_yours"));
    }
    // TOVIRA-10 is everyone's, once each.
    EXPECT_TRUE(ApiAnswers::succeeded(waitFor(RemoteShopApi::redeemVoucher(QStringLiteral("TOVIRA-10")))));
    EXPECT_EQ(JsonRead::text(waitFor(RemoteShopApi::checkVoucher(QStringLiteral("TOVIRA-10"))), "status"), "used");
    ASSERT_NO_FATAL_FAILURE(asDemo());
    EXPECT_EQ(JsonRead::text(waitFor(RemoteShopApi::checkVoucher(QStringLiteral("TOVIRA-10"))), "status"),
              "valid");
    EXPECT_TRUE(ApiAnswers::succeeded(waitFor(RemoteShopApi::redeemVoucher(code))));
    EXPECT_EQ(activity(1)[0]["kind"], "newyear_gift");

    ASSERT_NO_FATAL_FAILURE(signUpNewcomer());
    ApiResult status = waitFor(RemoteShopApi::newYearStatus());
    EXPECT_TRUE(JsonRead::isTrue(status, "gift_open"));
    EXPECT_TRUE(JsonRead::isTrue(status, "needs_kyc"));
    EXPECT_FALSE(JsonRead::isTrue(status, "eligible"));
    EXPECT_EQ(JsonRead::text(status, "kyc_status"), QStringLiteral("none"));
    ApiResult claim = waitFor(RemoteShopApi::newYearGiftClaim());
    EXPECT_EQ(JsonRead::text(claim, "code"), QStringLiteral("kyc_required"));
    EXPECT_EQ(JsonRead::text(claim, "kyc_status"), QStringLiteral("none"));
    const QByteArray picture = jpeg();
    ASSERT_TRUE(ApiAnswers::succeeded(waitFor(RemoteShopApi::submitKyc(
        QStringLiteral("New Comer"), QStringLiteral("passport"), QStringLiteral("A1234567"),
        QStringLiteral("1990-03-07"), QString(), QString(), picture, picture, std::nullopt))));
    EXPECT_EQ(JsonRead::text(waitFor(RemoteShopApi::newYearStatus()), "kyc_status"), QStringLiteral("pending"));
    EXPECT_EQ(JsonRead::text(waitFor(RemoteShopApi::newYearGiftClaim()), "kyc_status"), QStringLiteral("pending"));
    backend.advanceDemoClock(21'000);
    status = waitFor(RemoteShopApi::newYearStatus());
    EXPECT_TRUE(JsonRead::isTrue(status, "eligible"));
    EXPECT_FALSE(JsonRead::isTrue(status, "needs_kyc"));
    EXPECT_TRUE(ApiAnswers::succeeded(waitFor(RemoteShopApi::newYearGiftClaim())));
}

TEST_F(DemoLedgerTest, ABlockedModeIsFalseInTheAllowList) {
    EXPECT_EQ(waitFor(RemoteShopApi::appModes())["modes"], Json::object());
    backend.setDemoBlockedModes({"zombie", "gaming"});
    const Json expected = {{"zombie", false}, {"gaming", false}};
    EXPECT_EQ(waitFor(RemoteShopApi::appModes())["modes"], expected);
    EXPECT_EQ(waitFor(RemoteShopApi::servicesConfig())["modes"], expected);
}

}  // namespace
