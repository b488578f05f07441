#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "core/api_result.h"
#include "toolkit/clock.h"
#include "toolkit/completion.h"

template <class T>
using Pending = std::shared_ptr<Toolkit::Completion<T>>;

// What a fake source was asked, in order. Each call waits until the test
// answers it; finishAll() ends whatever is still open, so no coroutine is
// left waiting when the test ends. `Args` is what a call carries (a JSON
// map of its arguments by default).
template <class T = ApiResult, class Args = Json>
struct FakeCalls {
    struct Call {
        QString op;
        Args args;
        Pending<T> answer;
        qint64 atMonotonicMs = 0;  // when it was asked, on the test's clock
    };
    std::vector<Call> list;

    QCoro::Task<T> ask(const QString& op, Args args = Args{}) {
        auto answer = std::make_shared<Toolkit::Completion<T>>();
        list.push_back({op, std::move(args), answer, Clock::monotonicMs()});
        return Toolkit::awaitCompletion(answer);
    }

    int count(const QString& op) const {
        return int(std::count_if(list.begin(), list.end(), [&](const Call& c) { return c.op == op; }));
    }
    // Calls of `op` still waiting for their answer.
    int open(const QString& op) const {
        return int(std::count_if(list.begin(), list.end(),
                                 [&](const Call& c) { return c.op == op && !c.answer->isDone(); }));
    }
    bool anyOpen() const {
        return std::any_of(list.begin(), list.end(), [](const Call& c) { return !c.answer->isDone(); });
    }
    const Call* last(const QString& op) const {
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (it->op == op) return &*it;
        return nullptr;
    }

    // Answers the oldest open call of `op`.
    void answer(const QString& op, T value) {
        for (Call& c : list)
            if (c.op == op && !c.answer->isDone()) return c.answer->complete(std::move(value));
        ADD_FAILURE() << "no open " << op.toStdString();
    }
    // Answers the oldest open call, whatever it asked.
    void answerNext(T value) {
        for (Call& c : list)
            if (!c.answer->isDone()) return c.answer->complete(std::move(value));
        ADD_FAILURE() << "no open call";
    }
    void answerAt(size_t i, T value) {
        ASSERT_LT(i, list.size());
        list[i].answer->complete(std::move(value));
    }
    void finishAll(const T& value = T{}) {
        for (Call& c : list) c.answer->complete(value);
    }
};
