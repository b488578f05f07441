#pragma once

#include <qcoro/qcorotask.h>

#include <QWidget>
#include <functional>

class OneShotTimer;

// Invisible: keeps the New Year event in step with the server while the
// season lasts, every 20 seconds.
class NewYearWatcher : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSyncEveryMs = 20000;
    explicit NewYearWatcher(QWidget* parent = nullptr);

private:
    void arm();
    OneShotTimer* m_timer;
};

// Invisible: 25 seconds after it starts and then every 600 seconds it shows
// Santa's note when it is due, the app is in front, its page is the current
// route and the visibility test agrees. The note's main button closes the
// note and then runs the action.
class NewYearSantaWatcher : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFirstCheckMs = 25000;
    static constexpr int kCheckEveryMs = 600000;
    // The note shows at most once a day: the day is kept as this setting.
    static constexpr const char* kShownDaySetting = "santa_note_day";

    NewYearSantaWatcher(std::function<void()> action, std::function<bool()> visible, QWidget* parent = nullptr);

    QCoro::Task<> check();

private:
    void arm(qint64 ms);

    OneShotTimer* m_timer;
    std::function<void()> m_action;
    std::function<bool()> m_visible;
    bool m_showing = false;
};
