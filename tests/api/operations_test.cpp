// Every backend operation against the fake backend: method, kind, query
// order, JSON key order and number types, headers and multipart parts.
#include <QList>
#include <functional>
#include <vector>

#include "api_fixture.h"

namespace {

enum class Kind { AG, AP, UP, PG, OG, MP };

struct Part {
    const char* name;
    const char* fileName;  // nullptr: a text field
    QByteArray data;
};

struct OpCase {
    const char* label;
    std::function<QCoro::Task<ApiResult>()> call;
    const char* action;
    Kind kind;
    std::vector<std::pair<QString, QString>> query;  // after `action`
    const char* json = nullptr;                      // exact body of AP and UP
    std::vector<Part> parts = {};                    // MP, in order
};

using Q = std::vector<std::pair<QString, QString>>;
QString s(const char* t) { return QString::fromUtf8(t); }

const QByteArray kImage("\x89PNG\r\n\x1a\n\x00\x01\x02", 11);

std::vector<OpCase> operationCases() {
    using A = RemoteShopApi;
    return {
        // Session and sign-in.
        {"login",
         [] { return A::login(s("ann@x.example"), s(" Pw 1 ")); },
         "login",
         Kind::UP,
         {},
         R"({"email":"ann@x.example","password":" Pw 1 ","client":"tovira"})"},
        {"signup",
         [] { return A::signup(s("Ann"), s("ann@x.example"), s("pw"), s("9647701234"), s("")); },
         "signup",
         Kind::UP,
         {},
         R"({"name":"Ann","email":"ann@x.example","password":"pw","phone":"9647701234","email_pin":"","client":"tovira"})"},
        {"resetPassword",
         [] { return A::resetPassword(s("ann@x.example"), s("new"), s("123456")); },
         "reset_password",
         Kind::UP,
         {},
         R"({"email":"ann@x.example","new_password":"new","email_pin":"123456","client":"tovira"})"},
        // Profile and identity.
        {"profile", [] { return A::profile(); }, "profile", Kind::AG, {}},
        {"updateProfile with password",
         [] { return A::updateProfile(s("Ann"), s("ann@x.example"), s("secret")); },
         "update_user_profile",
         Kind::AP,
         {},
         R"({"name":"Ann","email":"ann@x.example","password":"secret"})"},
        {"updateProfile without password",
         [] { return A::updateProfile(s("Ann"), s("ann@x.example"), s("")); },
         "update_user_profile",
         Kind::AP,
         {},
         R"({"name":"Ann","email":"ann@x.example"})"},
        {"updatePhone",
         [] { return A::updatePhone(s("+9647701234")); },
         "update_user_profile",
         Kind::AP,
         {},
         R"({"phone":"+9647701234"})"},
        {"setAvatar",
         [] { return A::setAvatar(kImage, s("me.png")); },
         "set_avatar",
         Kind::MP,
         {},
         nullptr,
         {{"avatar", "me.png", kImage}}},
        {"setAvatar unnamed",
         [] { return A::setAvatar(kImage, QString()); },
         "set_avatar",
         Kind::MP,
         {},
         nullptr,
         {{"avatar", "avatar.jpg", kImage}}},
        {"removeAvatar", [] { return A::removeAvatar(); }, "remove_avatar", Kind::AP, {}, "{}"},
        {"deleteAccount", [] { return A::deleteAccount(); }, "delete_account", Kind::AP, {}, "{}"},
        {"kycStatus", [] { return A::kycStatus(); }, "kyc_status", Kind::AG, {}},
        {"submitKyc passport",
         [] {
             return A::submitKyc(s("Ann Lee"), s("passport"), s("P123"), s("1990-01-02"), s("2020-03-04"),
                                 s("2030-03-04"), "front", "face");
         },
         "submit_kyc",
         Kind::MP,
         {},
         nullptr,
         {{"full_name", nullptr, "Ann Lee"},
          {"doc_type", nullptr, "passport"},
          {"doc_number", nullptr, "P123"},
          {"dob", nullptr, "1990-01-02"},
          {"issue_date", nullptr, "2020-03-04"},
          {"expiry_date", nullptr, "2030-03-04"},
          {"id_image", "id_front.jpg", "front"},
          {"selfie_image", "selfie.jpg", "face"}}},
        {"submitKyc identity card",
         [] {
             return A::submitKyc(s("Ann Lee"), s("id_card"), s("C9"), s("1990-01-02"), s("2020-03-04"),
                                 s("2030-03-04"), "front", "face", QByteArray("back"));
         },
         "submit_kyc",
         Kind::MP,
         {},
         nullptr,
         {{"full_name", nullptr, "Ann Lee"},
          {"doc_type", nullptr, "id_card"},
          {"doc_number", nullptr, "C9"},
          {"dob", nullptr, "1990-01-02"},
          {"issue_date", nullptr, "2020-03-04"},
          {"expiry_date", nullptr, "2030-03-04"},
          {"id_image", "id_front.jpg", "front"},
          {"selfie_image", "selfie.jpg", "face"},
          {"id_back_image", "id_back.jpg", "back"}}},
        // Home configuration, badges, activity, limits.
        {"servicesConfig", [] { return A::servicesConfig(); }, "tovira_services", Kind::PG, {}},
        {"appModes", [] { return A::appModes(); }, "tovira_modes", Kind::PG, {}},
        {"serviceBadges", [] { return A::serviceBadges(); }, "service_badges", Kind::AG, {}},
        {"serviceSeen",
         [] { return A::serviceSeen(s("gift")); },
         "service_seen",
         Kind::AP,
         {},
         R"({"service":"gift"})"},
        {"balance", [] { return A::balance(); }, "balance", Kind::AG, {}},
        {"walletActivity full", [] { return A::walletActivity(20); }, "wallet_activity", Kind::AG,
         Q{{s("limit"), s("20")}, {s("full"), s("1")}, {s("milestone_gift"), s("1")}}},
        {"walletActivity kinds", [] { return A::walletActivity(100, s("transfers")); }, "wallet_activity",
         Kind::AG, Q{{s("limit"), s("100")}, {s("kinds"), s("transfers")}}},
        {"walletLimits", [] { return A::walletLimits(); }, "wallet_limits", Kind::AG, {}},
        // Catalog, purchases, gifts.
        {"getDigitalProducts", [] { return A::getDigitalProducts(s("all")); }, "list_shop_cards", Kind::PG,
         Q{{s("category"), s("all")}, {s("preorder"), s("1")}}},
        {"purchaseShopCards",
         [] { return A::purchaseShopCards({17}); },
         "purchase_shop_cards",
         Kind::AP,
         {},
         R"({"items":[17],"preorder":"1"})"},
        {"orderBundle",
         [] { return A::orderBundle(8, s("07701234567")); },
         "order_bundle",
         Kind::AP,
         {},
         R"({"product_id":8,"number":"07701234567"})"},
        {"cardRequestStatus", [] { return A::cardRequestStatus(55); }, "card_request_status", Kind::AG,
         Q{{s("id"), s("55")}}},
        {"listShopPurchaseHistory", [] { return A::listShopPurchaseHistory(50); }, "list_shop_purchase_history",
         Kind::AG, Q{{s("limit"), s("50")}}},
        {"listShopPurchaseHistory category", [] { return A::listShopPurchaseHistory(50, s("mobile")); },
         "list_shop_purchase_history", Kind::AG, Q{{s("limit"), s("50")}, {s("category"), s("mobile")}}},
        {"getShopGiftProgress", [] { return A::getShopGiftProgress(); }, "get_shop_gift_progress", Kind::AG, {}},
        {"giftRecipient",
         [] { return A::giftRecipient(s("bo@x.example")); },
         "gift_recipient",
         Kind::AP,
         {},
         R"({"recipient":"bo@x.example"})"},
        {"giftCard",
         [] { return A::giftCard(3, s("bo@x.example"), s("Enjoy")); },
         "gift_card",
         Kind::AP,
         {},
         R"({"product_id":3,"recipient":"bo@x.example","message":"Enjoy"})"},
        {"giftHistory", [] { return A::giftHistory(); }, "gift_history", Kind::AG, {}},
        // Wallet money: dollar amounts stay reals even when whole.
        {"getExchangeRate", [] { return A::getExchangeRate(); }, "get_exchange_rate", Kind::PG, {}},
        {"sendMoney",
         [] { return A::sendMoney(10.0, s("bo"), s("rent")); },
         "send_money",
         Kind::AP,
         {},
         R"({"amount":10.0,"recipient":"bo","note":"rent"})"},
        {"requestMoney",
         [] { return A::requestMoney(2.5, s("bo"), s("")); },
         "request_money",
         Kind::AP,
         {},
         R"({"amount":2.5,"recipient":"bo","note":""})"},
        {"listMoneyRequests", [] { return A::listMoneyRequests(); }, "list_money_requests", Kind::AG, {}},
        {"payMoneyRequest",
         [] { return A::payMoneyRequest(9); },
         "pay_money_request",
         Kind::AP,
         {},
         R"({"id":9})"},
        {"declineMoneyRequest",
         [] { return A::declineMoneyRequest(9); },
         "decline_money_request",
         Kind::AP,
         {},
         R"({"id":9})"},
        {"cancelMoneyRequest",
         [] { return A::cancelMoneyRequest(9); },
         "cancel_money_request",
         Kind::AP,
         {},
         R"({"id":9})"},
        {"savings", [] { return A::savings(); }, "savings", Kind::AG, {}},
        {"setSavingsGoal",
         [] { return A::setSavingsGoal(s("Car"), 500.0); },
         "savings_goal",
         Kind::AP,
         {},
         R"({"name":"Car","amount":500.0})"},
        {"moveSavings",
         [] { return A::moveSavings(s("in"), 12.25, false); },
         "savings_move",
         Kind::AP,
         {},
         R"({"direction":"in","amount":12.25,"all":false})"},
        {"moveSavings all",
         [] { return A::moveSavings(s("out"), 12.25, true); },
         "savings_move",
         Kind::AP,
         {},
         R"({"direction":"out","amount":0.0,"all":true})"},
        {"depositInfo", [] { return A::depositInfo(); }, "deposit_info", Kind::AG, {}},
        {"requestDeposit",
         [] { return A::requestDeposit(25000, s("FastPay"), s("TX-1"), kImage, s("r.jpg")); },
         "deposit_request",
         Kind::MP,
         {},
         nullptr,
         {{"amount_iqd", nullptr, "25000"},
          {"method", nullptr, "FastPay"},
          {"reference", nullptr, "TX-1"},
          {"receipt", "r.jpg", kImage}}},
        {"payoutInfo", [] { return A::payoutInfo(); }, "payout_info", Kind::AG, {}},
        {"requestPayout",
         [] { return A::requestPayout(s("bank"), 50000, s("Rafidain"), s("IQ12"), s("Ann"), s("")); },
         "payout_request",
         Kind::AP,
         {},
         R"({"kind":"bank","amount_iqd":50000,"method":"Rafidain","account":"IQ12","holder":"Ann","note":""})"},
        {"cancelPayout", [] { return A::cancelPayout(4); }, "payout_cancel", Kind::AP, {}, R"({"id":4})"},
        {"cardTopUp",
         [] { return A::cardTopUp(s("4111111111111111"), s("12/29"), s("123"), 30000); },
         "card_topup",
         Kind::AP,
         {},
         R"({"card_number":"4111111111111111","expiry":"12/29","cvv":"123","amount_iqd":30000})"},
        {"checkVoucher",
         [] { return A::checkVoucher(s("NY2026")); },
         "check_voucher",
         Kind::AP,
         {},
         R"({"code":"NY2026"})"},
        {"redeemVoucher",
         [] { return A::redeemVoucher(s("NY2026")); },
         "redeem_voucher",
         Kind::AP,
         {},
         R"({"code":"NY2026"})"},
        {"merchantFind", [] { return A::merchantFind(s("cafe")); }, "merchant_find", Kind::AG,
         Q{{s("q"), s("cafe")}}},
        {"merchantPayInfo", [] { return A::merchantPayInfo(s("M-7")); }, "merchant_pay_info", Kind::AG,
         Q{{s("code"), s("M-7")}}},
        {"merchantPay fixed charge",
         [] { return A::merchantPay(s("M-7"), 12000); },
         "merchant_pay",
         Kind::AP,
         {},
         R"({"code":"M-7","amount_iqd":12000})"},
        {"merchantPay with items",
         [] {
             return A::merchantPay(s("M-7"), 12000, s("table 4"), {{31, 2}, {32, 1}});
         },
         "merchant_pay",
         Kind::AP,
         {},
         R"({"code":"M-7","amount_iqd":12000,"note":"table 4","items":[{"item_id":31,"qty":2},{"item_id":32,"qty":1}]})"},
        // Payment cards.
        {"myBankCards", [] { return A::myBankCards(); }, "my_bank_cards", Kind::AG, {}},
        {"issueBankCard",
         [] { return A::issueBankCard(s("aurora")); },
         "issue_bank_card",
         Kind::AP,
         {},
         R"({"design":"aurora"})"},
        {"bankCardState",
         [] { return A::bankCardState(6, s("freeze")); },
         "bank_card_state",
         Kind::AP,
         {},
         R"({"id":6,"op":"freeze"})"},
        {"bankCardDetails",
         [] { return A::bankCardDetails(6); },
         "bank_card_details",
         Kind::AP,
         {},
         R"({"id":6})"},
        // Games and New Year.
        {"gamingZone", [] { return A::gamingZone(); }, "gaming_zone", Kind::AG, {}},
        {"enterGaming", [] { return A::enterGaming(); }, "enter_gaming", Kind::AP, {}, "{}"},
        {"newYearStatus", [] { return A::newYearStatus(); }, "newyear_status", Kind::OG,
         Q{{s("voucher"), s("1")}}},
        {"newYearGiftClaim",
         [] { return A::newYearGiftClaim(); },
         "newyear_gift_claim",
         Kind::AP,
         {},
         R"({"voucher":"1"})"},
    };
}

// The names of `wanted` appear in this order among the request's headers.
void expectHeaderOrder(const fake::RecordedRequest& r, const QList<QByteArray>& wanted) {
    const QList<QByteArray> names = r.headerNames();
    qsizetype last = -1;
    for (const QByteArray& name : wanted) {
        const qsizetype at = names.indexOf(name);
        EXPECT_GE(at, 0) << "missing header " << name.constData();
        EXPECT_GT(at, last) << "header out of order: " << name.constData();
        last = at;
    }
}

void expectHeadersOf(Kind kind, const fake::RecordedRequest& r) {
    const bool token = kind == Kind::AG || kind == Kind::AP || kind == Kind::MP || kind == Kind::OG;
    const bool client = kind != Kind::PG;
    EXPECT_EQ(r.hasHeader("Authorization"), token);
    if (token) {
        EXPECT_EQ(r.header("Authorization"), "Bearer tok-123");
    }
    EXPECT_EQ(r.hasHeader("X-Tovira-Client"), client);
    EXPECT_EQ(r.hasHeader("X-Tovira-Build"), client);
    if (client) {
        EXPECT_EQ(r.header("X-Tovira-Client"), "tovira");
        EXPECT_EQ(r.header("X-Tovira-Build"), "72");
    }
    switch (kind) {
    case Kind::AG:
    case Kind::OG:
        EXPECT_FALSE(r.hasHeader("Content-Type"));
        expectHeaderOrder(r, {"authorization", "x-tovira-client", "x-tovira-build"});
        break;
    case Kind::PG:
        EXPECT_FALSE(r.hasHeader("Content-Type"));
        break;
    case Kind::AP:
        EXPECT_EQ(r.header("Content-Type"), "application/json");
        expectHeaderOrder(r, {"content-type", "authorization", "x-tovira-client", "x-tovira-build"});
        break;
    case Kind::UP:
        EXPECT_EQ(r.header("Content-Type"), "application/json");
        expectHeaderOrder(r, {"content-type", "x-tovira-client", "x-tovira-build"});
        break;
    case Kind::MP:
        EXPECT_TRUE(r.header("Content-Type").startsWith("multipart/form-data; boundary="));
        expectHeaderOrder(r, {"authorization", "x-tovira-client", "x-tovira-build"});
        break;
    }
}

class OperationsTest : public ApiTest {};

TEST_F(OperationsTest, EveryOperationSendsItsRequestAndHandsTheAnswerBackUnchanged) {
    storeToken(QStringLiteral("tok-123"));
    const Json marker = {{"success", true}, {"marker", 42}, {"nested", {{"b", 1}, {"a", 2.0}}}};
    backend.setFallback(fake::Reply::json(marker));

    const std::vector<OpCase> cases = operationCases();
    QSet<QString> actions;
    for (const OpCase& c : cases) {
        SCOPED_TRACE(c.label);
        backend.clearRequests();
        const ApiResult result = waitFor(c.call());
        EXPECT_EQ(result.dump(), marker.dump());
        ASSERT_EQ(backend.requests().size(), 1);
        const fake::RecordedRequest& r = backend.requests().first();
        actions.insert(QString::fromLatin1(c.action));

        EXPECT_EQ(r.path, "/quenza_api/index.php");
        const bool post = c.kind == Kind::AP || c.kind == Kind::UP || c.kind == Kind::MP;
        EXPECT_EQ(r.method, post ? "POST" : "GET");

        QList<QPair<QString, QString>> query = {{QStringLiteral("action"), QString::fromLatin1(c.action)}};
        for (const auto& [k, v] : c.query) query.append({k, v});
        EXPECT_EQ(r.queryItems(), query) << r.rawQuery.constData();

        expectHeadersOf(c.kind, r);

        if (c.json) {
            EXPECT_EQ(r.body.toStdString(), std::string(c.json));
        } else if (c.kind != Kind::MP) {
            EXPECT_TRUE(r.body.isEmpty());
        }

        if (c.kind == Kind::MP) {
            const QList<fake::MultipartPart> parts = r.parts();
            ASSERT_EQ(parts.size(), qsizetype(c.parts.size()));
            for (size_t i = 0; i < c.parts.size(); ++i) {
                SCOPED_TRACE(c.parts[i].name);
                EXPECT_EQ(parts[i].name, QByteArray(c.parts[i].name));
                EXPECT_EQ(parts[i].hasFileName, c.parts[i].fileName != nullptr);
                if (c.parts[i].fileName) {
                    EXPECT_EQ(parts[i].fileName, QByteArray(c.parts[i].fileName));
                    EXPECT_EQ(parts[i].contentType, "application/octet-stream");
                }
                EXPECT_EQ(parts[i].data, c.parts[i].data);
            }
        }
    }
    // 56 operations; updateProfile and updatePhone share their action.
    EXPECT_EQ(actions.size(), 55);
}

TEST_F(OperationsTest, ImageAddressesAreFormEncodedAndEmptyForNoKey) {
    const QString base = backend.apiBase() + QStringLiteral("/index.php");
    EXPECT_EQ(RemoteShopApi::avatarUrl(QString()), QString());
    EXPECT_EQ(RemoteShopApi::payLogoUrl(QString()), QString());
    EXPECT_EQ(RemoteShopApi::avatarUrl(QStringLiteral("a b+c")),
              base + QStringLiteral("?action=tovira_avatar&k=a+b%2Bc"));
    EXPECT_EQ(RemoteShopApi::payLogoUrl(QStringLiteral("fib&x=1")),
              base + QStringLiteral("?action=tovira_pay_logo&k=fib%26x%3D1"));
    EXPECT_EQ(RemoteShopApi::gamingBgUrl(QStringLiteral("bg/1")),
              base + QStringLiteral("?action=tovira_gaming_bg&k=bg%2F1"));
}

TEST_F(OperationsTest, QueryValuesTravelEncodedAndReadBackExactly) {
    storeToken(QStringLiteral("tok-123"));
    const QString typed = QStringLiteral("a b+c&d=é#?");
    waitFor(RemoteShopApi::merchantFind(typed));
    ASSERT_EQ(backend.requests().size(), 1);
    const fake::RecordedRequest& r = backend.requests().first();
    EXPECT_EQ(r.rawQuery, "action=merchant_find&q=a+b%2Bc%26d%3D%C3%A9%23%3F");
    EXPECT_EQ(r.query(QStringLiteral("q")), typed);
    EXPECT_EQ(r.queryKeys(), QStringList({QStringLiteral("action"), QStringLiteral("q")}));
}

TEST_F(OperationsTest, AFileNameCannotBreakOutOfItsPartHeader) {
    storeToken(QStringLiteral("tok-123"));
    waitFor(RemoteShopApi::setAvatar("img", QStringLiteral("me\".jpg\r\nX-Evil: 1")));
    ASSERT_EQ(backend.requests().size(), 1);
    const QList<fake::MultipartPart> parts = backend.requests().first().parts();
    ASSERT_EQ(parts.size(), 1);
    EXPECT_EQ(parts[0].name, "avatar");
    EXPECT_EQ(parts[0].fileName, "me%22.jpg%0D%0AX-Evil: 1");
    EXPECT_EQ(parts[0].data, "img");
}

}  // namespace
