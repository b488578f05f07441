#include "toolkit/clock.h"

#include <qcoro/qcorotimer.h>

#include <QElapsedTimer>
#include <QTimer>
#include <cmath>

namespace {
struct ClockState {
    std::function<qint64()> wall;
    std::function<qint64()> mono;
    double scale = 1.0;
    double limitScale = -1.0;
};
int scaledBy(qint64 ms, double scale) {
    if (ms <= 0) return 0;
    const double v = std::ceil(double(ms) * scale);
    return v > double(INT_MAX) ? INT_MAX : int(v);
}
ClockState& state() {
    static ClockState s;
    return s;
}
qint64 realMonotonic() {
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t.elapsed();
}
}  // namespace

qint64 Clock::nowMs() { return state().wall ? state().wall() : QDateTime::currentMSecsSinceEpoch(); }

QDateTime Clock::now() { return QDateTime::fromMSecsSinceEpoch(nowMs()); }

qint64 Clock::monotonicMs() { return state().mono ? state().mono() : realMonotonic(); }

double Clock::timerScale() { return state().scale; }

int Clock::scaled(qint64 ms) { return scaledBy(ms, state().scale); }

int Clock::scaledLimit(qint64 ms) {
    return scaledBy(ms, state().limitScale < 0 ? state().scale : state().limitScale);
}

QCoro::Task<> Clock::sleep(qint64 ms) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(scaled(ms));
    co_await timer;
}

void Clock::setWallForTesting(std::function<qint64()> source) { state().wall = std::move(source); }
void Clock::setMonotonicForTesting(std::function<qint64()> source) { state().mono = std::move(source); }
void Clock::setTimerScaleForTesting(double scale) { state().scale = scale; }
void Clock::setLimitScaleForTesting(double scale) { state().limitScale = scale; }
void Clock::resetForTesting() { state() = ClockState{}; }

ManualClock::ManualClock(qint64 wallMs, qint64 monoMs) : m_wall(wallMs), m_mono(monoMs) {}

void ManualClock::install() {
    Clock::setWallForTesting([this] { return m_wall; });
    Clock::setMonotonicForTesting([this] { return m_mono; });
}
