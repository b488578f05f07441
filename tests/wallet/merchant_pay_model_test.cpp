#include "wallet/merchant_pay_model.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>

#include "core/json.h"
#include "support/print_to.h"
#include "toolkit/completion.h"

namespace {

using Answer = std::shared_ptr<Toolkit::Completion<ApiResult>>;

struct Call {
    QString op;
    qint64 amount = 0;
    QString note;
    std::vector<MerchantPayItem> items;
    Answer answer;
};

class FakePay : public MerchantPaySource {
public:
    explicit FakePay(std::vector<Call>* log) : m_log(log) {}
    // The canned answers go through the readers the remote source uses.
    QCoro::Task<MerchantPayInfoAnswer> info(QString) override {
        co_return readMerchantPayInfo(co_await ask(QStringLiteral("merchant_pay_info")));
    }
    QCoro::Task<MerchantPayAnswer> pay(QString, qint64 amount, QString note,
                                       std::vector<MerchantPayItem> items) override {
        co_return readMerchantPay(co_await ask(QStringLiteral("merchant_pay"), amount, note, std::move(items)));
    }

private:
    QCoro::Task<ApiResult> ask(QString op, qint64 amount = 0, QString note = {},
                               std::vector<MerchantPayItem> items = {}) {
        auto answer = std::make_shared<Toolkit::Completion<ApiResult>>();
        m_log->push_back({std::move(op), amount, std::move(note), std::move(items), answer});
        return Toolkit::awaitCompletion(answer);
    }
    std::vector<Call>* m_log;
};

const Json kMenu = {{"success", true},
                    {"merchant", {{"name", "Cafe Baghdad"}, {"city", "Erbil"}, {"logo", ""}}},
                    {"kind", "static"},
                    {"items",
                     {{{"id", 1}, {"name", "Tea"}, {"price_iqd", 1000}},
                      {{"id", 2}, {"name", "Cake"}, {"price_iqd", 2500}},
                      {{"id", 3}, {"name", "Juice"}, {"price_iqd", 1500}}}},
                    {"balance", 10}};

Json fixedCharge(Json charge) {
    return {
        {"success", true}, {"merchant", {{"name", "Zain"}}}, {"kind", "dynamic"}, {"charge", std::move(charge)}};
}

}  // namespace

// The payment alone, against a fake source and steps that answer at once.
class MerchantPayModelTest : public ::testing::Test {
protected:
    void TearDown() override {
        model.reset();
        for (Call& c : log) c.answer->complete(Json::object());
        settle();
    }
    static void settle() {
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    }
    void open(const Json& info) {
        model.reset();
        for (Call& c : log) c.answer->complete(Json::object());
        settle();
        log.clear();
        model = std::make_unique<MerchantPayModel>(QStringLiteral("M-1"), std::make_unique<FakePay>(&log));
        MerchantPaySteps steps;
        steps.confirm = [this](QString text) -> QCoro::Task<bool> {
            questions << text;
            co_return confirmSays;
        };
        steps.pin = [this]() -> QCoro::Task<bool> {
            ++pins;
            co_return pinSays;
        };
        model->setSteps(std::move(steps));
        model->start();
        answerLast("merchant_pay_info", info);
    }
    void answerLast(const char* op, const Json& body) {
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if (it->op == QLatin1String(op) && !it->answer->isDone()) {
                it->answer->complete(body);
                settle();
                return;
            }
        ADD_FAILURE() << "no open " << op;
    }
    int count(const char* op) const {
        return int(
            std::count_if(log.begin(), log.end(), [&](const Call& c) { return c.op == QLatin1String(op); }));
    }
    const Call* lastPay() const {
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if (it->op == QLatin1String("merchant_pay")) return &*it;
        return nullptr;
    }
    // Pays and waits until the request is out.
    void payNow() {
        model->pay();
        settle();
    }

    std::vector<Call> log;
    std::unique_ptr<MerchantPayModel> model;
    QStringList questions;
    bool confirmSays = true;
    bool pinSays = true;
    int pins = 0;
};

TEST(MerchantPayTyped, OnlyDigitsCount) {
    const struct {
        const char* text;
        qint64 iqd;
    } cases[] = {
        {"12 5,00", 12500}, {"12,500 IQD", 12500},          {"abc", 0}, {"", 0}, {"  7 ", 7}, {"007", 7},
        {"1e3", 13},        {"99999999999999999999999", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(MerchantPayModel::typed(QString::fromUtf8(c.text)), c.iqd) << c.text;
}

TEST_F(MerchantPayModelTest, TheCartKeepsItsOrderUpTo99AndMinusAtOneRemoves) {
    open(kMenu);
    ASSERT_EQ(model->shown(), MerchantPayModel::Shown::Form);
    model->add(3);
    model->add(1);
    model->add(3);
    model->add(2);
    model->remove(1);  // at 1: out of the cart
    EXPECT_EQ(model->quantity(1), 0);
    model->add(1);  // picked again: at the end
    using Cart = std::vector<std::pair<qint64, int>>;
    EXPECT_EQ(model->cart(), (Cart{{3, 2}, {2, 1}, {1, 1}}));
    EXPECT_EQ(model->cartIqd(), 3000 + 2500 + 1000);

    for (int i = 0; i < 120; ++i) model->add(2);
    EXPECT_EQ(model->quantity(2), MerchantPayModel::kMaxQuantity);
    EXPECT_FALSE(model->canAdd(2));
    EXPECT_TRUE(model->canAdd(1));

    // With a cart the typed amount is ignored; emptying it brings it back.
    model->setAmountText(QStringLiteral("5000"));
    EXPECT_EQ(model->openTotal(), 3000 + 99 * 2500 + 1000);
    for (qint64 id : {1, 2, 3})
        while (model->quantity(id) > 0) model->remove(id);
    EXPECT_EQ(model->openTotal(), 5000);
    EXPECT_EQ(model->payLabel(), "Pay · 5,000 IQD");
}

TEST_F(MerchantPayModelTest, WhatIsSentFollowsTheKindOfPayment) {
    // An open payment with a cart: the items in the cart's order, the note trimmed.
    open(kMenu);
    model->add(2);
    model->add(1);
    model->add(2);
    model->setNote(QStringLiteral("  no sugar "));
    payNow();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0], "Pay 6,000 IQD to Cafe Baghdad?");
    const Call* sent = lastPay();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->amount, 6000);
    EXPECT_EQ(sent->note, "no sugar");
    ASSERT_EQ(sent->items.size(), 2u);
    EXPECT_EQ(sent->items[0].itemId, 2);
    EXPECT_EQ(sent->items[0].qty, 2);
    EXPECT_EQ(sent->items[1].itemId, 1);
    EXPECT_EQ(sent->items[1].qty, 1);

    // A typed amount with a blank note: neither note nor items.
    open(kMenu);
    model->setAmountText(QStringLiteral("12 5,00"));
    model->setNote(QStringLiteral("   "));
    payNow();
    ASSERT_TRUE(lastPay());
    EXPECT_EQ(lastPay()->amount, 12500);
    EXPECT_EQ(lastPay()->note, "");
    EXPECT_TRUE(lastPay()->items.empty());

    // A fixed charge pays its whole dinars, the fraction dropped as for the
    // cart's prices (2,500.6 shows and pays 2,500), and sends no note and no
    // items whatever was typed.
    open(fixedCharge({{"amount_iqd", 2500.6}, {"amount", 1.91}}));
    model->setNote(QStringLiteral("ignored"));
    EXPECT_EQ(model->payLabel(), "Pay · 2,500 IQD");
    payNow();
    ASSERT_TRUE(lastPay());
    EXPECT_EQ(lastPay()->amount, 2500);
    EXPECT_EQ(lastPay()->note, "");
    EXPECT_TRUE(lastPay()->items.empty());
}

TEST_F(MerchantPayModelTest, OnePressOneRequestAndNoneWithoutAYes) {
    open(kMenu);
    // Nothing to pay: the hint, no dialog.
    payNow();
    EXPECT_EQ(model->errorText(), "Type the amount.");
    EXPECT_TRUE(questions.isEmpty());

    model->setAmountText(QStringLiteral("1000"));
    pinSays = false;
    payNow();
    EXPECT_EQ(pins, 1);
    confirmSays = false;
    payNow();
    EXPECT_EQ(pins, 1);  // a cancelled question asks no PIN
    EXPECT_EQ(count("merchant_pay"), 0);
    EXPECT_FALSE(model->isBusy());

    confirmSays = pinSays = true;
    model->pay();
    model->pay();
    settle();
    model->pay();
    EXPECT_EQ(count("merchant_pay"), 1);
    EXPECT_TRUE(model->isSending());
    EXPECT_FALSE(model->errorText());  // cleared once the PIN said yes

    // A refusal keeps the form and what was typed.
    answerLast("merchant_pay", {{"success", false}});
    EXPECT_EQ(model->errorText(), "This code is not right.");
    EXPECT_FALSE(model->isBusy());
    EXPECT_EQ(model->amountText(), "1000");
    payNow();
    answerLast("merchant_pay",
               {{"success", true}, {"amount_iqd", 1000}, {"merchant", {{"name", "Cafe Baghdad"}}}, {"id", 77}});
    ASSERT_EQ(model->shown(), MerchantPayModel::Shown::Done);
    EXPECT_EQ(model->doneAnswer()->id, "77");
    EXPECT_EQ(count("merchant_pay"), 2);
}

// kMenu's wallet holds 10 dollars, 13,100 dinars: above it nothing is asked
// or sent; a shop that names no balance leaves the check to the backend.
TEST_F(MerchantPayModelTest, MoreThanTheWalletIsRefusedBeforeTheQuestion) {
    const struct {
        const char* name;
        bool withBalance;
        const char* typed;
        bool asked;
    } cases[] = {
        {"above", true, "13101", false},
        {"all of it", true, "13,100", true},
        {"no balance named", false, "300000", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json info = kMenu;
        if (!c.withBalance) info.erase("balance");
        questions.clear();
        confirmSays = false;
        open(info);
        model->setAmountText(QString::fromUtf8(c.typed));
        payNow();
        EXPECT_EQ(questions.size(), c.asked ? 1 : 0);
        EXPECT_EQ(count("merchant_pay"), 0);
        EXPECT_FALSE(model->isBusy());
        if (!c.asked) {
            EXPECT_EQ(model->errorText(), "Too high. The maximum is 13,100 IQD");
        }
    }
}

TEST_F(MerchantPayModelTest, APriceChangeEmptiesTheCartAndReloadsBeforeTheMessage) {
    const struct {
        const char* name;
        Json answer;
        QString shown;
    } cases[] = {
        {"status 409", {{"success", false}, {"status", 409}, {"message", "Prices changed."}}, "Prices changed."},
        {"the word", {{"success", false}, {"message", "نرخەکان گۆڕان"}}, QString::fromUtf8("نرخەکان گۆڕان")},
    };
    for (const auto& c : cases) {
        open(kMenu);
        model->add(1);
        model->add(2);
        payNow();
        answerLast("merchant_pay", c.answer);
        EXPECT_TRUE(model->cart().empty()) << c.name;
        EXPECT_EQ(count("merchant_pay_info"), 2) << c.name;
        EXPECT_TRUE(model->isBusy()) << c.name;
        EXPECT_FALSE(model->errorText()) << c.name;  // not before the reload

        Json moved = kMenu;
        moved["items"][0]["price_iqd"] = 1250;
        answerLast("merchant_pay_info", moved);
        EXPECT_EQ(model->errorText(), c.shown) << c.name;
        EXPECT_EQ(model->info()->items[0].priceIqd, 1250) << c.name;
        EXPECT_FALSE(model->isBusy()) << c.name;
    }
    // Another refusal leaves the cart alone.
    open(kMenu);
    model->add(1);
    payNow();
    answerLast("merchant_pay", {{"success", false}, {"status", 400}, {"message", "No."}});
    EXPECT_EQ(model->quantity(1), 1);
    EXPECT_EQ(count("merchant_pay_info"), 1);
}

TEST_F(MerchantPayModelTest, AFixedChargeIsPaidOnlyWhilePending) {
    using S = MerchantPayModel::Shown;
    const struct {
        Json charge;
        S shown;
        QString text;
    } cases[] = {
        {{{"amount_iqd", 5000}}, S::Form, ""},
        {{{"amount_iqd", 5000}, {"status", "pending"}}, S::Form, ""},
        {{{"amount_iqd", 5000}, {"status", "expired"}},
         S::Problem,
         "This QR ran out of time. Ask the shop for a new one."},
        {{{"amount_iqd", 5000}, {"status", "cancelled"}}, S::Problem, "The shop cancelled this payment."},
        {{{"amount_iqd", 5000}, {"status", "paid"}}, S::Problem, "This payment is already paid."},
    };
    for (const auto& c : cases) {
        open(fixedCharge(c.charge));
        EXPECT_EQ(model->shown(), c.shown) << c.charge.dump();
        if (c.shown == S::Problem) {
            EXPECT_EQ(model->problemText(), c.text);
            payNow();
            EXPECT_TRUE(questions.isEmpty());
        }
    }
}

TEST_F(MerchantPayModelTest, ALoadFailureIsTheProblemAndTheWalletRowHasADefaultRate) {
    open({{"success", false}});
    EXPECT_EQ(model->shown(), MerchantPayModel::Shown::Problem);
    EXPECT_EQ(model->problemText(), "This code is not right.");
    open({{"success", false}, {"message", "Unknown shop."}});
    EXPECT_EQ(model->problemText(), "Unknown shop.");
    open(kMenu);
    EXPECT_EQ(model->walletIqd(), 10 * 1310.0);
}

TEST_F(MerchantPayModelTest, AnAnswerAfterTheModelWentDoesNothing) {
    open(kMenu);
    model->setAmountText(QStringLiteral("1000"));
    payNow();
    ASSERT_EQ(count("merchant_pay"), 1);
    model.reset();
    answerLast("merchant_pay", {{"success", true}, {"amount_iqd", 1000}});
    EXPECT_EQ(count("merchant_pay_info"), 1);
}
