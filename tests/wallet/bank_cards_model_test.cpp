#include "wallet/bank_cards_model.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <memory>

#include "core/json.h"
#include "support/async.h"
#include "support/fake_calls.h"
#include "support/seams.h"
#include "toolkit/completion.h"
#include "toolkit/haptics.h"
#include "toolkit/one_shot_timer.h"

namespace {

using Answer = std::shared_ptr<Toolkit::Completion<ApiResult>>;

using Calls = FakeCalls<>;

class FakeCards : public BankCardsSource {
public:
    explicit FakeCards(Calls* calls) : m_calls(calls) {}
    // The canned answers go through the readers, as the real source's do.
    QCoro::Task<BankCardsAnswer> myBankCards() override {
        QCoro::Task<ApiResult> asked = ask("my_bank_cards", Json::object());
        const ApiResult answer = co_await std::move(asked);
        co_return readBankCards(answer);
    }
    QCoro::Task<BankCardActionAnswer> issueBankCard(QString design) override {
        return action("issue_bank_card", {{"design", design.toStdString()}});
    }
    QCoro::Task<BankCardActionAnswer> bankCardDetails(qint64 id) override {
        return action("bank_card_details", {{"id", id}});
    }
    QCoro::Task<BankCardActionAnswer> bankCardState(qint64 id, QString op) override {
        return action("bank_card_state", {{"id", id}, {"op", op.toStdString()}});
    }

private:
    QCoro::Task<ApiResult> ask(const char* op, Json args) {
        return m_calls->ask(QString::fromLatin1(op), std::move(args));
    }
    QCoro::Task<BankCardActionAnswer> action(const char* op, Json args) {
        const ApiResult answer = co_await ask(op, std::move(args));
        co_return readBankCardAction(answer);
    }
    Calls* m_calls;
};

template <class T>
using Step = std::shared_ptr<Toolkit::Completion<T>>;

Json card(qint64 id, const char* status, Json more = Json::object()) {
    Json c = {{"id", id}, {"status", status}, {"last4", std::to_string(4000 + id)}};
    for (auto it = more.begin(); it != more.end(); ++it) c[it.key()] = it.value();
    return c;
}

Json list(Json cards, Json more = Json::object()) {
    Json body = {{"success", true}, {"cards", std::move(cards)}};
    for (auto it = more.begin(); it != more.end(); ++it) body[it.key()] = it.value();
    return body;
}

}  // namespace

// The model alone: a fake source, the user's steps answered by hand, the
// timers on the manual clock. No widget.
class BankCardsModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        model = std::make_unique<BankCardsModel>(std::make_unique<FakeCards>(&calls));
        BankCardsSteps steps;
        steps.pin = [this] { return ask(pins, pinAsks); };
        steps.pickDesign = [this](QStringList, int) { return ask(picked, picks); };
        steps.confirmBlock = [this](BankCard) { return ask(confirms, confirmAsks); };
        model->setSteps(std::move(steps));
    }
    // Whatever is still open ends, so no coroutine is left waiting.
    void TearDown() override {
        model.reset();
        for (auto& c : calls.list) c.answer->complete(Json::object());
        for (auto& p : pins.all) p->complete(false);
        for (auto& p : confirms.all) p->complete(false);
        for (auto& p : picked.all) p->complete(std::nullopt);
        settle();
    }
    template <class T>
    struct Steps {
        std::vector<Step<T>> all;
        void complete(T v) { all.back()->complete(std::move(v)); }
    };
    template <class T>
    static QCoro::Task<T> ask(Steps<T>& steps, int& count) {
        ++count;
        steps.all.push_back(std::make_shared<Toolkit::Completion<T>>());
        return Toolkit::awaitCompletion(steps.all.back());
    }
    static void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    // Loads `body` as the list.
    void loadWith(const Json& body) {
        model->load();
        calls.answer("my_bank_cards", body);
        settle();
    }
    void pass(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            clock.advance(1000);
            OneShotTimer::fireDueForTesting();
            settle();
        }
    }

    ScopedClock clock;
    Seam manualTimers{&OneShotTimer::setManualForTesting, true, false};
    FakeHaptics haptics;
    Seam hapticsSeam{&Haptics::setBackendForTesting, &haptics};
    Calls calls;
    std::unique_ptr<BankCardsModel> model;
    int pinAsks = 0, picks = 0, confirmAsks = 0;
    Steps<bool> pins, confirms;
    Steps<std::optional<QString>> picked;
};

TEST_F(BankCardsModelTest, TheListAnswerIsReadOnce) {
    const struct {
        const char* name;
        Json answer;
        bool loaded;
        int max, waitHours;
        QStringList designs;
        int cards;
        QString error;
    } cases[] = {
        {"full",
         list(Json::array({card(1, "active"), "not a map", card(2, "pending")}),
              {{"max", 4}, {"wait_hours", "12"}, {"designs", Json::array({"gold", 5})}}),
         true,
         4,
         12,
         {"gold", "5"},
         2,
         {}},
        // Without max: 3; without wait_hours and with no designs: kept.
        {"bare", list(Json::array()), true, 3, 12, {"gold", "5"}, 0, {}},
        {"a refusal keeps the list",
         {{"success", false}, {"message", "Resting."}},
         true,
         3,
         12,
         {"gold", "5"},
         0,
         "Resting."},
        {"a refusal without a message", {{"success", "true"}}, true, 3, 12, {"gold", "5"}, 0, "Try again"},
    };
    EXPECT_TRUE(model->isLoading());
    for (const auto& c : cases) {
        loadWith(c.answer);
        EXPECT_EQ(model->isLoading(), !c.loaded) << c.name;
        EXPECT_EQ(model->maxPlaces(), c.max) << c.name;
        EXPECT_EQ(model->waitHours(), c.waitHours) << c.name;
        EXPECT_EQ(model->designs(), c.designs) << c.name;
        EXPECT_EQ(int(model->cards().size()), c.cards) << c.name;
        EXPECT_EQ(model->errorText().value_or(QString()), c.error) << c.name;
    }
    EXPECT_EQ(calls.count("my_bank_cards"), 4);
}

TEST_F(BankCardsModelTest, EachActionSendsOneRequestWhateverThePresses) {
    QSignalSpy notices(model.get(), &BankCardsModel::notice);
    loadWith(list(Json::array({card(1, "active"), card(2, "frozen")})));

    // Issue: the picker once, however often pressed, and busy from the press.
    model->add();
    model->add();
    EXPECT_EQ(picks, 1);
    picked.complete(QStringLiteral("rose"));
    settle();
    EXPECT_TRUE(model->isIssuing());
    model->add();
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(calls.count("issue_bank_card"), 1);
    calls.answer("issue_bank_card", {{"success", false}, {"message", "No."}});
    settle();
    EXPECT_FALSE(model->isIssuing());
    EXPECT_EQ(calls.count("my_bank_cards"), 1);

    // Reveal and freeze: one PIN each, one request each.
    model->toggleDetails();
    model->toggleDetails();
    model->changeState(QStringLiteral("freeze"));
    model->changeState(QStringLiteral("freeze"));
    EXPECT_EQ(pinAsks, 2);
    pins.complete(true);
    settle();
    EXPECT_EQ(model->runningOperation(), "freeze");
    model->changeState(QStringLiteral("block"));
    EXPECT_EQ(confirmAsks, 0);
    EXPECT_EQ(calls.count("bank_card_state"), 1);
    EXPECT_EQ(calls.list.back().args, Json({{"id", 1}, {"op", "freeze"}}));
    calls.answer("bank_card_state", {{"success", true}});
    settle();
    EXPECT_EQ(notices.count(), 2);  // "No." and the freeze
    EXPECT_EQ(haptics.count(HapticKind::MediumImpact), 1);
    // The reload after it keeps the same card current.
    calls.answer("my_bank_cards", list(Json::array({card(9, "active"), card(1, "frozen")})));
    settle();
    EXPECT_EQ(model->currentIndex(), 1);
    EXPECT_TRUE(model->runningOperation().isEmpty());
    EXPECT_EQ(calls.count("bank_card_details"), 0);
}

TEST_F(BankCardsModelTest, GatesThatSayNoSendNothing) {
    loadWith(list(Json::array({card(1, "active")})));
    model->add();
    picked.complete(std::nullopt);
    model->changeState(QStringLiteral("block"));
    confirms.complete(false);
    settle();
    model->toggleDetails();
    pins.complete(false);
    settle();
    EXPECT_EQ(pinAsks, 1);
    EXPECT_EQ(calls.list.size(), 1u);
    // Each gate gave its guard back.
    model->add();
    model->changeState(QStringLiteral("block"));
    model->toggleDetails();
    EXPECT_EQ(picks, 2);
    EXPECT_EQ(confirmAsks, 2);
    EXPECT_EQ(pinAsks, 2);
}

TEST_F(BankCardsModelTest, TheRevealLastsSevenSeconds) {
    loadWith(list(Json::array({card(5, "frozen")})));
    model->toggleDetails();
    pins.complete(true);
    settle();
    EXPECT_TRUE(model->isLoadingDetails());
    calls.answer("bank_card_details", {{"success", true}, {"card", {{"number", "4000 1234"}, {"cvv", "321"}}}});
    settle();
    EXPECT_FALSE(model->isLoadingDetails());
    ASSERT_TRUE(model->detailsShown(5));
    EXPECT_EQ(model->revealSecondsLeft(), 7);
    pass(6);
    EXPECT_EQ(model->revealSecondsLeft(), 1);
    EXPECT_TRUE(model->detailsShown(5));
    pass(1);
    EXPECT_FALSE(model->detailsShown(5));
    EXPECT_EQ(model->revealSecondsLeft(), 0);

    // A success without a card map reveals nothing, yet the countdown runs.
    model->toggleDetails();
    pins.complete(true);
    settle();
    calls.answer("bank_card_details", {{"success", true}});
    settle();
    EXPECT_FALSE(model->detailsShown(5));
    EXPECT_EQ(model->revealSecondsLeft(), 7);
}

TEST_F(BankCardsModelTest, APendingCardReloadsTwoSecondsAfterZeroOnce) {
    loadWith(list(Json::array({card(1, "pending", {{"seconds_left", 2}})})));
    EXPECT_EQ(model->leftOf(model->cards()[0]), 2);
    pass(2);
    EXPECT_EQ(model->leftOf(model->cards()[0]), 0);
    EXPECT_TRUE(model->reloadScheduled());
    pass(1);
    EXPECT_EQ(calls.count("my_bank_cards"), 1);
    pass(1);
    EXPECT_EQ(calls.count("my_bank_cards"), 2);
    pass(3);
    EXPECT_EQ(calls.count("my_bank_cards"), 2);
    calls.answer("my_bank_cards", list(Json::array({card(1, "active")})));
    settle();
    EXPECT_FALSE(model->reloadScheduled());
    pass(5);
    EXPECT_EQ(calls.count("my_bank_cards"), 2);
}

TEST_F(BankCardsModelTest, AnAnswerAfterTheModelWentChangesNothing) {
    loadWith(list(Json::array({card(1, "active")})));
    model->changeState(QStringLiteral("freeze"));
    pins.complete(true);
    settle();
    bool waited = false;
    [](BankCardsModel* m, bool* resumed) -> QCoro::Task<> {
        m->load();
        co_await m->loaded();
        *resumed = true;
    }(model.get(), &waited);
    model.reset();
    calls.answer("bank_card_state", {{"success", true}});
    calls.answer("my_bank_cards", list(Json::array()));
    settle();
    // No reload after the freeze, and whoever waited for a load is let go.
    EXPECT_EQ(calls.count("my_bank_cards"), 2);
    EXPECT_TRUE(waited);
}
