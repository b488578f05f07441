#pragma once

#include <QObject>
#include <QTimer>
#include <QtGlobal>
#include <functional>

#include "toolkit/toolkit_export.h"

// A cancellable one-shot timer on the clock seam: armed with Clock::scaled,
// so tests shrink it with the timer scale, or, in manual mode, fired only by
// fireDueForTesting() once Clock::monotonicMs() has passed its deadline, so a
// test can run minutes of timers against a ManualClock in no real time.
// Destroying it (or its parent) cancels it.
class TOOLKIT_EXPORT OneShotTimer : public QObject {
    Q_OBJECT
public:
    explicit OneShotTimer(QObject* parent = nullptr);
    ~OneShotTimer() override;

    // Replaces any pending run.
    void start(qint64 ms, std::function<void()> fn);
    void cancel();
    bool isPending() const { return m_pending; }
    // Monotonic milliseconds at which it fires (meaningful while pending).
    qint64 deadlineMs() const { return m_deadlineMs; }

    // Test seams. In manual mode no real timer is armed.
    static void setManualForTesting(bool manual);
    // Fires, earliest first, every manual timer whose deadline has come,
    // including ones those runs start; answers how many fired.
    static int fireDueForTesting();
    static int pendingCountForTesting();

private:
    void fire();

    QTimer m_timer;
    std::function<void()> m_fn;
    qint64 m_deadlineMs = 0;
    bool m_pending = false;
};
