#include <QCoreApplication>
#include <memory>

#include "toolkit/completion.h"
#include "toolkit/lifeline.h"
#include "toolkit/send_guard.h"
#include "toolkit_fixture.h"

namespace {

// An owner whose one coroutine waits on an answer the test gives by hand.
struct Owner {
    Lifeline life;
    std::shared_ptr<Toolkit::Completion<int>> answer = std::make_shared<Toolkit::Completion<int>>();
    std::optional<int> seen;
    bool* localsGone;

    struct Local {
        bool* gone;
        ~Local() { *gone = true; }
    };

    QCoro::Task<> run() {
        Local local{localsGone};
        const int v = co_await life(Toolkit::awaitCompletion(answer));
        seen = v;
    }
};

QCoro::Task<> nothing(std::shared_ptr<Toolkit::Completion<bool>> c) { co_await Toolkit::awaitCompletion(c); }

}  // namespace

TEST_F(ToolkitTest, ALifelineResumesOnlyWhileItsOwnerLives) {
    for (const bool ownerStays : {true, false}) {
        bool localsGone = false;
        auto owner = std::make_unique<Owner>();
        owner->localsGone = &localsGone;
        auto answer = owner->answer;
        owner->run();
        EXPECT_FALSE(localsGone);
        std::optional<int>* seen = &owner->seen;
        if (!ownerStays) owner.reset();
        answer->complete(42);
        settle();
        // Either way the waiting frame is gone; only a live owner sees the value.
        EXPECT_TRUE(localsGone) << ownerStays;
        if (ownerStays) {
            EXPECT_EQ(*seen, 42);
        }
    }
}

TEST_F(ToolkitTest, ALifelineAwaitsVoidTasks) {
    Lifeline life;
    auto done = std::make_shared<Toolkit::Completion<bool>>();
    bool after = false;
    [](const Lifeline& lifeline, std::shared_ptr<Toolkit::Completion<bool>> completion,
       bool* resumed) -> QCoro::Task<> {
        co_await lifeline(nothing(completion));
        *resumed = true;
    }(life, done, &after);
    settle();
    EXPECT_FALSE(after);
    done->complete(true);
    settle();
    EXPECT_TRUE(after);
}

TEST(SendGuard, OnePressHoldsItUntilItsHoldGoes) {
    int changes = 0;
    auto guard = std::make_unique<SendGuard>([&] { ++changes; });
    std::optional<SendGuard::Hold> first = guard->take();
    ASSERT_TRUE(first);
    EXPECT_TRUE(guard->busy());
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(guard->take());
    EXPECT_EQ(changes, 1);

    // A moved hold gives the guard back once.
    std::optional<SendGuard::Hold> moved(std::move(*first));
    first.reset();
    EXPECT_TRUE(guard->busy());
    moved.reset();
    EXPECT_FALSE(guard->busy());
    EXPECT_EQ(changes, 2);

    // A hold that outlives its guard touches nothing.
    std::optional<SendGuard::Hold> late = guard->take();
    guard.reset();
    late.reset();
    EXPECT_EQ(changes, 3);
}
