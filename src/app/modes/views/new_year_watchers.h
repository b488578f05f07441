#pragma once

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QWidget>
#include <chrono>
#include <functional>

class Navigator;
class NewYearGiftCheck;
class OneShotTimer;

// Invisible, while the season lasts: keeps the New Year event in step with
// the server (every 600 s, every 120 s in the last three minutes) and opens
// the countdown once a run, 30 s before the moment, or at once when the run
// starts within a second after it. Never over the app
// lock: while it shows, the countdown waits for the unlock; once the moment
// has passed by then, only the gift is looked for.
class NewYearWatcher : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kFarTickMs = 20'000;
    static constexpr qint64 kNearTickMs = 250;
    static constexpr qint64 kNearMs = 300'000;
    static constexpr qint64 kRefreshFarMs = 600'000;
    static constexpr qint64 kRefreshNearMs = 120'000;
    static constexpr qint64 kRefreshNearWithinMs = 180'000;

    // When the next look comes, with `remaining` to the moment.
    static qint64 tickAfterMs(std::chrono::milliseconds remaining);
    // How long a refresh holds, `left` before the moment.
    static qint64 refreshEveryMs(std::chrono::milliseconds left);
    // Whether the countdown opens with `left` before the moment.
    static bool opensAt(std::chrono::milliseconds left);

    // Once true, no watcher opens the countdown again this run.
    static bool countdownShown();
    // Test seam: as in a new process.
    static void resetForTesting();

    explicit NewYearWatcher(QWidget* parent = nullptr);

private:
    void schedule();
    void tick();
    void open();
    void awaitUnlock();
    Navigator* navigator() const;
    bool locked() const;

    OneShotTimer* m_timer;
    NewYearGiftCheck* m_giftCheck = nullptr;
    qint64 m_refreshedAt;
    bool m_dueWhileLocked = false;
    QPointer<Navigator> m_watching;
};

// Invisible, while the New Year mode is on: 25 s after it starts and then
// every 600 s it shows Santa's note when the note is due and the dashboard
// is what the user sees: the app in front, the watcher's page the current
// route and `inFront` agreeing. Nothing is recorded when it is not.
class NewYearSantaWatcher : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kFirstCheckMs = 25'000;
    static constexpr qint64 kCheckEveryMs = 600'000;

    NewYearSantaWatcher(std::function<void()> onGo, std::function<bool()> inFront, QWidget* parent = nullptr);

    bool dashboardInFront() const;
    // A note is open and the next check waits for it to close.
    bool noteOpen() const { return m_open; }

private:
    QCoro::Task<> check();
    void arm(qint64 ms);

    OneShotTimer* m_timer;
    std::function<void()> m_onGo;
    std::function<bool()> m_inFront;
    bool m_open = false;
};
