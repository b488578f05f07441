#include "home/purchase_model.h"

#include <QCoreApplication>

#include "core/app_language.h"
#include "core/shop_gift_info.h"
#include "core/text_keys.h"
#include "support/store_fixture.h"
#include "toolkit/completion.h"

namespace {

QString tr(TextKey k) { return AppLanguage::translate(k); }

// The requests the model sent, each answered by the test.
struct Sent {
    struct Request {
        QString op;
        Json args;
        std::shared_ptr<Toolkit::Completion<ApiResult>> answer;
    };
    std::vector<Request> list;
};

class FakePurchases : public PurchaseSource {
public:
    explicit FakePurchases(Sent* sent) : m_sent(sent) {}
    // The canned answers go through the reader, as the backend's do.
    QCoro::Task<PurchaseAnswer> purchaseShopCards(QList<qint64> ids, ProductDetails details) override {
        QCoro::Task<ApiResult> asked =
            ask("purchase_shop_cards", {{"items", std::vector<qint64>(ids.begin(), ids.end())}});
        const ApiResult answer = co_await std::move(asked);
        co_return PurchaseAnswer::read(answer, details, QString());
    }
    QCoro::Task<PurchaseAnswer> orderBundle(qint64 id, QString number, ProductDetails details) override {
        QCoro::Task<ApiResult> asked = ask("order_bundle", {{"product_id", id}, {"number", number.toStdString()}});
        const ApiResult answer = co_await std::move(asked);
        co_return PurchaseAnswer::read(answer, details, number);
    }

private:
    QCoro::Task<ApiResult> ask(const char* op, Json args) {
        auto answer = std::make_shared<Toolkit::Completion<ApiResult>>();
        m_sent->list.push_back({QString::fromLatin1(op), std::move(args), answer});
        return Toolkit::awaitCompletion(answer);
    }
    Sent* m_sent;
};

Json code7() { return {{"id", 7}, {"name", "Steam 20"}, {"category", "online"}, {"available_stock", 3}}; }
Json bundle9() { return {{"id", 9}, {"name", "Korek 15 GB"}, {"category", "mobile"}, {"needs_number", true}}; }

}  // namespace

// The purchase model alone: a signed-in user, a fake source and gates
// answered by hand. No widget.
class PurchaseModelTest : public StoreFixture<> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StoreFixture::SetUp());
        ASSERT_TRUE(waitFor(Session::init()).ok());
        ASSERT_TRUE(waitFor(Session::saveCurrentUser({{"id", 7}, {"name", "Lina"}})).ok());
    }
    void TearDown() override {
        model.reset();
        for (auto& r : sent.list) r.answer->complete(Json::object());
        for (auto& p : pins) p->complete(false);
        settle();
        StoreFixture::TearDown();
    }
    PurchaseModel* open(const Json& product) {
        model = std::make_unique<PurchaseModel>(product, std::make_unique<FakePurchases>(&sent));
        PurchaseSteps steps;
        steps.identity = [this] { return identityOk; };
        steps.pin = [this] {
            pins.push_back(std::make_shared<Toolkit::Completion<bool>>());
            return Toolkit::awaitCompletion(pins.back());
        };
        model->setSteps(std::move(steps));
        return model.get();
    }
    static void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    void passPin(bool pass = true) {
        ASSERT_FALSE(pins.empty());
        pins.back()->complete(pass);
        settle();
    }
    // Presses buy, passes the PIN and answers the request with `answer`.
    void buy(const Json& answer) {
        model->submit();
        passPin();
        ASSERT_FALSE(sent.list.empty());
        sent.list.back().answer->complete(answer);
        settle();
    }

    Sent sent;
    std::vector<std::shared_ptr<Toolkit::Completion<bool>>> pins;
    bool identityOk = true;
    std::unique_ptr<PurchaseModel> model;
};

TEST_F(PurchaseModelTest, OnePressOneRequestBusyFromThePress) {
    open(code7());
    model->submit();
    EXPECT_TRUE(model->busy());
    EXPECT_FALSE(model->canSubmit());
    model->submit();
    EXPECT_EQ(pins.size(), 1u);
    passPin();
    model->submit();
    ASSERT_EQ(sent.list.size(), 1u);
    EXPECT_EQ(sent.list[0].args, Json({{"items", {7}}}));

    // A refusal frees the button and shows its text; the next press sends again.
    sent.list[0].answer->complete({{"success", false}, {"message", "Insufficient balance."}});
    settle();
    EXPECT_FALSE(model->busy());
    EXPECT_EQ(model->error().value_or(""), "Insufficient balance.");
    model->submit();
    EXPECT_EQ(model->error(), std::nullopt);
    passPin();
    EXPECT_EQ(sent.list.size(), 2u);
}

TEST_F(PurchaseModelTest, GatesStopBeforeTheRequest) {
    const struct {
        const char* name;
        Json product;
        QString number;
        bool identity;
        bool pin;
        std::optional<QString> error;
    } cases[] = {
        {"identity not approved", code7(), {}, false, true, std::nullopt},
        {"PIN not passed", code7(), {}, true, false, std::nullopt},
        {"no usable id", Json{{"id", "7.5"}, {"available_stock", 1}}, {}, true, true, tr(Tk::invalid_product_id)},
        {"a bundle number without three letters or digits", bundle9(), "a-b", true, true,
         tr(Tk::bundle_number_invalid)},
    };
    for (const auto& c : cases) {
        identityOk = c.identity;
        open(c.product);
        model->setNumber(c.number);
        model->submit();
        if (!pins.empty() && !pins.back()->isDone()) passPin(c.pin);
        EXPECT_FALSE(model->busy()) << c.name;
        EXPECT_EQ(model->error(), c.error) << c.name;
        EXPECT_TRUE(sent.list.empty()) << c.name;
    }
    // A bundle passes with letters or digits of any script.
    identityOk = true;
    open(bundle9());
    model->setNumber(QStringLiteral("  \u0663\u0664\u0665 "));
    model->submit();
    passPin();
    ASSERT_EQ(sent.list.size(), 1u);
    EXPECT_EQ(sent.list[0].args, (Json{{"product_id", 9}, {"number", "\u0663\u0664\u0665"}}));
}

TEST_F(PurchaseModelTest, TheAnswerIsReadIntoWhatFollows) {
    using Kind = PurchaseAnswer::Kind;
    ShopGiftInfo::resetForTesting();
    const struct {
        const char* name;
        Json product;
        Json answer;
        Kind kind;
    } cases[] = {
        {"codes",
         code7(),
         {{"success", true},
          {"items", Json::array({{{"secret_code", "A"}}})},
          {"cards_until_next_gift", "2"},
          {"total", 20}},
         Kind::Delivered},
        {"a code that comes later",
         code7(),
         {{"success", true}, {"items", Json::array()}, {"requested", Json::array({{{"request_id", "41"}}})}},
         Kind::Requested},
        {"a bundle",
         bundle9(),
         {{"success", true}, {"order", {{"number", "0770"}, {"status", "done"}}}},
         Kind::BundleOrdered},
        {"a pause", code7(), {{"success", false}, {"bundle_wait", "pause"}, {"retry_after", 61}}, Kind::Refused},
    };
    for (const auto& c : cases) {
        open(c.product);
        model->setNumber(QStringLiteral("0770 typed"));
        std::vector<PurchaseAnswer> succeeded;
        QObject::connect(model.get(), &PurchaseModel::succeeded,
                         [&](const PurchaseAnswer& a) { succeeded.push_back(a); });
        buy(c.answer);
        if (c.kind == Kind::Refused) {
            EXPECT_TRUE(succeeded.empty()) << c.name;
            EXPECT_EQ(model->error().value_or(""), QString(tr(Tk::bundle_wait_pause)).replace("{m}", "2"));
            continue;
        }
        ASSERT_EQ(succeeded.size(), 1u) << c.name;
        const PurchaseAnswer& a = succeeded.front();
        EXPECT_EQ(a.kind, c.kind) << c.name;
        // Still busy: the success closes the sheet.
        EXPECT_TRUE(model->busy()) << c.name;
        switch (c.kind) {
        case Kind::Delivered:
            EXPECT_EQ(a.delivery.cardsUntilGift, 2);
            EXPECT_EQ(a.delivery.total, 20);
            EXPECT_EQ(a.delivery.productName, "Steam 20");
            EXPECT_EQ(a.delivery.deliveredCards().size(), 1);
            break;
        case Kind::Requested:
            EXPECT_EQ(a.requestId, 41);
            EXPECT_EQ(a.requestName, "Steam 20");
            break;
        default:
            EXPECT_EQ(a.orderedNumber, "0770");
            EXPECT_EQ(JsonRead::text(a.receiptCard, "status"), "LOADED");
        }
    }
}
