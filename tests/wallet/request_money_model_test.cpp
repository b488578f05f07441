#include "wallet/request_money_model.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "core/currency_service.h"
#include "core/json.h"
#include "support/print_to.h"
#include "support/seams.h"
#include "wallet/request_money_fakes.h"

using namespace wallet_fakes;

namespace {

Json request(qint64 id, const char* status, double amount = 5, double fee = 0.1) {
    return {{"id", id}, {"status", status}, {"name", "Sara Ali"}, {"amount", amount}, {"fee", fee}};
}

Json lists(Json incoming, Json outgoing) {
    return {{"success", true}, {"incoming", std::move(incoming)}, {"outgoing", std::move(outgoing)}};
}

MoneyRequest pendingRequest(qint64 id) {
    MoneyRequest r;
    r.id = id;
    r.status = QStringLiteral("pending");
    r.name = QStringLiteral("Sara Ali");
    r.amount = 5;
    r.fee = 0.1;
    return r;
}

}  // namespace

// The model alone against a fake source; the user's dialogs answered by the
// test.
class RequestMoneyModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto source = std::make_unique<FakeRequests>(&calls);
        fake = source.get();
        model = std::make_unique<RequestMoneyModel>(std::move(source));
        RequestMoneySteps steps;
        steps.confirmPay = [this](MoneyRequest r, double rate) {
            confirmed.push_back({r.id, rate});
            return wait(confirms);
        };
        steps.pin = [this] { return wait(pins); };
        model->setSteps(std::move(steps));
    }
    void TearDown() override {
        model.reset();
        calls.finishAll();
        for (auto& c : confirms) c->complete(false);
        for (auto& p : pins) p->complete(false);
        settle();
    }
    void loadWith(const Json& body) {
        model->load();
        calls.answer("list_money_requests", body);
        settle();
    }
    static MoneyRequestForm form(const char* recipient, const char* amount, const char* note = "") {
        return {QString::fromUtf8(recipient), QString::fromUtf8(amount), QString::fromUtf8(note)};
    }

    Seam rate{&CurrencyService::setIqdPerUsd, 1310.0, 1310.0};
    Calls calls;
    FakeRequests* fake = nullptr;
    std::unique_ptr<RequestMoneyModel> model;
    std::vector<Pending<bool>> confirms, pins;
    std::vector<std::pair<qint64, double>> confirmed;
};

TEST_F(RequestMoneyModelTest, TheLoadPicksTheListAndCountsWaitingRequests) {
    const struct {
        const char* name;
        Json answer;
        bool incoming;
        int pending;
    } cases[] = {
        {"both empty: incoming stays", lists(Json::array(), Json::array()), true, 0},
        {"only outgoing: outgoing", lists(Json::array(), Json::array({request(1, "pending")})), false, 0},
        {"two waiting of three",
         lists(Json::array({request(1, "pending"), request(2, "paid"), request(3, "pending")}),
               Json::array({request(4, "pending")})),
         true, 2},
        {"no lists at all", Json{{"success", true}}, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model = std::make_unique<RequestMoneyModel>(std::make_unique<FakeRequests>(&calls));
        loadWith(c.answer);
        EXPECT_EQ(model->showsIncoming(), c.incoming);
        EXPECT_EQ(model->pendingIncoming(), c.pending);
    }
}

TEST_F(RequestMoneyModelTest, AFailedLoadKeepsTheListsAndTheChoice) {
    loadWith(lists(Json::array({request(1, "pending")}), Json::array()));
    model->showIncoming(false);
    loadWith({{"success", false}, {"message", "Later"}});
    EXPECT_EQ(model->incoming().size(), 1u);
    EXPECT_FALSE(model->showsIncoming());
    EXPECT_FALSE(model->errorText());
}

TEST_F(RequestMoneyModelTest, FieldChecksStopTheSend) {
    const struct {
        const char* recipient;
        const char* amount;
        bool recipientBad;
        bool amountBad;
    } cases[] = {
        {"sara@sendaro.example", "", false, true},
        {"sara@sendaro.example", "0", false, true},
        {"sara@sendaro.example", "abc", false, true},
        {"  ", "13,100", true, false},
        {"", "", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.recipient) + "|" + c.amount);
        model->send(form(c.recipient, c.amount));
        EXPECT_EQ(bool(model->recipientError()), c.recipientBad);
        EXPECT_EQ(bool(model->amountError()), c.amountBad);
    }
    EXPECT_TRUE(calls.online.list.empty());
    EXPECT_EQ(calls.count("request_money"), 0);
}

TEST_F(RequestMoneyModelTest, ASentRequestGoesInDollarsOnceAndSelectsTheOutgoingList) {
    QSignalSpy cleared(model.get(), &RequestMoneyModel::formCleared);
    model->send(form("  sara@sendaro.example ", "13,100", " lunch "));
    // Busy from the press, before the connectivity check answers.
    EXPECT_TRUE(model->isSending());
    model->send(form("sara@sendaro.example", "13,100"));
    EXPECT_EQ(calls.online.list.size(), 1u);
    calls.answerOnline(true);
    settle();
    model->send(form("sara@sendaro.example", "13,100"));
    ASSERT_EQ(calls.count("request_money"), 1);
    const Json& sent = calls.last("request_money")->args;
    EXPECT_DOUBLE_EQ(sent["amount"].get<double>(), 10.0);
    EXPECT_EQ(sent["recipient"], "sara@sendaro.example");
    EXPECT_EQ(sent["note"], "lunch");

    calls.answer("request_money", {{"success", true}, {"payer_name", "Sara Ali"}});
    settle();
    EXPECT_FALSE(model->isSending());
    EXPECT_EQ(model->successText(), QStringLiteral("Request sent to Sara Ali"));
    EXPECT_FALSE(model->showsIncoming());
    EXPECT_EQ(model->recentKey(), 1);
    EXPECT_EQ(cleared.count(), 1);
    ASSERT_EQ(fake->remembered.size(), 1u);
    EXPECT_EQ(fake->remembered[0].first, QStringLiteral("sara@sendaro.example"));
    EXPECT_EQ(fake->remembered[0].second, QStringLiteral("Sara Ali"));
    EXPECT_EQ(calls.count("list_money_requests"), 1);
}

TEST_F(RequestMoneyModelTest, OfflineOrRefusedSendsShowTheirTextAndKeepTheForm) {
    QSignalSpy cleared(model.get(), &RequestMoneyModel::formCleared);
    model->send(form("sara@sendaro.example", "13,100"));
    calls.answerOnline(false);
    settle();
    EXPECT_EQ(calls.count("request_money"), 0);
    EXPECT_EQ(model->errorText(), QStringLiteral("Check your Wi-Fi or mobile data and try again."));
    EXPECT_FALSE(model->isSending());

    const struct {
        Json answer;
        const char* shown;
    } refusals[] = {
        {{{"success", false}, {"message", "No such user."}}, "No such user."},
        {{{"success", "true"}, {"message", 5}}, "Try again"},
    };
    for (const auto& r : refusals) {
        model->send(form("sara@sendaro.example", "13,100"));
        EXPECT_FALSE(model->errorText());
        calls.answerOnline(true);
        settle();
        calls.answer("request_money", r.answer);
        settle();
        EXPECT_EQ(model->errorText(), QString::fromUtf8(r.shown));
        EXPECT_FALSE(model->successText());
    }
    EXPECT_EQ(cleared.count(), 0);
}

TEST_F(RequestMoneyModelTest, OnlyPayAsksForTheConfirmAndThePin) {
    const struct {
        RequestAction action;
        const char* op;
        int asks;
    } cases[] = {
        {RequestAction::Pay, "pay_money_request", 1},
        {RequestAction::Decline, "decline_money_request", 0},
        {RequestAction::Cancel, "cancel_money_request", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        const size_t before = confirms.size();
        model->act(pendingRequest(5), c.action);
        model->act(pendingRequest(5), c.action);
        EXPECT_EQ(confirms.size() - before, size_t(c.asks));
        if (c.asks) {
            EXPECT_EQ(calls.count(c.op), 0);
            confirms.back()->complete(true);
            settle();
            EXPECT_EQ(calls.count(c.op), 0);
            ASSERT_EQ(pins.size(), 1u);
            pins.back()->complete(true);
            settle();
        }
        ASSERT_EQ(calls.count(c.op), 1);
        EXPECT_EQ(calls.last(c.op)->args, Json({{"id", 5}}));
        EXPECT_TRUE(model->isActing(5));
        calls.answer(c.op, {{"success", true}});
        settle();
        EXPECT_FALSE(model->isActing(5));
    }
    ASSERT_EQ(confirmed.size(), 1u);
    EXPECT_EQ(confirmed[0].second, 1310.0);
}

TEST_F(RequestMoneyModelTest, AConfirmOrPinThatSaysNoSendsNothing) {
    model->act(pendingRequest(5), RequestAction::Pay);
    confirms.back()->complete(false);
    settle();
    EXPECT_TRUE(pins.empty());
    model->act(pendingRequest(5), RequestAction::Pay);
    confirms.back()->complete(true);
    settle();
    pins.back()->complete(false);
    settle();
    EXPECT_EQ(calls.count("pay_money_request"), 0);
    EXPECT_FALSE(model->isActing(5));
    // A request that is not waiting has nothing to act on.
    MoneyRequest paid = pendingRequest(6);
    paid.status = QStringLiteral("paid");
    model->act(paid, RequestAction::Decline);
    EXPECT_EQ(calls.count("decline_money_request"), 0);
}

TEST_F(RequestMoneyModelTest, AnswersEndInTheSheetOrASnackAndTheListsReload) {
    QSignalSpy paid(model.get(), &RequestMoneyModel::paid);
    QSignalSpy notices(model.get(), &RequestMoneyModel::notice);
    // Two requests at once, each with its own spinner.
    model->act(pendingRequest(7), RequestAction::Decline);
    model->act(pendingRequest(8), RequestAction::Decline);
    EXPECT_TRUE(model->isActing(7));
    EXPECT_TRUE(model->isActing(8));
    calls.answer("decline_money_request", {{"success", true}});
    calls.answer("decline_money_request", {{"success", false}, {"message", "Already paid."}});
    settle();
    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(notices[0][0].toString(), QStringLiteral("Already paid."));
    EXPECT_EQ(calls.count("list_money_requests"), 2);

    model->act(pendingRequest(5), RequestAction::Pay);
    confirms.back()->complete(true);
    settle();
    pins.back()->complete(true);
    settle();
    calls.answer("pay_money_request", {{"success", true}});
    settle();
    ASSERT_EQ(paid.count(), 1);
    EXPECT_EQ(paid[0][0].toString(), CurrencyService::format(5));
    EXPECT_EQ(notices.count(), 1);
    EXPECT_EQ(calls.count("list_money_requests"), 3);
}

TEST_F(RequestMoneyModelTest, TheDialogsFiguresAreWholeDinars) {
    const struct {
        double amount, fee, rate;
        qint64 amountIqd, feeIqd;
    } cases[] = {{5, 0.1, 1310, 6550, 131}, {0.5, 0.0005, 1000, 500, 1}, {1.1, 0, 1310, 1441, 0}};
    for (const auto& c : cases) {
        MoneyRequest r = pendingRequest(1);
        r.amount = c.amount;
        r.fee = c.fee;
        const auto f = RequestMoneyModel::payFigures(r, c.rate);
        EXPECT_EQ(f.amountIqd, c.amountIqd) << c.amount;
        EXPECT_EQ(f.feeIqd, c.feeIqd) << c.fee;
    }
}

TEST_F(RequestMoneyModelTest, AnswersAfterTheModelWentAreDropped) {
    model->send(form("sara@sendaro.example", "13,100"));
    calls.answerOnline(true);
    settle();
    model->act(pendingRequest(7), RequestAction::Cancel);
    model->load();
    model.reset();
    calls.answer("request_money", {{"success", true}, {"payer_name", "Sara"}});
    calls.answer("cancel_money_request", {{"success", false}});
    calls.answer("list_money_requests", lists(Json::array({request(1, "pending")}), Json::array()));
    settle();
    // No reload started after the cancel's answer.
    EXPECT_EQ(calls.count("list_money_requests"), 1);
}
