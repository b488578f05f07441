#include "toolkit/frame_ticker.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <vector>

#include "toolkit/animation_preference.h"
#include "toolkit/app_lifecycle.h"
#include "toolkit/clock.h"

namespace {

class TickerCore : public QObject {
public:
    struct Entry {
        int id;
        FrameTicker::Callback cb;
        QPointer<QObject> owner;
        bool hasOwner;
    };

    static QPointer<TickerCore>& slot() {
        static QPointer<TickerCore> s;
        return s;
    }
    static TickerCore& get() {
        if (!slot()) slot() = new TickerCore(QCoreApplication::instance());
        return *slot();
    }
    // Without creating one: destructors run while the application goes down.
    static TickerCore* peek() { return slot(); }

    explicit TickerCore(QObject* parent) : QObject(parent) {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(FrameTicker::kIntervalMs);
        connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        AppLifecycle::notifier().listen([this] { sync(); }, this);
    }

    int add(QObject* owner, FrameTicker::Callback cb) {
        const int id = ++m_lastId;
        m_entries.push_back({id, std::move(cb), owner, owner != nullptr});
        if (owner)
            connect(owner, &QObject::destroyed, this, [this] { QTimer::singleShot(0, this, [this] { sync(); }); });
        sync();
        return id;
    }

    void remove(int id) {
        for (auto& e : m_entries)
            if (e.id == id) e.cb = nullptr;
        compact();
        sync();
    }

    int live() const {
        return int(std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return alive(e); }));
    }

    bool running() const { return m_timer.isActive(); }

    void tick() {
        const qint64 now = Clock::monotonicMs();
        ++m_depth;
        const size_t n = m_entries.size();
        for (size_t i = 0; i < n && i < m_entries.size(); ++i) {
            if (!alive(m_entries[i])) continue;
            auto cb = m_entries[i].cb;  // the callback may unsubscribe itself
            cb(now);
        }
        --m_depth;
        compact();
        sync();
    }

private:
    static bool alive(const Entry& e) { return e.cb && (!e.hasOwner || e.owner); }

    void compact() {
        if (m_depth == 0) std::erase_if(m_entries, [](const Entry& e) { return !alive(e); });
    }

    void sync() {
        const bool want = live() > 0 && !AppLifecycle::isInBackground();
        if (want && !m_timer.isActive()) m_timer.start();
        else if (!want && m_timer.isActive()) m_timer.stop();
    }

    QTimer m_timer;
    std::vector<Entry> m_entries;
    int m_lastId = 0;
    int m_depth = 0;
};

}  // namespace

int FrameTicker::subscribe(QObject* owner, Callback cb) { return TickerCore::get().add(owner, std::move(cb)); }
void FrameTicker::unsubscribe(int id) {
    if (id == 0) return;
    if (TickerCore* core = TickerCore::peek()) core->remove(id);
}
int FrameTicker::subscriberCount() { return TickerCore::get().live(); }
bool FrameTicker::isRunning() { return TickerCore::get().running(); }
void FrameTicker::tickForTesting() { TickerCore::get().tick(); }

Animation::Animation(int durationMs, QObject* parent, QEasingCurve curve)
    : QObject(parent), m_durationMs(durationMs), m_curve(std::move(curve)) {}

Animation::~Animation() { FrameTicker::unsubscribe(m_tickId); }

double Animation::value() const { return m_curve.valueForProgress(m_progress); }

void Animation::animateTo(double target) {
    target = std::clamp(target, 0.0, 1.0);
    const double distance = std::abs(target - m_progress);
    if (AnimationPreference::disableAnimations() || m_durationMs <= 0 || distance == 0.0) {
        settle(target);
        return;
    }
    m_from = m_progress;
    m_target = target;
    m_startMs = Clock::monotonicMs();
    m_runMs = std::max<qint64>(1, qint64(std::llround(distance * m_durationMs)));
    if (!m_tickId) m_tickId = FrameTicker::subscribe(this, [this](qint64 now) { onFrame(now); });
}

void Animation::jumpTo(double progress) {
    stop();
    progress = std::clamp(progress, 0.0, 1.0);
    if (progress == m_progress) return;
    m_progress = progress;
    Q_EMIT valueChanged(value());
}

void Animation::stop() {
    FrameTicker::unsubscribe(m_tickId);
    m_tickId = 0;
}

void Animation::finish() {
    if (m_tickId) settle(m_target);
}

void Animation::onFrame(qint64 nowMs) {
    const double t = std::clamp(double(nowMs - m_startMs) / double(m_runMs), 0.0, 1.0);
    if (t >= 1.0) {
        settle(m_target);
        return;
    }
    m_progress = m_from + (m_target - m_from) * t;
    Q_EMIT valueChanged(value());
}

void Animation::settle(double target) {
    stop();
    const bool moved = target != m_progress;
    m_progress = target;
    if (moved) Q_EMIT valueChanged(value());
    Q_EMIT finished();
}
