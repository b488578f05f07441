#include "wallet/savings_model.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "core/currency_service.h"
#include "core/json.h"
#include "core/wallet_model.h"
#include "support/print_to.h"
#include "support/seams.h"
#include "wallet/request_money_fakes.h"

using namespace wallet_fakes;

namespace {

Json pot(double saved, double balance, double goal = 0, const char* name = "") {
    return {{"success", true}, {"saved", saved}, {"balance", balance}, {"goal_name", name}, {"goal_amount", goal}};
}

}  // namespace

// The savings page's model and the move's, each against a fake source.
class SavingsModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        model = std::make_unique<SavingsModel>(std::make_unique<FakeSavings>(&calls));
        SavingsSteps steps;
        steps.editGoal = [this](QString name, QString amount, bool hasGoal) {
            dialogs.push_back({name, amount, hasGoal});
            return wait(goals);
        };
        steps.move = [this](bool into, double max) {
            moves.push_back({into, max});
            return wait(moved);
        };
        model->setSteps(std::move(steps));
    }
    void TearDown() override {
        model.reset();
        move.reset();
        calls.finishAll();
        for (auto& g : goals) g->complete(std::nullopt);
        for (auto& m : moved) m->complete(false);
        settle();
    }
    void loadWith(const Json& body) {
        model->load();
        calls.answer("savings", body);
        settle();
    }
    SavingsMoveModel* openMove(bool into, double max) {
        move = std::make_unique<SavingsMoveModel>(into, max, std::make_unique<FakeSavings>(&calls));
        return move.get();
    }

    Seam rate{&CurrencyService::setIqdPerUsd, 1310.0, 1310.0};
    Reset wallet{&WalletModel::resetForTesting};
    Calls calls;
    std::unique_ptr<SavingsModel> model;
    std::unique_ptr<SavingsMoveModel> move;
    struct Dialog {
        QString name, amount;
        bool hasGoal;
    };
    std::vector<Dialog> dialogs;
    std::vector<Pending<std::optional<GoalEdit>>> goals;
    std::vector<std::pair<bool, double>> moves;
    std::vector<Pending<bool>> moved;
};

TEST_F(SavingsModelTest, TheRateLoadsFirstThenThePotAndAReloadKeepsTheContent) {
    model->start();
    EXPECT_EQ(calls.rates.list.size(), 1u);
    EXPECT_EQ(calls.count("savings"), 0);
    calls.rates.list.back().answer->complete(true);
    settle();
    ASSERT_EQ(calls.count("savings"), 1);
    EXPECT_TRUE(model->isLoading());
    calls.answer("savings", pot(30, 12.5, 40, "Phone"));
    settle();
    EXPECT_FALSE(model->isLoading());
    EXPECT_EQ(model->pot().percent(), 75);

    // A refused reload shows its text and the loading flag stays down.
    model->load();
    EXPECT_FALSE(model->isLoading());
    calls.answer("savings", {{"success", false}});
    settle();
    EXPECT_EQ(model->errorText(), QStringLiteral("Try again"));
    loadWith(pot(1, 2));
    EXPECT_FALSE(model->errorText());
}

// The card's balance is the app's one: the pot's answer sets it, a change
// made anywhere shows, and an answer without one asks for it once.
TEST_F(SavingsModelTest, TheBalanceIsTheWalletsOwn) {
    QSignalSpy moved(model.get(), &SavingsModel::balanceChanged);
    loadWith(pot(30, 12.5));
    EXPECT_EQ(WalletModel::shared().balance(), std::optional<double>(12.5));
    EXPECT_EQ(moved.count(), 1);
    WalletModel::shared().setBalance(0);
    EXPECT_DOUBLE_EQ(model->balance(), 0);
    EXPECT_FALSE(model->canMoveIn()) << "nothing left to move in";
    EXPECT_EQ(moved.count(), 2);

    Json without = pot(30, 0);
    without.erase("balance");
    loadWith(without);
    loadWith(without);
    EXPECT_EQ(calls.count("balance"), 1) << "asked once";
    WalletModel::shared().setBalance(4);
    model->move(true);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_DOUBLE_EQ(moves[0].second, 4) << "all of the balance is what can move in";
}

TEST_F(SavingsModelTest, TheGoalDialogIsPrefilledAndSendsWhatItAnswered) {
    loadWith(pot(5, 20, 10, "Phone"));
    const struct {
        const char* name;
        std::optional<GoalEdit> edit;
        Json sent;  // null: nothing sent
    } cases[] = {
        {"save",
         GoalEdit{false, QStringLiteral(" Bike "), QStringLiteral("13,100")},
         {{"name", "Bike"}, {"amount", 10.0}}},
        {"save without an amount",
         GoalEdit{false, QStringLiteral("Bike"), QStringLiteral("0")},
         {{"name", "Bike"}, {"amount", 0.0}}},
        {"remove",
         GoalEdit{true, QStringLiteral("Bike"), QStringLiteral("13,100")},
         {{"name", ""}, {"amount", 0.0}}},
        {"closed", std::nullopt, Json()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = calls.count("savings_goal");
        model->editGoal();
        model->editGoal();
        ASSERT_EQ(goals.size(), dialogs.size());
        EXPECT_EQ(dialogs.back().name, QStringLiteral("Phone"));
        EXPECT_EQ(dialogs.back().amount, QStringLiteral("13100"));
        EXPECT_TRUE(dialogs.back().hasGoal);
        goals.back()->complete(c.edit);
        settle();
        if (c.sent.is_null()) {
            EXPECT_EQ(calls.count("savings_goal"), before);
            continue;
        }
        ASSERT_EQ(calls.count("savings_goal"), before + 1);
        EXPECT_EQ(calls.last("savings_goal")->args, c.sent);
        calls.answer("savings_goal", {{"success", true}});
        settle();
        calls.answer("savings", pot(5, 20, 10, "Phone"));
        settle();
    }
    EXPECT_EQ(goals.size(), 4u);
}

TEST_F(SavingsModelTest, ARefusedGoalIsASnackAndNoReload) {
    loadWith(pot(0, 20));
    QSignalSpy notices(model.get(), &SavingsModel::notice);
    model->editGoal();
    EXPECT_EQ(dialogs.back().amount, QString());
    EXPECT_FALSE(dialogs.back().hasGoal);
    goals.back()->complete(GoalEdit{false, QStringLiteral("Bike"), QStringLiteral("5,000")});
    settle();
    calls.answer("savings_goal", {{"success", false}, {"message", "Too big."}});
    settle();
    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(notices[0][0].toString(), QStringLiteral("Too big."));
    EXPECT_EQ(calls.count("savings"), 1);
}

TEST_F(SavingsModelTest, MovesOpenOnlyWithSomethingToMoveAndReloadWhenMoneyMoved) {
    loadWith(pot(0, 0));
    model->move(true);
    model->move(false);
    EXPECT_TRUE(moves.empty());

    loadWith(pot(7.5, 20));
    model->move(true);
    model->move(false);  // one move page at a time
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0], std::make_pair(true, 20.0));
    moved.back()->complete(false);
    settle();
    EXPECT_EQ(calls.count("savings"), 2);
    model->move(false);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[1], std::make_pair(false, 7.5));
    moved.back()->complete(true);
    settle();
    EXPECT_EQ(calls.count("savings"), 3);
}

TEST_F(SavingsModelTest, AMoveSendsDollarsOrAllOnceWhatever) {
    const struct {
        const char* name;
        bool into;
        double max;
        bool all;
        const char* typed;
        Json sent;
        const char* sheet;
        const char* review;
    } cases[] = {
        {"typed dinars",
         true,
         20,
         false,
         "13,100",
         {{"direction", "in"}, {"amount", 10.0}, {"all", false}},
         "13,100 IQD",
         "13,100 IQD"},
        {"all of it", true, 20, true, "", {{"direction", "in"}, {"amount", 0.0}, {"all", true}}, nullptr, nullptr},
        {"typed after all still sends all",
         false,
         7.5,
         true,
         "5,000",
         {{"direction", "out"}, {"amount", 0.0}, {"all", true}},
         nullptr,
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        calls.list.clear();
        calls.online.list.clear();
        SavingsMoveModel* m = openMove(c.into, c.max);
        QSignalSpy done(m, &SavingsMoveModel::moved);
        if (c.all) m->setAll(true);
        m->setAmountText(QString::fromUtf8(c.typed));
        m->next();
        ASSERT_EQ(m->step(), 1);
        const QString maxText = QString(QChar(0x2066)) + CurrencyService::format(c.max) + QChar(0x2069);
        EXPECT_EQ(m->reviewAmount(),
                  c.review ? QString::fromUtf8(c.review) : QStringLiteral("All of it \u00B7 ") + maxText);
        m->next();
        // Busy from the press, before the connectivity check answers.
        EXPECT_TRUE(m->isBusy());
        m->next();
        m->back();
        EXPECT_EQ(calls.online.list.size(), 1u);
        calls.answerOnline(true);
        settle();
        m->next();
        ASSERT_EQ(calls.count("savings_move"), 1);
        EXPECT_EQ(calls.last("savings_move")->args, c.sent);
        calls.answer("savings_move", {{"success", true}});
        settle();
        ASSERT_EQ(done.count(), 1);
        EXPECT_EQ(done[0][0].toString(), c.sheet ? QString::fromUtf8(c.sheet) : CurrencyService::format(c.max));
    }
}

TEST_F(SavingsModelTest, TheMoveChecksItsAmountAndShowsWhyItStayed) {
    SavingsMoveModel* m = openMove(true, 0);
    EXPECT_FALSE(m->offersAll());
    m->setAll(true);
    EXPECT_FALSE(m->all());
    for (const char* bad : {"", "0", "abc"}) {
        m->setAmountText(QString::fromUtf8(bad));
        m->next();
        EXPECT_EQ(m->step(), 0) << bad;
        EXPECT_EQ(m->errorText(), QStringLiteral("Please enter a valid amount.")) << bad;
    }
    // Nothing to move: any amount is above the maximum.
    m->setAmountText(QStringLiteral("50,000"));
    m->next();
    EXPECT_EQ(m->step(), 0);
    EXPECT_EQ(m->errorText(),
              QStringLiteral("Too high. The maximum is \u2066") + CurrencyService::format(0) + QChar(0x2069));
    // 50 dollars are 65,500 dinars: one more stays, with the page's error,
    // and nothing is asked of the backend.
    m = openMove(true, 50);
    m->setAmountText(QStringLiteral("65,501"));
    m->next();
    EXPECT_EQ(m->step(), 0);
    EXPECT_EQ(m->errorText(),
              QStringLiteral("Too high. The maximum is \u2066") + CurrencyService::format(50) + QChar(0x2069));
    EXPECT_TRUE(calls.online.list.empty());
    m->setAmountText(QStringLiteral("65,500"));
    m->next();
    ASSERT_EQ(m->step(), 1);
    EXPECT_FALSE(m->errorText());

    m->next();
    calls.answerOnline(false);
    settle();
    EXPECT_EQ(calls.count("savings_move"), 0);
    EXPECT_EQ(m->errorText(), QStringLiteral("Check your Wi-Fi or mobile data and try again."));
    EXPECT_FALSE(m->isBusy());

    m->next();
    calls.answerOnline(true);
    settle();
    calls.answer("savings_move", {{"success", false}, {"message", "Not enough balance."}});
    settle();
    EXPECT_EQ(m->step(), 1);
    EXPECT_EQ(m->errorText(), QStringLiteral("Not enough balance."));
    m->back();
    EXPECT_EQ(m->step(), 0);
    EXPECT_FALSE(m->errorText());
}

TEST_F(SavingsModelTest, TheAllChipEmptiesTheAmount) {
    SavingsMoveModel* m = openMove(true, 20);
    QSignalSpy reset(m, &SavingsMoveModel::amountReset);
    m->setAmountText(QStringLiteral("5,000"));
    m->setAll(true);
    EXPECT_TRUE(m->all());
    EXPECT_EQ(m->amountText(), QString());
    EXPECT_EQ(reset.count(), 1);
    m->setAll(false);
    EXPECT_FALSE(m->all());
}

TEST_F(SavingsModelTest, AnswersAfterTheModelsWentAreDropped) {
    loadWith(pot(5, 20, 10));
    model->editGoal();
    goals.back()->complete(GoalEdit{false, QStringLiteral("Bike"), QStringLiteral("1,310")});
    settle();
    model->load();
    SavingsMoveModel* m = openMove(true, 20);
    m->setAmountText(QStringLiteral("1,310"));
    m->next();
    m->next();
    calls.answerOnline(true);
    settle();
    model.reset();
    move.reset();
    calls.answer("savings_goal", {{"success", true}});
    calls.answer("savings", pot(1, 1));
    calls.answer("savings_move", {{"success", true}});
    settle();
    // No reload after the goal's answer.
    EXPECT_EQ(calls.count("savings"), 2);
}
