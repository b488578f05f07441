#pragma once

#include <QObject>

#include "toolkit/value_notifier.h"

// A clock in seconds on the shared frame ticker. It runs while the platform
// allows animations and stands at its last value while they are disabled.
// A stepped clock (the gaming views) moves only once the elapsed time has
// gone 1/30 s past it; a free clock moves on every frame and reads the time
// since the ticker last started plus its start value.
class ArtClock : public QObject {
    Q_OBJECT
public:
    enum class Mode { stepped, everyFrame };
    ArtClock(Mode mode, double start, QObject* parent);
    ~ArtClock() override;

    ValueNotifier<double>& value() { return m_value; }
    bool isTicking() const { return m_tickId != 0; }
    // Starts or stops the ticker to follow the disable-animations preference.
    void follow();

private:
    void onFrame(qint64 nowMs);

    Mode m_mode;
    double m_start;
    ValueNotifier<double> m_value;
    int m_tickId = 0;
    qint64 m_startedMs = 0;
};
