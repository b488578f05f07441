#include "theme/card_request_model.h"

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

class FakeCardRequest : public CardRequestSource {
public:
    explicit FakeCardRequest(std::vector<std::pair<qint64, Answer>>* asked) : m_asked(asked) {}
    // The canned answers go through the reader, as the backend's do.
    QCoro::Task<CardRequestAnswer> status(qint64 requestId) override {
        auto answer = std::make_shared<Toolkit::Completion<ApiResult>>();
        m_asked->emplace_back(requestId, answer);
        QCoro::Task<ApiResult> wait = Toolkit::awaitCompletion(answer);
        const ApiResult got = co_await std::move(wait);
        co_return readCardRequest(got);
    }

private:
    std::vector<std::pair<qint64, Answer>>* m_asked;
};

Json answer(const char* status, const char* code = "", const char* note = "") {
    return {{"success", true}, {"request", {{"status", status}, {"code", code}, {"admin_note", note}}}};
}

void settle() {
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

}  // namespace

// The card request's model alone, against a fake source; no widget.
class CardRequestModelTest : public ::testing::Test {
protected:
    void TearDown() override {
        model.reset();
        for (auto& a : asked) a.second->complete(Json::object());
        settle();
    }
    void open() {
        model = std::make_unique<CardRequestModel>(42, std::make_unique<FakeCardRequest>(&asked));
        model->setShown([this] { return shown; });
        model->start();
    }
    void seconds(int n) {
        for (int i = 0; i < n; ++i) {
            clock.advance(1000);
            OneShotTimer::fireDueForTesting();
            settle();
        }
    }

    ScopedClock clock;
    Seam manualTimers{&OneShotTimer::setManualForTesting, true, false};
    std::vector<std::pair<qint64, Answer>> asked;
    bool shown = true;
    std::unique_ptr<CardRequestModel> model;
};

TEST_F(CardRequestModelTest, AsksForItsRequestEveryFiveSecondsOneAtATimeUntilItIsDecided) {
    open();
    QSignalSpy decided(model.get(), &CardRequestModel::decided);
    seconds(4);
    EXPECT_TRUE(asked.empty()) << "the first question comes after a full period";
    EXPECT_EQ(model->elapsed(), 4);
    seconds(1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, 42);
    EXPECT_TRUE(model->waitingForAnswer());
    seconds(5);
    EXPECT_EQ(asked.size(), 1u) << "no second question while the first waits";
    asked[0].second->complete({{"success", false}, {"request", {{"status", "done"}}}});
    settle();
    EXPECT_EQ(model->status(), "pending") << "a refusal decides nothing";
    seconds(5);
    ASSERT_EQ(asked.size(), 2u);
    asked[1].second->complete(answer("refunded", "", "Out of stock"));
    settle();
    EXPECT_EQ(model->status(), "refunded");
    EXPECT_EQ(model->note(), "Out of stock");
    EXPECT_EQ(decided.count(), 1);
    EXPECT_FALSE(model->polling());
    const int elapsed = model->elapsed();
    seconds(20);
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(model->elapsed(), elapsed) << "the clock stops with the decision";
}

TEST_F(CardRequestModelTest, NothingCountsOrAsksOnceTheSheetIsNoLongerShown) {
    open();
    seconds(5);
    ASSERT_EQ(asked.size(), 1u);
    shown = false;
    asked[0].second->complete(answer("done", "LATE"));
    settle();
    EXPECT_EQ(model->status(), "pending") << "an answer for a sheet gone from sight is dropped";
    const int elapsed = model->elapsed();
    seconds(10);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(model->elapsed(), elapsed);
}
