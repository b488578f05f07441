#include "modes/views/new_year_watchers.h"

#include "account/app_lock_screen.h"
#include "modes/new_year_event.h"
#include "modes/views/new_year_countdown.h"
#include "modes/views/new_year_lucky_gift.h"
#include "modes/views/new_year_santa.h"
#include "modes/views/new_year_santa_note.h"
#include "toolkit/app_lifecycle.h"
#include "toolkit/clock.h"
#include "toolkit/navigator.h"
#include "toolkit/one_shot_timer.h"

using namespace std::chrono;

namespace {

bool& shownSlot() {
    static bool shown = false;
    return shown;
}

}  // namespace

qint64 NewYearWatcher::tickAfterMs(milliseconds remaining) {
    return remaining >= milliseconds(0) && remaining < milliseconds(kNearMs) ? kNearTickMs : kFarTickMs;
}

qint64 NewYearWatcher::refreshEveryMs(milliseconds left) {
    return left >= milliseconds(0) && left < milliseconds(kRefreshNearWithinMs) ? kRefreshNearMs : kRefreshFarMs;
}

bool NewYearWatcher::opensAt(milliseconds left) {
    return left > milliseconds(-1000) && left <= milliseconds(30'000);
}

bool NewYearWatcher::countdownShown() { return shownSlot(); }

void NewYearWatcher::resetForTesting() { shownSlot() = false; }

NewYearWatcher::NewYearWatcher(QWidget* parent)
    : QWidget(parent), m_timer(new OneShotTimer(this)), m_refreshedAt(Clock::monotonicMs()) {
    setObjectName(QStringLiteral("ny_watcher"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(0, 0);
    NewYearEvent::refresh();
    // The first look comes at once, so a run that starts just after the
    // moment still celebrates it.
    m_timer->start(0, [this] { tick(); });
}

void NewYearWatcher::schedule() {
    m_timer->start(tickAfterMs(NewYearEvent::remaining()), [this] { tick(); });
}

Navigator* NewYearWatcher::navigator() const {
    if (Navigator* root = rootNavigatorKey().currentState()) return root;
    return Navigator::of(this);
}

bool NewYearWatcher::locked() const {
    Navigator* nav = navigator();
    if (!nav) return false;
    for (const RouteInfo& r : nav->routes())
        if (qobject_cast<AppLockScreen*>(r.widget)) return true;
    return false;
}

void NewYearWatcher::tick() {
    const milliseconds d = NewYearEvent::remaining();
    const qint64 now = Clock::monotonicMs();
    if (now - m_refreshedAt > refreshEveryMs(d)) {
        m_refreshedAt = now;
        NewYearEvent::refresh();
    }
    if (!countdownShown() && (m_dueWhileLocked || opensAt(d))) {
        if (locked()) {
            m_dueWhileLocked = true;
            awaitUnlock();
        } else {
            open();
        }
    }
    schedule();
}

void NewYearWatcher::awaitUnlock() {
    Navigator* nav = navigator();
    if (!nav || m_watching == nav) return;
    m_watching = nav;
    // Queued: the countdown goes on once the navigator has finished the pop.
    connect(
        nav, &Navigator::routesChanged, this,
        [this] {
            if (!countdownShown() && m_dueWhileLocked && !locked()) open();
        },
        Qt::QueuedConnection);
}

void NewYearWatcher::open() {
    Navigator* nav = navigator();
    if (!nav) return;
    shownSlot() = true;
    m_dueWhileLocked = false;
    if (m_watching) disconnect(m_watching, nullptr, this, nullptr);
    m_watching = nullptr;
    const milliseconds d = NewYearEvent::remaining();
    if (d > milliseconds(0) || opensAt(d)) {
        NewYearCountdownScreen::pushOn(nav);
        return;
    }
    // Unlocked after the moment: no countdown, only the gift if one waits.
    m_giftCheck = new NewYearGiftCheck(this);
    m_giftCheck->start([this](bool waiting) {
        Navigator* n = navigator();
        if (waiting && n && !locked())
            n->push(new LuckyGiftScreen, RouteOptions{QStringLiteral("ny_lucky_gift"), {}});
    });
}

NewYearSantaWatcher::NewYearSantaWatcher(std::function<void()> onGo, std::function<bool()> inFront,
                                         QWidget* parent)
    : QWidget(parent), m_timer(new OneShotTimer(this)), m_onGo(std::move(onGo)), m_inFront(std::move(inFront)) {
    setObjectName(QStringLiteral("ny_santa_watcher"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(0, 0);
    arm(kFirstCheckMs);
}

void NewYearSantaWatcher::arm(qint64 ms) {
    m_timer->start(ms, [this] { check(); });
}

bool NewYearSantaWatcher::dashboardInFront() const {
    if (AppLifecycle::state() != AppLifecycleState::Resumed) return false;
    if (Navigator* nav = Navigator::of(this); nav && !nav->isCurrent(this)) return false;
    return !m_inFront || m_inFront();
}

QCoro::Task<> NewYearSantaWatcher::check() {
    QPointer<NewYearSantaWatcher> self(this);
    if (dashboardInFront() && NewYearSanta::dueNow()) {
        const TextKey key = NewYearSanta::markShown();
        m_open = true;
        co_await showNewYearSanta(this, key, m_onGo);
        if (!self) co_return;
        m_open = false;
    }
    arm(kCheckEveryMs);
}
