#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QtGlobal>
#include <functional>

#include "toolkit/toolkit_export.h"

// One shared frame clock (about 60 Hz) for every animation of the app. It runs
// only while someone subscribes and stops while the app is in the background
// (every window minimised or hidden), so nothing paints for nobody.
class TOOLKIT_EXPORT FrameTicker {
public:
    static constexpr int kIntervalMs = 16;
    // `nowMs` is Clock::monotonicMs() at the frame.
    using Callback = std::function<void(qint64 nowMs)>;

    // The subscription ends with unsubscribe() or when `owner` is destroyed.
    static int subscribe(QObject* owner, Callback cb);
    static void unsubscribe(int id);

    static int subscriberCount();
    static bool isRunning();

    // Test seam: delivers one frame now, whether or not the timer runs.
    static void tickForTesting();
};

// A value running from 0 to 1 (or back) on the shared ticker. Under the
// "disable animations" preference every run jumps straight to its end.
class TOOLKIT_EXPORT Animation : public QObject {
    Q_OBJECT
public:
    explicit Animation(int durationMs, QObject* parent = nullptr,
                       QEasingCurve curve = QEasingCurve(QEasingCurve::OutCubic));
    ~Animation() override;

    void setDuration(int ms) { m_durationMs = ms; }
    int duration() const { return m_durationMs; }
    void setCurve(const QEasingCurve& curve) { m_curve = curve; }

    void forward() { animateTo(1.0); }
    void reverse() { animateTo(0.0); }
    // Runs from where it stands; the time is the duration scaled by the distance.
    void animateTo(double target);
    // Sets the value at once; stops a run without finishing it.
    void jumpTo(double progress);
    void stop();
    // Ends a run at its target now, as if its time were up.
    void finish();
    double target() const { return m_target; }

    double progress() const { return m_progress; }  // linear
    double value() const;                           // along the curve
    bool isRunning() const { return m_tickId != 0; }

Q_SIGNALS:
    void valueChanged(double value);
    // A run reached its target (not emitted by stop() or jumpTo()).
    void finished();

private:
    void onFrame(qint64 nowMs);
    void settle(double target);

    int m_durationMs;
    QEasingCurve m_curve;
    double m_progress = 0.0;
    double m_from = 0.0;
    double m_target = 0.0;
    qint64 m_startMs = 0;
    qint64 m_runMs = 0;
    int m_tickId = 0;
};
