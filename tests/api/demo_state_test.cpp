// The demo backend's state file and its account actions, in this process.
#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include "api_fixture.h"
#include "core/json.h"

namespace {

QByteArray jpeg() {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

class DemoStateTest : public ApiTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ApiTest::SetUp());
        ASSERT_TRUE(dir.isValid());
        backend.enableDemo();
    }

    QString file() const { return dir.filePath(QStringLiteral("demo/state.json")); }
    Json saved() const {
        QFile f(file());
        if (!f.open(QIODevice::ReadOnly)) return Json();
        return Json::parse(f.readAll().toStdString(), nullptr, false);
    }
    void writeFile(const QByteArray& bytes) const {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // A second server read from the same file, with the client pointed at it.
    fake::FakeBackend& restart() {
        again = std::make_unique<fake::FakeBackend>();
        again->enableDemo();
        EXPECT_TRUE(again->keepDemoStateIn(file()));
        EXPECT_TRUE(again->start());
        client.emplace(&RemoteShopApi::setBaseUrlForTesting, again->apiBase(), backend.apiBase());
        return *again;
    }
    void signInAsDemo() {
        ASSERT_EQ(waitFor(Session::login(QStringLiteral("demo@sendaro.example"), QStringLiteral("demo1234"))),
                  std::nullopt);
    }
    // Signs up `email` with the code the server keeps for it.
    void signUp(const QString& email) {
        const Json first = waitFor(Session::signupRequest(email, QString(), QStringLiteral("Newcomer"),
                                                          QStringLiteral("secret"), QString()));
        ASSERT_TRUE(JsonRead::isTrue(first, "needs_verification"));
        const Json state = saved();
        const QString code =
            JsonRead::text(state["accounts"]["codes"].value("sign-up:" + email.toStdString(), Json()), "code");
        ASSERT_EQ(code.size(), 6);
        ASSERT_TRUE(JsonRead::isTrue(waitFor(Session::signupRequest(email, code, QStringLiteral("Newcomer"),
                                                                    QStringLiteral("secret"), QString())),
                                     "success"));
    }
    QString kycStatus() { return JsonRead::text(waitFor(RemoteShopApi::kycStatus()), "status"); }
    size_t historySize() { return waitFor(RemoteShopApi::listShopPurchaseHistory(50))["items"].size(); }
    // A code card in stock, bought.
    ApiResult buyOne() {
        const ApiResult all = waitFor(RemoteShopApi::getDigitalProducts(QStringLiteral("all")));
        for (const Json& p : all["products"])
            if (JsonRead::whole(p, "available_stock") > 0 && !JsonRead::isTrue(p, "needs_number") &&
                !JsonRead::isTrue(p, "preorder"))
                return waitFor(RemoteShopApi::purchaseShopCards({JsonRead::whole(p, "id")}));
        return ApiResult();
    }

    QTemporaryDir dir;
    std::unique_ptr<fake::FakeBackend> again;
    std::optional<Seam> client;
};

TEST_F(DemoStateTest, ASignInItsPurchasesAndTheWalletSurviveARestart) {
    ASSERT_TRUE(backend.keepDemoStateIn(file()));
    EXPECT_EQ(QFile::permissions(file()) & 0x0077, 0) << "passwords and tokens are the user's alone";
    signInAsDemo();
    const size_t seeded = historySize();
    const ApiResult bought = buyOne();
    ASSERT_TRUE(ApiAnswers::succeeded(bought)) << bought.dump();
    ASSERT_TRUE(ApiAnswers::succeeded(waitFor(RemoteShopApi::redeemVoucher(QStringLiteral("TOVIRA-10")))));
    const double balance = JsonRead::number(waitFor(RemoteShopApi::balance()), "balance");
    EXPECT_NE(balance, 125.5);

    restart();
    const ApiResult profile = waitFor(RemoteShopApi::profile());
    ASSERT_TRUE(ApiAnswers::succeeded(profile)) << "the stored token still signs in";
    EXPECT_EQ(profile["user"]["email"], "demo@sendaro.example");
    EXPECT_DOUBLE_EQ(JsonRead::number(waitFor(RemoteShopApi::balance()), "balance"), balance);
    EXPECT_EQ(JsonRead::text(waitFor(RemoteShopApi::checkVoucher(QStringLiteral("TOVIRA-10"))), "status"),
              QStringLiteral("used"));
    const ApiResult history = waitFor(RemoteShopApi::listShopPurchaseHistory(50));
    ASSERT_EQ(history["items"].size(), seeded + 1);
    EXPECT_EQ(history["items"][0]["secret_code"], bought["items"][0]["secret_code"]);
}

TEST_F(DemoStateTest, ADamagedFileLeavesTheSeedsAndIsWrittenAfresh) {
    ASSERT_TRUE(backend.keepDemoStateIn(file()));
    signInAsDemo();
    const size_t seeded = historySize();
    ASSERT_TRUE(ApiAnswers::succeeded(buyOne()));
    Json good = saved();
    ASSERT_TRUE(good.is_object());
    Json wrongKind = good;
    wrongKind["accounts"]["accounts"]["demo@sendaro.example"]["user"]["balance"] = "lots";
    Json unknownCurrent = good;
    unknownCurrent["accounts"]["current"] = "nobody@sendaro.example";
    Json badShop = good;
    badShop["shop"]["next_purchase"] = Json::array();
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"not JSON", "{\"version\": 2, \"accounts\":"},
        {"another version", QByteArray::fromStdString(Json{{"version", 99}}.dump())},
        {"a value of the wrong kind", QByteArray::fromStdString(wrongKind.dump())},
        {"a signed-in account that is not there", QByteArray::fromStdString(unknownCurrent.dump())},
        {"a later share damaged", QByteArray::fromStdString(badShop.dump())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(c.bytes);
        restart();
        EXPECT_TRUE(JsonRead::isTrue(waitFor(RemoteShopApi::balance()), "expired")) << "the old token is gone";
        signInAsDemo();
        EXPECT_DOUBLE_EQ(JsonRead::number(waitFor(RemoteShopApi::balance()), "balance"), 125.5);
        EXPECT_EQ(historySize(), seeded);
        EXPECT_EQ(saved()["version"], 2) << "written afresh";
    }
}

TEST_F(DemoStateTest, ANewAccountChecksItsIdentityOnceAndPassesAfterTheReview) {
    ASSERT_TRUE(backend.keepDemoStateIn(file()));
    signInAsDemo();
    EXPECT_EQ(kycStatus(), QStringLiteral("approved")) << "the seeded account buys at once";

    signUp(QStringLiteral("newcomer@sendaro.example"));
    EXPECT_EQ(kycStatus(), QStringLiteral("none"));
    const QByteArray picture = jpeg();
    const auto submit = [&](const QString& type, std::optional<QByteArray> back) {
        return waitFor(RemoteShopApi::submitKyc(QStringLiteral("New Comer"), type, QStringLiteral("A1234567"),
                                                QStringLiteral("1990-03-07"), QString(), QString(), picture,
                                                picture, back));
    };
    EXPECT_FALSE(ApiAnswers::succeeded(submit(QStringLiteral("id"), std::nullopt))) << "an ID card has a back";
    EXPECT_FALSE(ApiAnswers::succeeded(submit(QStringLiteral("id"), QByteArray("not a picture"))));
    EXPECT_EQ(kycStatus(), QStringLiteral("none"));
    ASSERT_TRUE(ApiAnswers::succeeded(submit(QStringLiteral("id"), picture)));
    EXPECT_EQ(kycStatus(), QStringLiteral("pending"));
    EXPECT_FALSE(ApiAnswers::succeeded(submit(QStringLiteral("passport"), std::nullopt))) << "under review";

    restart().setDemoKycReviewMs(0);
    EXPECT_EQ(kycStatus(), QStringLiteral("approved")) << "the review ran on across the restart";
}

TEST_F(DemoStateTest, ThePictureIsServedUntilRemovedAndADeletedAccountSignsInNoMore) {
    signInAsDemo();
    const QByteArray picture = jpeg();
    const ApiResult set = waitFor(RemoteShopApi::setAvatar(picture, QStringLiteral("me.jpg")));
    ASSERT_TRUE(ApiAnswers::succeeded(set));
    const QString key = JsonRead::text(set, "avatar");
    ASSERT_FALSE(key.isEmpty());
    EXPECT_EQ(JsonRead::text(waitFor(RemoteShopApi::profile())["user"], "avatar"), key);
    const auto served = [&](const QString& k) {
        std::optional<QByteArray> body;
        QNetworkAccessManager net;
        QNetworkReply* reply = net.get(QNetworkRequest(QUrl(RemoteShopApi::avatarUrl(k))));
        QObject::connect(reply, &QNetworkReply::finished, [&] { body = reply->readAll(); });
        spinUntil([&] { return body.has_value(); });
        reply->deleteLater();
        return body.value_or(QByteArray());
    };
    EXPECT_EQ(served(key), picture);
    ASSERT_TRUE(ApiAnswers::succeeded(waitFor(RemoteShopApi::removeAvatar())));
    EXPECT_NE(served(key), picture);
    EXPECT_EQ(JsonRead::text(waitFor(RemoteShopApi::profile())["user"], "avatar"), QString());

    ASSERT_TRUE(ApiAnswers::succeeded(waitFor(RemoteShopApi::deleteAccount())));
    EXPECT_TRUE(JsonRead::isTrue(waitFor(RemoteShopApi::profile()), "expired")) << "its token is gone";
    EXPECT_NE(waitFor(Session::login(QStringLiteral("demo@sendaro.example"), QStringLiteral("demo1234"))),
              std::nullopt);
}

}  // namespace

TEST_F(DemoStateTest, AGiftGivenASeenTileAndAnOpenedNewYearGiftSurviveARestart) {
    backend.setDemoNewYearMs(QDateTime::currentMSecsSinceEpoch() - 1000);
    ASSERT_TRUE(backend.keepDemoStateIn(file()));
    signInAsDemo();
    const ApiResult given =
        waitFor(RemoteShopApi::giftCard(13, QStringLiteral("sara@sendaro.example"), QStringLiteral("Enjoy")));
    ASSERT_TRUE(ApiAnswers::succeeded(given)) << given.dump();
    ASSERT_TRUE(ApiAnswers::succeeded(waitFor(RemoteShopApi::serviceSeen(QStringLiteral("gift")))));
    const ApiResult opened = waitFor(RemoteShopApi::newYearGiftClaim());
    ASSERT_TRUE(ApiAnswers::succeeded(opened)) << opened.dump();
    const QString voucher = JsonRead::text(opened["voucher"], "code");
    ASSERT_FALSE(voucher.isEmpty());
    ASSERT_TRUE(ApiAnswers::succeeded(waitFor(RemoteShopApi::redeemVoucher(voucher))));
    const Json sent = waitFor(RemoteShopApi::giftHistory())["sent"];
    const double balance = JsonRead::number(waitFor(RemoteShopApi::balance()), "balance");

    restart();
    EXPECT_EQ(waitFor(RemoteShopApi::giftHistory())["sent"], sent) << "the balance moved, so the gift stays";
    EXPECT_DOUBLE_EQ(JsonRead::number(waitFor(RemoteShopApi::balance()), "balance"), balance);
    EXPECT_EQ(JsonRead::number(waitFor(RemoteShopApi::serviceBadges())["badges"], "gift"), 0);
    EXPECT_EQ(JsonRead::text(waitFor(RemoteShopApi::checkVoucher(voucher)), "status"), QStringLiteral("used"));
    // The friend has it too.
    ASSERT_EQ(waitFor(Session::login(QStringLiteral("sara@sendaro.example"), QStringLiteral("sara1234"))),
              std::nullopt);
    EXPECT_EQ(waitFor(RemoteShopApi::giftHistory())["received"][0]["message"], "Enjoy");
}
