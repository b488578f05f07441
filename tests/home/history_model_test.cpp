/*
 * Runs HistoryModel against a source whose answers the test completes by hand and a clock the test
 * advances, so the order of answers and the moment of each poll are exact. Each load leaves its
 * category and an open completion in the fixture's record; the test completes it with JSON, which
 * passes through readPurchaseHistory on its way to the model. The record belongs to the fixture
 * rather than the source, so a load can still be answered after the model and its source are gone.
 * Each step ends in settle(), because coroutines resume through the event loop.
 */
#include "home/history_model.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <memory>
#include <vector>

#include "core/json.h"
#include "support/print_to.h"
#include "support/seams.h"
#include "toolkit/completion.h"
#include "toolkit/one_shot_timer.h"

namespace {

using Answer = std::shared_ptr<Toolkit::Completion<ApiResult>>;

struct HistoryCalls {
    std::vector<std::pair<QString, Answer>> loads;  // category, answer
    int rates = 0;
    // What loadRate() returns, so a test has to set it before start(); with true, the first test
    // expects one rateChanged.
    bool rateTaken = false;
};

class FakeHistory : public HistorySource {
public:
    explicit FakeHistory(HistoryCalls* calls) : m_calls(calls) {}
    // The canned answers go through the reader, as the backend's do.
    QCoro::Task<PurchaseHistoryAnswer> history(int limit, QString category) override {
        EXPECT_EQ(limit, HistoryModel::kLimit);
        auto answer = std::make_shared<Toolkit::Completion<ApiResult>>();
        // Recorded before the coroutine suspends, so the test can find the open load as soon as
        // the model has asked for it.
        m_calls->loads.emplace_back(category, answer);
        QCoro::Task<ApiResult> wait = Toolkit::awaitCompletion(answer);
        const ApiResult got = co_await std::move(wait);
        co_return readPurchaseHistory(got, limit);
    }
    QCoro::Task<bool> loadRate() override {
        ++m_calls->rates;
        co_return m_calls->rateTaken;
    }

private:
    HistoryCalls* m_calls;
};

Json item(qint64 id, const char* kind, const char* status) {
    return {{"id", id}, {"title", "Card " + std::to_string(id)}, {"kind", kind}, {"status", status}};
}

Json answer(std::vector<Json> items) { return {{"success", true}, {"items", Json(std::move(items))}}; }

void settle() {
    // Several rounds, since handling one event can post another that the next round has to pick
    // up.
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

}  // namespace

// The purchase history's model alone, against a fake source; no widget.
class HistoryModelTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The model goes first, so the completions below find no live model; they let coroutines
        // that still wait run to their end. Loads already answered are completed a second time
        // here.
        model.reset();
        for (auto& l : calls.loads) l.second->complete(Json::object());
        settle();
    }
    void open(const QString& category = {}) {
        model = std::make_unique<HistoryModel>(category, std::make_unique<FakeHistory>(&calls));
        // The spy is attached before start(), so its count includes the very first answer.
        replaced = std::make_unique<QSignalSpy>(model.get(), &HistoryModel::entriesChanged);
        model->start();
        // The second start() must change nothing: the tests that follow count exactly one load
        // after open().
        model->start();
        settle();
    }
    void answerLast(const Json& body) {
        calls.loads.back().second->complete(body);
        settle();
    }
    void pass(int ms) {
        // The clock moves before the timers are asked, because a timer is due only by this clock.
        clock.advance(ms);
        OneShotTimer::fireDueForTesting();
        settle();
    }

    ScopedClock clock;
    Seam manualTimers{&OneShotTimer::setManualForTesting, true, false};
    HistoryCalls calls;
    std::unique_ptr<HistoryModel> model;
    std::unique_ptr<QSignalSpy> replaced;
};

TEST_F(HistoryModelTest, StartsOnceWithItsCategoryAndOnlyTheLatestLoadApplies) {
    calls.rateTaken = true;
    model = std::make_unique<HistoryModel>("gaming", std::make_unique<FakeHistory>(&calls));
    QSignalSpy rate(model.get(), &HistoryModel::rateChanged);
    model->start();
    model->start();
    settle();
    ASSERT_EQ(calls.loads.size(), 1u);
    EXPECT_EQ(calls.loads[0].first, "gaming");
    EXPECT_EQ(calls.rates, 1);
    EXPECT_EQ(rate.count(), 1);
    EXPECT_TRUE(model->loading());
    model->reload();
    ASSERT_EQ(calls.loads.size(), 2u);
    calls.loads[1].second->complete(answer({item(2, "card", "done")}));
    settle();
    EXPECT_FALSE(model->loading());
    // The older load answers last, with two records. It must be dropped, so the single entry with
    // id 2 stays.
    calls.loads[0].second->complete(answer({item(1, "card", "done"), item(3, "card", "done")}));
    settle();
    ASSERT_EQ(model->entries().size(), 1);
    EXPECT_EQ(model->entries()[0].id, 2);
}

TEST_F(HistoryModelTest, KeepsTheFirstFiftyRecordsOfASuccessfulAnswer) {
    struct Case {
        const char* name;
        Json body;
        qsizetype count;
    };
    std::vector<Json> many;
    for (int i = 1; i <= 60; ++i) many.push_back(item(i, "card", "done"));
    // Sixty records are cut to kLimit; a refusal counts as empty even though it carries a record;
    // of 5, a record and "x" only the record is kept; text in place of the list gives none.
    const Case cases[] = {
        {"sixty", answer(many), HistoryModel::kLimit},
        {"a refusal with items", {{"success", false}, {"items", Json::array({item(1, "card", "done")})}}, 0},
        {"items that are not records", answer({Json(5), item(1, "card", "done"), Json("x")}), 1},
        {"no list", {{"success", true}, {"items", "none"}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        answerLast(c.body);
        EXPECT_EQ(model->entries().size(), c.count);
        EXPECT_FALSE(model->loading());
        EXPECT_FALSE(model->polling());
        // Ends this case's model and loads before the record is cleared. The framework's own
        // TearDown then runs once more, over no model and no loads.
        TearDown();
        calls = {};
    }
}

TEST_F(HistoryModelTest, PollsQuietlyOnlyWhileARequestIsPendingAndAnUnchangedAnswerReplacesNothing) {
    open();
    const Json waiting = answer({item(1, "card_request", "pending"), item(2, "card", "done")});
    answerLast(waiting);
    EXPECT_TRUE(model->pending());
    EXPECT_TRUE(model->polling());
    EXPECT_EQ(replaced->count(), 1);
    // One millisecond short of the interval, then the last one, which pins the exact moment of the
    // poll.
    pass(HistoryModel::kPollMs - 1);
    EXPECT_EQ(calls.loads.size(), 1u) << "not before ten seconds";
    pass(1);
    ASSERT_EQ(calls.loads.size(), 2u);
    EXPECT_FALSE(model->loading()) << "the poll keeps the list shown";
    answerLast(waiting);
    EXPECT_EQ(replaced->count(), 1) << "an unchanged answer rebuilds nothing";
    pass(HistoryModel::kPollMs);
    ASSERT_EQ(calls.loads.size(), 3u);
    // Only the status of record 1 differs, which is enough for a second entriesChanged and, with
    // no request pending, for the end of polling.
    answerLast(answer({item(1, "card_request", "done"), item(2, "card", "done")}));
    EXPECT_EQ(replaced->count(), 2);
    EXPECT_FALSE(model->pending());
    EXPECT_FALSE(model->polling());
    pass(HistoryModel::kPollMs * 3);
    EXPECT_EQ(calls.loads.size(), 3u);
}

TEST_F(HistoryModelTest, AnAnswerAfterTheModelWentTouchesNothing) {
    open();
    answerLast(answer({item(1, "card_request", "pending")}));
    pass(HistoryModel::kPollMs);
    ASSERT_EQ(calls.loads.size(), 2u);
    model.reset();
    // The poll's load was open when the model was destroyed. Its late answer must neither reach
    // the model nor lead to another load, so the count stays at 2.
    calls.loads[1].second->complete(answer({}));
    settle();
    pass(HistoryModel::kPollMs * 2);
    EXPECT_EQ(calls.loads.size(), 2u);
}
