#pragma once

#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <coroutine>
#include <utility>
#include <vector>

#include "toolkit/toolkit_export.h"

// A model's loads under way, and whoever waits until none is left (a test,
// a pull to refresh). Loads overlap: the waiters resume when the last ends.
class TOOLKIT_EXPORT LoadCount {
public:
    LoadCount() = default;
    LoadCount(const LoadCount&) = delete;
    LoadCount& operator=(const LoadCount&) = delete;
    ~LoadCount() {
        // Never inside the destructor: whoever waits may be going too.
        for (std::coroutine_handle<> h : m_waiters)
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
    }

    void begin() { ++m_running; }
    void end() {
        if (--m_running > 0) return;
        for (std::coroutine_handle<> h : std::exchange(m_waiters, {})) h.resume();
    }
    bool running() const { return m_running > 0; }

    // Completes at once when nothing loads, else when the last load ends or
    // the count goes.
    QCoro::Task<> idle() {
        if (m_running == 0) co_return;
        Waiter waiter{&m_waiters};
        co_await waiter;
    }

private:
    struct Waiter {
        std::vector<std::coroutine_handle<>>* waiters;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) { waiters->push_back(h); }
        void await_resume() const noexcept {}
    };

    int m_running = 0;
    std::vector<std::coroutine_handle<>> m_waiters;
};
