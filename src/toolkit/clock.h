#pragma once

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QtGlobal>
#include <chrono>
#include <functional>

#include "toolkit/toolkit_export.h"

// The one seam through which the app reads time. Tests replace the wall and
// monotonic sources and shrink every timer with the timer scale, so no test
// waits for real seconds.
class TOOLKIT_EXPORT Clock {
public:
    // Milliseconds since the Unix epoch.
    static qint64 nowMs();
    static QDateTime now();  // local time, from nowMs()
    // Milliseconds from an arbitrary start; never goes back.
    static qint64 monotonicMs();

    // A timer interval of `ms` as it should actually be armed (scaled).
    static int scaled(qint64 ms);
    static double timerScale();
    // A limit on how long another party may take to answer (a request, a
    // lookup). Follows the timer scale unless a test sets its own, so app
    // tests can run their timers fast without real answers missing limits
    // that shrank to a few milliseconds on a loaded machine.
    static int scaledLimit(qint64 ms);

    // Waits `ms` (scaled) on the event loop.
    static QCoro::Task<> sleep(qint64 ms);

    // Test seams.
    static void setWallForTesting(std::function<qint64()> source);
    static void setMonotonicForTesting(std::function<qint64()> source);
    static void setTimerScaleForTesting(double scale);
    static void setLimitScaleForTesting(double scale);  // below zero: follow the timer scale
    static void resetForTesting();
};

// A clock that tests move by hand; install() points both seams at it.
class TOOLKIT_EXPORT ManualClock {
public:
    explicit ManualClock(qint64 wallMs = 1'700'000'000'000, qint64 monoMs = 1'000'000);
    void install();
    void advance(qint64 ms) {
        m_wall += ms;
        m_mono += ms;
    }
    void setWall(qint64 ms) { m_wall = ms; }
    qint64 wall() const { return m_wall; }
    qint64 mono() const { return m_mono; }

private:
    qint64 m_wall;
    qint64 m_mono;
};
