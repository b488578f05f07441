#pragma once

#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <memory>
#include <optional>

// Runs the event loop until the task is done and returns its value.
using QCoro::waitFor;

// Spins the event loop until `done()` holds or `timeoutMs` real milliseconds
// pass; returns whether it held. For waits on things other than tasks.
inline bool spinUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Runs a task to its end in the background and keeps what it answered, so a
// test can look without waiting on it (and without hanging if it never ends).
template <class T>
std::shared_ptr<std::optional<T>> watch(QCoro::Task<T> task) {
    auto out = std::make_shared<std::optional<T>>();
    [](QCoro::Task<T> t, std::shared_ptr<std::optional<T>> o) -> QCoro::Task<> { *o = co_await std::move(t); }(
                                                                  std::move(task), out);
    return out;
}
