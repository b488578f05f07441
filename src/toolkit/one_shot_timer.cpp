#include "toolkit/one_shot_timer.h"

#include <algorithm>
#include <vector>

#include "toolkit/clock.h"

namespace {
struct Manual {
    bool on = false;
    std::vector<OneShotTimer*> live;
};
Manual& manual() {
    static Manual m;
    return m;
}
}  // namespace

OneShotTimer::OneShotTimer(QObject* parent) : QObject(parent) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { fire(); });
    manual().live.push_back(this);
}

OneShotTimer::~OneShotTimer() { std::erase(manual().live, this); }

void OneShotTimer::start(qint64 ms, std::function<void()> fn) {
    m_fn = std::move(fn);
    m_deadlineMs = Clock::monotonicMs() + std::max<qint64>(0, ms);
    m_pending = true;
    if (manual().on) m_timer.stop();
    else m_timer.start(Clock::scaled(ms));
}

void OneShotTimer::cancel() {
    m_pending = false;
    m_fn = nullptr;
    m_timer.stop();
}

void OneShotTimer::fire() {
    if (!m_pending) return;
    m_pending = false;
    auto fn = std::move(m_fn);
    m_fn = nullptr;
    if (fn) fn();
}

void OneShotTimer::setManualForTesting(bool on) {
    manual().on = on;
    if (on)
        for (OneShotTimer* t : manual().live) t->m_timer.stop();
}

int OneShotTimer::fireDueForTesting() {
    int fired = 0;
    for (int guard = 0; guard < 100000; ++guard) {
        const qint64 now = Clock::monotonicMs();
        OneShotTimer* next = nullptr;
        for (OneShotTimer* t : manual().live)
            if (t->m_pending && t->m_deadlineMs <= now && (!next || t->m_deadlineMs < next->m_deadlineMs))
                next = t;
        if (!next) break;
        next->fire();
        ++fired;
    }
    return fired;
}

int OneShotTimer::pendingCountForTesting() {
    return int(
        std::count_if(manual().live.begin(), manual().live.end(), [](OneShotTimer* t) { return t->m_pending; }));
}
