#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include "support/async.h"
#include "support/seams.h"
#include "toolkit/clock.h"
#include "toolkit/value_notifier.h"

TEST(ValueNotifier, NotifiesOnlyOnChange) {
    ValueNotifier<QString> n("en");
    int calls = 0;
    n.listen([&] { ++calls; });
    n.setValue("en");
    EXPECT_EQ(calls, 0);
    n.setValue("ar");
    n.setValue("ar");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(n.value(), "ar");
    n.notify();
    EXPECT_EQ(calls, 2);
}

TEST(ValueNotifier, DropsListenersWhoseContextIsGoneAndSurvivesRemovalDuringNotify) {
    ValueNotifier<int> n(0);
    auto* ctx = new QObject;
    int a = 0, b = 0;
    n.listen([&] { ++a; }, ctx);
    int idB = 0;
    idB = n.listen([&] {
        ++b;
        n.unlisten(idB);
    });
    n.setValue(1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    delete ctx;
    n.setValue(2);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(n.listenerCount(), 0);
}

TEST(Clock, SeamsAndTimerScale) {
    ManualClock clock(1000, 50);
    clock.install();
    EXPECT_EQ(Clock::nowMs(), 1000);
    clock.advance(250);
    EXPECT_EQ(Clock::nowMs(), 1250);
    EXPECT_EQ(Clock::monotonicMs(), 300);

    Seam timerScale{&Clock::setTimerScaleForTesting, 0.001, 1.0};
    EXPECT_EQ(Clock::scaled(15000), 15);
    QElapsedTimer t;
    t.start();
    waitFor(Clock::sleep(60'000));
    EXPECT_LT(t.elapsed(), 2000);
    Clock::resetForTesting();
    EXPECT_GT(Clock::nowMs(), 1'600'000'000'000);
}

namespace {
QCoro::Task<> setAfterWait(int* out) {
    co_await Clock::sleep(5);
    *out = 42;
}

QCoro::Task<> touchOwnerAfterWait(QObject* owner, int* touched) {
    QPointer<QObject> guard(owner);
    co_await Clock::sleep(20);
    if (!guard) co_return;  // the owner went away while we waited
    guard->setObjectName("touched");
    ++*touched;
}
}  // namespace

TEST(Coroutines, StartedUnawaitedTaskRunsToCompletion) {
    int value = 0;
    { setAfterWait(&value); }  // the task object is dropped at once
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(spinUntil([&] { return value == 42; }));
}

TEST(Coroutines, TaskWhoseOwnerWasDeletedDoesNothingAfterTheWait) {
    int touched = 0;
    auto* owner = new QObject;
    touchOwnerAfterWait(owner, &touched);
    delete owner;
    int done = 0;
    setAfterWait(&done);
    // Give the first task's timer time to fire as well.
    QTimer::singleShot(60, [&] { done = 2; });
    EXPECT_TRUE(spinUntil([&] { return done == 2; }));
    EXPECT_EQ(touched, 0);
}
