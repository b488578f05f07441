#pragma once

#include <QObject>

#include "toolkit/toolkit_export.h"
#include "toolkit/value_notifier.h"

// Where the app stands towards the user. On the desktop "hidden" means every
// window of the app is minimised or hidden; "inactive" that none has focus.
enum class AppLifecycleState { Resumed, Inactive, Hidden, Paused };

TOOLKIT_EXPORT const char* toString(AppLifecycleState s);

class TOOLKIT_EXPORT AppLifecycleSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual AppLifecycleState state() const = 0;
Q_SIGNALS:
    void changed();
};

// A source tests move by hand.
class TOOLKIT_EXPORT FakeAppLifecycle : public AppLifecycleSource {
    Q_OBJECT
public:
    explicit FakeAppLifecycle(AppLifecycleState s = AppLifecycleState::Resumed, QObject* parent = nullptr)
        : AppLifecycleSource(parent), m_state(s) {}
    AppLifecycleState state() const override { return m_state; }
    void set(AppLifecycleState s) {
        if (s == m_state) return;
        m_state = s;
        Q_EMIT changed();
    }

private:
    AppLifecycleState m_state;
};

class TOOLKIT_EXPORT AppLifecycle {
public:
    static AppLifecycleState state();
    // Hidden or paused: nothing of the app is on screen.
    static bool isInBackground();
    // Hears each change of state; listen with a context object.
    static ValueNotifier<AppLifecycleState>& notifier();

    // Test seam: the source is not owned; nullptr returns to the platform's,
    // which follows the windows' minimised and hidden states and Qt's
    // application state.
    static void setSourceForTesting(AppLifecycleSource* source);
};
