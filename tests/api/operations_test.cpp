// Every backend operation against the fake backend: method, kind, query
// order, JSON key order and number types, headers and multipart parts.
#include <QList>
#include <functional>
#include <vector>

#include "api_fixture.h"
#include "modes/gaming_answers.h"
#include "modes/new_year_answers.h"
#include "receipts/wallet_activity.h"
#include "wallet/bank_cards_answers.h"
#include "wallet/card_top_up_answers.h"
#include "wallet/deposit_answers.h"
#include "wallet/exchange_rate_answers.h"
#include "wallet/gift_answers.h"
#include "wallet/invoice_answers.h"
#include "wallet/merchant_answers.h"
#include "wallet/payout_answers.h"
#include "wallet/request_money_answers.h"
#include "wallet/savings_answers.h"
#include "wallet/send_money_answers.h"
#include "wallet/voucher_answers.h"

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
    // An answer as the backend sends it, and what the operation's typed
    // reader must make of it, so a renamed key fails here.
    const char* answer = nullptr;
    std::function<void(const ApiResult&)> reads = {};
};

using Q = std::vector<std::pair<QString, QString>>;
QString s(const char* t) { return QString::fromUtf8(t); }

// Operations whose answer is only the outcome: the refusal and its words.
void readsTheRefusal(const ApiResult& r) {
    const AnswerRead::Outcome o = AnswerRead::outcome(r);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.message, s("Not enough balance"));
}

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
        {"walletActivity kinds",
         [] { return A::walletActivity(100, s("transfers")); },
         "wallet_activity",
         Kind::AG,
         Q{{s("limit"), s("100")}, {s("kinds"), s("transfers")}},
         nullptr,
         {},
         R"({"success":true,"items":[{"kind":"received","total":"10.5","at":"2026-01-10 09:00:00"},{"kind":"sent","total":4}]})",
         [](const ApiResult& r) {
             const WalletActivityAnswer a = readWalletActivity(r, 100);
             EXPECT_EQ(a.entries.size(), 2u);
             EXPECT_DOUBLE_EQ(a.moneyIn, 10.5);
             EXPECT_DOUBLE_EQ(a.moneyOut, 4);
         }},
        {"walletLimits", [] { return A::walletLimits(); }, "wallet_limits", Kind::AG, {}},
        // Catalog, purchases, gifts.
        {"getDigitalProducts",
         [] { return A::getDigitalProducts(s("all")); },
         "list_shop_cards",
         Kind::PG,
         Q{{s("category"), s("all")}, {s("preorder"), s("1")}},
         nullptr,
         {},
         R"({"success":true,"products":[{"id":3,"name":"Asia 10","price":9.5,"image_url":"/i/3.png","category":"mobile","group_tag":"asia","on_request":false,"needs_number":false,"available_stock":"4"},{"id":8,"needs_number":true,"available_stock":9}]})",
         [](const ApiResult& r) {
             const GiftCardsAnswer a = readGiftCards(r);
             ASSERT_EQ(a.products.size(), 1u);
             const GiftProduct& p = a.products[0];
             EXPECT_EQ(p.id, 3);
             EXPECT_EQ(p.name, s("Asia 10"));
             EXPECT_DOUBLE_EQ(p.price, 9.5);
             EXPECT_EQ(p.imageUrl, s("/i/3.png"));
             EXPECT_EQ(p.category, s("mobile"));
             EXPECT_EQ(p.groupTag, s("asia"));
         }},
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
        {"listShopPurchaseHistory",
         [] { return A::listShopPurchaseHistory(50); },
         "list_shop_purchase_history",
         Kind::AG,
         Q{{s("limit"), s("50")}},
         nullptr,
         {},
         R"({"success":true,"items":[{"id":12,"kind":"bundle","status":"done","product_name":"Zain 5GB","created_at":"2026-01-10 09:00:00","price":"5","number":"0770","gift_to":"","gift_from":""},{"id":13,"kind":"purchase","gift_from":"Bo"}]})",
         [](const ApiResult& r) {
             const InvoicesAnswer a = readInvoices(r);
             ASSERT_EQ(a.items.size(), 1u);
             const Invoice& i = a.items[0];
             EXPECT_EQ(i.invoiceNumber(), s("B-12"));
             EXPECT_STREQ(i.statusKey(), "inv_paid");
             EXPECT_EQ(i.productName, s("Zain 5GB"));
             EXPECT_EQ(i.createdAt, s("2026-01-10 09:00:00"));
             EXPECT_DOUBLE_EQ(i.price, 5);
             EXPECT_EQ(i.number, s("0770"));
         }},
        {"listShopPurchaseHistory category", [] { return A::listShopPurchaseHistory(50, s("mobile")); },
         "list_shop_purchase_history", Kind::AG, Q{{s("limit"), s("50")}, {s("category"), s("mobile")}}},
        {"getShopGiftProgress", [] { return A::getShopGiftProgress(); }, "get_shop_gift_progress", Kind::AG, {}},
        {"giftRecipient",
         [] { return A::giftRecipient(s("bo@x.example")); },
         "gift_recipient",
         Kind::AP,
         {},
         R"({"recipient":"bo@x.example"})",
         {},
         R"({"success":true,"name":"Bo Lee","avatar":"av/7"})",
         [](const ApiResult& r) {
             const RecipientAnswer a = readRecipient(r);
             EXPECT_EQ(a.name, s("Bo Lee"));
             EXPECT_EQ(a.avatar, s("av/7"));
         }},
        {"giftCard",
         [] { return A::giftCard(3, s("bo@x.example"), s("Enjoy")); },
         "gift_card",
         Kind::AP,
         {},
         R"({"product_id":3,"recipient":"bo@x.example","message":"Enjoy"})",
         {},
         R"({"success":false,"message":"Out of stock","gift":{"to":"Bo Lee","pending":true}})",
         [](const ApiResult& r) {
             const GiftCardAnswer a = readGiftCard(r);
             EXPECT_EQ(a.outcome.message, s("Out of stock"));
             EXPECT_EQ(a.to, s("Bo Lee"));
             EXPECT_TRUE(a.pending);
         }},
        {"giftHistory",
         [] { return A::giftHistory(); },
         "gift_history",
         Kind::AG,
         {},
         nullptr,
         {},
         R"({"success":true,"received":[{"status":"pending","code":"A-1","message":"Enjoy","name":"Ann","product_name":"Asia 10","created_at":"2026-01-10 09:00:01","price":"9.5","image_url":"/i/3.png"}],"sent":[{"status":"refunded","name":"Bo"}]})",
         [](const ApiResult& r) {
             const GiftHistoryAnswer a = readGiftHistory(r);
             ASSERT_EQ(a.received.size(), 1u);
             ASSERT_EQ(a.sent.size(), 1u);
             const GiftRecord& g = a.received[0];
             EXPECT_EQ(g.state(), GiftRecord::State::Pending);
             EXPECT_EQ(g.code, s("A-1"));
             EXPECT_EQ(g.message, s("Enjoy"));
             EXPECT_EQ(g.name, s("Ann"));
             EXPECT_EQ(g.productName, s("Asia 10"));
             EXPECT_DOUBLE_EQ(g.price, 9.5);
             EXPECT_EQ(g.imageUrl, s("/i/3.png"));
             EXPECT_EQ(a.newSince(s("2026-01-10 09:00:00")), 1);
             EXPECT_EQ(a.sent[0].state(), GiftRecord::State::Refunded);
         }},
        // Wallet money: dollar amounts stay reals even when whole.
        {"getExchangeRate",
         [] { return A::getExchangeRate(); },
         "get_exchange_rate",
         Kind::PG,
         {},
         nullptr,
         {},
         R"({"success":true,"usd_to_iqd":"1460"})",
         [](const ApiResult& r) { EXPECT_EQ(readExchangeRate(r).iqdPerUsd, 1460); }},
        {"sendMoney",
         [] { return A::sendMoney(10.0, s("bo"), s("rent")); },
         "send_money",
         Kind::AP,
         {},
         R"({"amount":10.0,"recipient":"bo","note":"rent"})",
         {},
         R"({"success":true,"recipient_name":"Bo Lee"})",
         [](const ApiResult& r) { EXPECT_EQ(readSendMoney(r).recipientName, s("Bo Lee")); }},
        {"requestMoney",
         [] { return A::requestMoney(2.5, s("bo"), s("")); },
         "request_money",
         Kind::AP,
         {},
         R"({"amount":2.5,"recipient":"bo","note":""})",
         {},
         R"({"success":true,"payer_name":"Bo Lee"})",
         [](const ApiResult& r) { EXPECT_EQ(readRequestMoney(r).payerName, s("Bo Lee")); }},
        {"listMoneyRequests",
         [] { return A::listMoneyRequests(); },
         "list_money_requests",
         Kind::AG,
         {},
         nullptr,
         {},
         R"({"success":true,"incoming":[{"id":9,"status":"pending","name":"Bo","avatar":"av/7","note":"lunch","amount":"5","fee":0.1}],"outgoing":[{"id":10,"status":"paid"}]})",
         [](const ApiResult& r) {
             const MoneyRequestsAnswer a = readMoneyRequests(r);
             ASSERT_EQ(a.incoming.size(), 1u);
             ASSERT_EQ(a.outgoing.size(), 1u);
             const MoneyRequest& q = a.incoming[0];
             EXPECT_EQ(q.id, 9);
             EXPECT_TRUE(q.pending());
             EXPECT_EQ(q.name, s("Bo"));
             EXPECT_EQ(q.avatar, s("av/7"));
             EXPECT_EQ(q.note, s("lunch"));
             EXPECT_DOUBLE_EQ(q.amount, 5);
             EXPECT_DOUBLE_EQ(q.fee, 0.1);
             EXPECT_EQ(a.outgoing[0].look(), MoneyRequest::Look::Paid);
         }},
        {"payMoneyRequest",
         [] { return A::payMoneyRequest(9); },
         "pay_money_request",
         Kind::AP,
         {},
         R"({"id":9})",
         {},
         R"({"success":false,"message":"Not enough balance"})",
         readsTheRefusal},
        {"declineMoneyRequest",
         [] { return A::declineMoneyRequest(9); },
         "decline_money_request",
         Kind::AP,
         {},
         R"({"id":9})",
         {},
         R"({"success":false,"message":"Not enough balance"})",
         readsTheRefusal},
        {"cancelMoneyRequest",
         [] { return A::cancelMoneyRequest(9); },
         "cancel_money_request",
         Kind::AP,
         {},
         R"({"id":9})",
         {},
         R"({"success":false,"message":"Not enough balance"})",
         readsTheRefusal},
        {"savings",
         [] { return A::savings(); },
         "savings",
         Kind::AG,
         {},
         nullptr,
         {},
         R"({"success":true,"saved":"30","balance":12.5,"goal_name":"Car","goal_amount":40,"history":[{"kind":"in","created_at":"2026-01-10 09:00:00","amount":"2.5"}]})",
         [](const ApiResult& r) {
             const SavingsAnswer a = readSavings(r);
             EXPECT_DOUBLE_EQ(a.saved, 30);
             EXPECT_DOUBLE_EQ(a.balance, 12.5);
             EXPECT_EQ(a.goalName, s("Car"));
             EXPECT_EQ(a.percent(), 75);
             ASSERT_EQ(a.history.size(), 1u);
             EXPECT_TRUE(a.history[0].into);
             EXPECT_EQ(a.history[0].createdAt, s("2026-01-10 09:00:00"));
             EXPECT_DOUBLE_EQ(a.history[0].amount, 2.5);
         }},
        {"setSavingsGoal",
         [] { return A::setSavingsGoal(s("Car"), 500.0); },
         "savings_goal",
         Kind::AP,
         {},
         R"({"name":"Car","amount":500.0})",
         {},
         R"({"success":false,"message":"Not enough balance"})",
         readsTheRefusal},
        {"moveSavings",
         [] { return A::moveSavings(s("in"), 12.25, false); },
         "savings_move",
         Kind::AP,
         {},
         R"({"direction":"in","amount":12.25,"all":false})",
         {},
         R"({"success":false,"message":"Not enough balance"})",
         readsTheRefusal},
        {"moveSavings all",
         [] { return A::moveSavings(s("out"), 12.25, true); },
         "savings_move",
         Kind::AP,
         {},
         R"({"direction":"out","amount":0.0,"all":true})"},
        {"depositInfo",
         [] { return A::depositInfo(); },
         "deposit_info",
         Kind::AG,
         {},
         nullptr,
         {},
         R"({"success":true,"rate":1460,"methods":[{"name":"FIB","account":"7701 2345","note":"Personal account","logo":"fib"}],"deposits":[{"status":"rejected","admin_note":"Blurred","created_at":"2026-01-10 09:00:00","method":"FIB","amount_iqd":"25000"}],"cooldown_seconds":125,"cooldown_total":300})",
         [](const ApiResult& r) {
             const DepositInfoAnswer a = readDepositInfo(r);
             EXPECT_EQ(a.rate, 1460);
             ASSERT_EQ(a.methods.size(), 1u);
             EXPECT_EQ(a.methods[0].name, s("FIB"));
             EXPECT_EQ(a.methods[0].account, s("7701 2345"));
             EXPECT_EQ(a.methods[0].note, s("Personal account"));
             EXPECT_EQ(a.methods[0].logo, s("fib"));
             ASSERT_EQ(a.deposits.size(), 1u);
             EXPECT_EQ(a.deposits[0].look(), DepositRecord::Look::Rejected);
             EXPECT_EQ(a.deposits[0].adminNote, s("Blurred"));
             EXPECT_EQ(a.deposits[0].method, s("FIB"));
             EXPECT_EQ(a.deposits[0].amountIqd, 25000);
             EXPECT_EQ(a.cooldownSeconds, 125);
             EXPECT_EQ(a.cooldownTotal, 300);
         }},
        {"requestDeposit",
         [] { return A::requestDeposit(25000, s("FastPay"), s("TX-1"), kImage, s("r.jpg")); },
         "deposit_request",
         Kind::MP,
         {},
         nullptr,
         {{"amount_iqd", nullptr, "25000"},
          {"method", nullptr, "FastPay"},
          {"reference", nullptr, "TX-1"},
          {"receipt", "r.jpg", kImage}},
         R"({"success":false,"code":"deposit_cooldown","retry_after":90,"message":"Wait"})",
         [](const ApiResult& r) {
             const DepositRequestAnswer a = readDepositRequest(r);
             EXPECT_TRUE(a.cooldown);
             EXPECT_EQ(a.retryAfter, 90);
         }},
        {"payoutInfo",
         [] { return A::payoutInfo(); },
         "payout_info",
         Kind::AG,
         {},
         nullptr,
         {},
         R"({"success":true,"balance":"20.5","rate":1460,"banks":[{"name":"Rafidain","kind":"bank","logo":"raf"}],"requests":[{"id":4,"kind":"bank","status":"pending","admin_note":"","created_at":"2026-01-10 09:00:00","method":"Rafidain","holder":"Ann","account":"IQ12","amount_iqd":50000}]})",
         [](const ApiResult& r) {
             const PayoutInfoAnswer a = readPayoutInfo(r, s("bank"));
             EXPECT_EQ(a.rate, 1460);
             EXPECT_DOUBLE_EQ(a.balance, 20.5);
             ASSERT_EQ(a.banks.size(), 1u);
             EXPECT_EQ(a.banks[0].logo, s("raf"));
             ASSERT_EQ(a.requests.size(), 1u);
             const PayoutRequestRecord& q = a.requests[0];
             EXPECT_EQ(q.id, 4);
             EXPECT_TRUE(q.pending());
             EXPECT_EQ(q.createdAt, s("2026-01-10 09:00:00"));
             EXPECT_EQ(q.method, s("Rafidain"));
             EXPECT_EQ(q.holder, s("Ann"));
             EXPECT_EQ(q.account, s("IQ12"));
             EXPECT_EQ(q.amountIqd, 50000);
         }},
        {"requestPayout",
         [] { return A::requestPayout(s("bank"), 50000, s("Rafidain"), s("IQ12"), s("Ann"), s("")); },
         "payout_request",
         Kind::AP,
         {},
         R"({"kind":"bank","amount_iqd":50000,"method":"Rafidain","account":"IQ12","holder":"Ann","note":""})",
         {},
         R"({"success":false,"message":"Not enough balance"})",
         readsTheRefusal},
        {"cancelPayout",
         [] { return A::cancelPayout(4); },
         "payout_cancel",
         Kind::AP,
         {},
         R"({"id":4})",
         {},
         R"({"success":false,"message":"Already paid"})",
         [](const ApiResult& r) { EXPECT_EQ(readPayoutCancel(r).message, s("Already paid")); }},
        {"cardTopUp",
         [] { return A::cardTopUp(s("4111111111111111"), s("12/29"), s("123"), 30000); },
         "card_topup",
         Kind::AP,
         {},
         R"({"card_number":"4111111111111111","expiry":"12/29","cvv":"123","amount_iqd":30000})",
         {},
         R"({"success":false,"code":"card_wrong","tries_left":2,"message":"Wrong card details"})",
         [](const ApiResult& r) {
             const CardTopUpAnswer a = readCardTopUp(r);
             EXPECT_EQ(a.code, s("card_wrong"));
             EXPECT_EQ(a.triesLeftLine(), s("2"));
             EXPECT_EQ(a.outcome.message, s("Wrong card details"));
         }},
        {"checkVoucher",
         [] { return A::checkVoucher(s("NY2026")); },
         "check_voucher",
         Kind::AP,
         {},
         R"({"code":"NY2026"})",
         {},
         R"({"success":true,"status":"valid","amount_iqd":0,"amount":10,"fee":0.5})",
         [](const ApiResult& r) {
             const VoucherAnswer a = readVoucher(r);
             EXPECT_EQ(a.kind(), VoucherAnswer::Status::Valid);
             EXPECT_EQ(a.valueIqd(1310), 13100);
             EXPECT_EQ(a.feeIqd(1310), 655);
         }},
        {"redeemVoucher",
         [] { return A::redeemVoucher(s("NY2026")); },
         "redeem_voucher",
         Kind::AP,
         {},
         R"({"code":"NY2026"})",
         {},
         R"({"success":false,"status":"used","message":"Used"})",
         [](const ApiResult& r) { EXPECT_TRUE(readVoucher(r).knownRefusal()); }},
        {"merchantFind",
         [] { return A::merchantFind(s("cafe")); },
         "merchant_find",
         Kind::AG,
         Q{{s("q"), s("cafe")}},
         nullptr,
         {},
         R"({"success":true,"shops":[{"code":"M-7","name":"Cafe Noor","category":"cafe","city":"Erbil","logo":"m7"}]})",
         [](const ApiResult& r) {
             const MerchantFindAnswer a = readMerchantFind(r);
             ASSERT_EQ(a.shops.size(), 1u);
             EXPECT_EQ(a.shops[0].code, s("M-7"));
             EXPECT_EQ(a.shops[0].name, s("Cafe Noor"));
             EXPECT_EQ(a.shops[0].category, s("cafe"));
             EXPECT_EQ(a.shops[0].city, s("Erbil"));
             EXPECT_EQ(a.shops[0].logo, s("m7"));
         }},
        {"merchantPayInfo",
         [] { return A::merchantPayInfo(s("M-7")); },
         "merchant_pay_info",
         Kind::AG,
         Q{{s("code"), s("M-7")}},
         nullptr,
         {},
         R"({"success":true,"merchant":{"name":"Cafe Noor","city":"Erbil","logo":"m7"},"kind":"dynamic","charge":{"amount_iqd":12000,"amount":9.16,"status":"pending","note":"table 4","items":[{"qty":2,"name":"Tea","price_iqd":1500}]},"items":[{"id":31,"name":"Tea","price_iqd":1500}],"rate":1460,"balance":20})",
         [](const ApiResult& r) {
             const MerchantPayInfoAnswer a = readMerchantPayInfo(r);
             EXPECT_EQ(a.merchantName, s("Cafe Noor"));
             EXPECT_EQ(a.merchantCity, s("Erbil"));
             EXPECT_EQ(a.merchantLogo, s("m7"));
             EXPECT_TRUE(a.fixedCharge);
             EXPECT_EQ(a.charge.payIqd(), 12000);
             EXPECT_DOUBLE_EQ(a.charge.amount, 9.16);
             EXPECT_TRUE(a.charge.payable());
             EXPECT_EQ(a.charge.note, s("table 4"));
             ASSERT_EQ(a.charge.items.size(), 1u);
             EXPECT_EQ(a.charge.items[0].priceIqd, 1500);
             ASSERT_EQ(a.items.size(), 1u);
             EXPECT_EQ(a.items[0].id, 31);
             EXPECT_EQ(a.rate, 1460);
             EXPECT_EQ(a.balance, 20);
         }},
        {"merchantPay fixed charge",
         [] { return A::merchantPay(s("M-7"), 12000); },
         "merchant_pay",
         Kind::AP,
         {},
         R"({"code":"M-7","amount_iqd":12000})",
         {},
         R"({"success":true,"amount_iqd":12000,"merchant":{"name":"Cafe Noor"},"id":77})",
         [](const ApiResult& r) {
             const MerchantPayAnswer a = readMerchantPay(r);
             EXPECT_EQ(a.amountIqd, 12000);
             EXPECT_EQ(a.merchantName, s("Cafe Noor"));
             EXPECT_EQ(a.id, s("77"));
         }},
        {"merchantPay with items",
         [] {
             return A::merchantPay(s("M-7"), 12000, s("table 4"), {{31, 2}, {32, 1}});
         },
         "merchant_pay",
         Kind::AP,
         {},
         R"({"code":"M-7","amount_iqd":12000,"note":"table 4","items":[{"item_id":31,"qty":2},{"item_id":32,"qty":1}]})",
         {},
         R"({"success":false,"status":409,"message":"Prices changed"})",
         [](const ApiResult& r) { EXPECT_TRUE(readMerchantPay(r).pricesChanged); }},
        // Payment cards.
        {"myBankCards",
         [] { return A::myBankCards(); },
         "my_bank_cards",
         Kind::AG,
         {},
         nullptr,
         {},
         R"({"success":true,"max":2,"wait_hours":"6","designs":["rose"],"cards":[{"id":6,"status":"pending","last4":"4821","expiry":"12/29","holder":"SARA ALI","design":"gold","seconds_left":90.7,"removes_in":0}]})",
         [](const ApiResult& r) {
             const BankCardsAnswer a = readBankCards(r);
             EXPECT_EQ(a.max, 2);
             EXPECT_EQ(a.waitHours, 6);
             EXPECT_EQ(a.designs, QStringList{"rose"});
             ASSERT_EQ(a.cards.size(), 1u);
             const BankCard& c = a.cards[0];
             EXPECT_EQ(c.id, 6);
             EXPECT_TRUE(c.pending());
             EXPECT_EQ(c.last4, s("4821"));
             EXPECT_EQ(c.expiry, s("12/29"));
             EXPECT_EQ(c.holder, s("SARA ALI"));
             EXPECT_EQ(c.design, s("gold"));
             EXPECT_EQ(c.secondsLeft, 90);
         }},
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
         R"({"id":6})",
         {},
         R"({"success":true,"card":{"number":"4000 1234 5678 4821","cvv":321}})",
         [](const ApiResult& r) {
             const BankCardActionAnswer a = readBankCardAction(r);
             EXPECT_TRUE(a.outcome.ok);
             ASSERT_TRUE(a.card);
             EXPECT_EQ(a.card->number, s("4000 1234 5678 4821"));
             EXPECT_EQ(a.card->cvv, s("321"));
         }},
        // Games and New Year.
        {"gamingZone",
         [] { return A::gamingZone(); },
         "gaming_zone",
         Kind::AG,
         {},
         nullptr,
         {},
         R"({"success":true,"now":"2026-12-31 20:00:00","entered":false,"status":"open","title":"NEON RUN","pitch":"Play","button":"Join now","bg_key":"bg1","ends_at":"2026-12-31 21:00:00","entry_fee_iqd":5000,"prize_pool_iqd":"1500000","winners_count":3})",
         [](const ApiResult& r) {
             const GamingZoneAnswer a = readGamingZone(r);
             EXPECT_EQ(a.now, QDateTime(QDate(2026, 12, 31), QTime(20, 0), Qt::UTC));
             EXPECT_EQ(a.endsAt, QDateTime(QDate(2026, 12, 31), QTime(21, 0), Qt::UTC));
             EXPECT_EQ(a.status, s("open"));
             EXPECT_EQ(a.title, s("NEON RUN"));
             EXPECT_EQ(a.pitch, s("Play"));
             EXPECT_EQ(a.button, s("Join now"));
             EXPECT_EQ(a.bgKey, s("bg1"));
             EXPECT_EQ(a.entryFeeIqd, 5000);
             EXPECT_EQ(a.prizePoolIqd, 1500000);
             EXPECT_EQ(a.winnersCount, 3);
         }},
        {"enterGaming",
         [] { return A::enterGaming(); },
         "enter_gaming",
         Kind::AP,
         {},
         "{}",
         {},
         R"({"success":true,"balance":15.25})",
         [](const ApiResult& r) { EXPECT_EQ(readEnterGaming(r).balance, 15.25); }},
        {"newYearStatus",
         [] { return A::newYearStatus(); },
         "newyear_status",
         Kind::OG,
         Q{{s("voucher"), s("1")}},
         nullptr,
         {},
         R"({"success":true,"now_ms":1798750800000,"new_year_ms":1798750800000,"gift_open":true,"claimed":false,"eligible":true,"needs_kyc":true,"kyc_status":"pending","voucher":{"code":"NY-1","used":false,"status":"active","amount_iqd":25000}})",
         [](const ApiResult& r) {
             const NewYearStatusAnswer a = readNewYearStatus(r);
             EXPECT_EQ(a.nowMs, 1798750800000);
             EXPECT_EQ(a.newYearMs, 1798750800000);
             EXPECT_TRUE(a.giftOpen);
             EXPECT_TRUE(a.eligible);
             EXPECT_TRUE(a.needsKyc);
             EXPECT_EQ(a.kycStatus, s("pending"));
             ASSERT_TRUE(a.voucher);
             EXPECT_EQ(a.voucher->usableCode(), s("NY-1"));
         }},
        {"newYearGiftClaim",
         [] { return A::newYearGiftClaim(); },
         "newyear_gift_claim",
         Kind::AP,
         {},
         R"({"voucher":"1"})",
         {},
         R"({"success":false,"code":"kyc_required","kyc_status":"pending","amount_iqd":25000,"voucher":{"code":"NY-1"}})",
         [](const ApiResult& r) {
             const NewYearClaimAnswer a = readNewYearClaim(r);
             EXPECT_EQ(a.outcome(), NewYearClaimAnswer::Outcome::KycRequired);
             EXPECT_EQ(a.kycStatus, s("pending"));
             EXPECT_EQ(a.amountIqd, 25000);
             ASSERT_TRUE(a.voucher);
             EXPECT_EQ(a.voucher->code, s("NY-1"));
         }},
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

class OperationsTest : public ApiTest {
protected:
    WithoutWalletReads quiet;
};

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

TEST_F(OperationsTest, EveryTypedAnswerIsReadFromTheKeysTheBackendSends) {
    storeToken(QStringLiteral("tok-123"));
    int typed = 0;
    for (const OpCase& c : operationCases()) {
        if (!c.answer) continue;
        SCOPED_TRACE(c.label);
        ++typed;
        const Json sent = Json::parse(c.answer);
        backend.setFallback(fake::Reply::json(sent));
        const ApiResult result = waitFor(c.call());
        ASSERT_EQ(result.dump(), sent.dump());
        c.reads(result);
    }
    EXPECT_EQ(typed, 34);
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
