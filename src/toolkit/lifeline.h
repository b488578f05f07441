#pragma once

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

// Ties coroutines to the object that runs them, a screen's model:
// `co_await life(task)` gives the task's value while the owner lives. Once
// the owner is gone the waiting coroutine is not resumed but destroyed with
// its locals, so nothing after the await runs against a deleted owner.
// Only for coroutines that nobody awaits (started and left to run): one that
// awaited a coroutine ending this way would wait for ever.
class Lifeline {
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

template <class T>
class Lifeline::Awaiter {
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

public:
    Awaiter(QCoro::Task<T>&& task, std::shared_ptr<bool> alive)
        : m_task(std::move(task)), m_alive(std::move(alive)) {}

    bool await_ready() const noexcept { return false; }
    // Everything the relay needs moves into it, so the awaiter holds only
    // the value slot once suspended.
    void await_suspend(std::coroutine_handle<> waiting) {
        relay(std::move(m_task), std::move(m_alive), waiting, &m_value);
    }
    T await_resume() {
        if constexpr (!std::is_void_v<T>) return std::move(*m_value);
    }

private:
    static QCoro::Task<> relay(QCoro::Task<T> task, std::shared_ptr<bool> alive, std::coroutine_handle<> waiting,
                               std::optional<Value>* slot) {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            slot->emplace();
        } else {
            slot->emplace(co_await task);
        }
        if (*alive) waiting.resume();
        else waiting.destroy();
    }

    QCoro::Task<T> m_task;
    std::shared_ptr<bool> m_alive;
    std::optional<Value> m_value;
};
