#pragma once

#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <coroutine>
#include <memory>
#include <optional>
#include <vector>

namespace Toolkit {

// A one-shot result that coroutines wait on. Waiters resume on the event loop
// after complete(), never inside it, so the code that completes (a pop in the
// middle of a stack change) finishes before any awaiting screen runs.
template <class T>
class Completion {
public:
    bool isDone() const { return m_value.has_value(); }
    const T& value() const { return *m_value; }

    // The first completion wins; later ones are ignored.
    void complete(T value) {
        if (m_value) return;
        m_value = std::move(value);
        auto waiters = std::move(m_waiters);
        m_waiters.clear();
        for (auto h : waiters) {
            if (QCoreApplication* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(
                    app, [h] { h.resume(); }, Qt::QueuedConnection);
        }
    }

    struct Awaiter {
        Completion* c;
        bool await_ready() const noexcept { return c->isDone(); }
        void await_suspend(std::coroutine_handle<> h) { c->m_waiters.push_back(h); }
        T await_resume() { return c->value(); }
    };

private:
    std::optional<T> m_value;
    std::vector<std::coroutine_handle<>> m_waiters;
};

// The awaiter is a named local holding a plain pointer: g++ 12 destroys some
// temporaries inside a co_await expression twice.
template <class T>
QCoro::Task<T> awaitCompletion(std::shared_ptr<Completion<T>> c) {
    typename Completion<T>::Awaiter awaiter{c.get()};
    T value = co_await awaiter;
    co_return value;
}

}  // namespace Toolkit
