#pragma once

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "toolkit/toolkit_export.h"

// Ties coroutines to the object that runs them, a screen's model:
// `co_await life(task)` gives the task's value while the owner lives. Once
// the owner is gone the waiting coroutine is not resumed but destroyed with
// its locals, so nothing after the await runs against a deleted owner.
// Only for coroutines that nobody awaits (started and left to run): one that
// awaited a coroutine ending this way would wait for ever.
class TOOLKIT_EXPORT Lifeline {
public:
    Lifeline() : m_alive(std::make_shared<bool>(true)) {}
    ~Lifeline() { *m_alive = false; }
    Lifeline(const Lifeline&) = delete;
    Lifeline& operator=(const Lifeline&) = delete;

    template <class T>
    class Awaiter;

    template <class T>
    Awaiter<T> operator()(QCoro::Task<T>&& task) const {
        return Awaiter<T>(std::move(task), m_alive);
    }

private:
    std::shared_ptr<bool> m_alive;
};

// The awaiter lives in the waiting frame and holds only plain pointers:
// g++ 12 may destroy a co_await's temporaries twice. What it hands on
// belongs to the relay, which also holds the value while the waiting
// coroutine takes it.
template <class T>
class Lifeline::Awaiter {
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    struct Pending {
        QCoro::Task<T> task;
        std::shared_ptr<bool> alive;
    };

public:
    Awaiter(QCoro::Task<T>&& task, std::shared_ptr<bool> alive)
        : m_pending(new Pending{std::move(task), std::move(alive)}) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) {
        Pending* pending = std::exchange(m_pending, nullptr);
        relay(std::unique_ptr<Pending>(pending), waiting, &m_value);
    }
    T await_resume() {
        if constexpr (!std::is_void_v<T>) return std::move(*m_value);
    }

private:
    static QCoro::Task<> relay(std::unique_ptr<Pending> pending, std::coroutine_handle<> waiting, Value** slot) {
        std::optional<Value> value;
        if constexpr (std::is_void_v<T>) {
            co_await pending->task;
            value.emplace();
        } else {
            T got = co_await pending->task;
            value.emplace(std::move(got));
        }
        if (!*pending->alive) {
            waiting.destroy();
            co_return;
        }
        *slot = &*value;
        waiting.resume();
    }

    Pending* m_pending;
    Value* m_value = nullptr;
};
