#include "toolkit/app_lifecycle.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "toolkit/source_slot.h"

const char* toString(AppLifecycleState s) {
    switch (s) {
    case AppLifecycleState::Resumed:
        return "resumed";
    case AppLifecycleState::Inactive:
        return "inactive";
    case AppLifecycleState::Hidden:
        return "hidden";
    case AppLifecycleState::Paused:
        return "paused";
    }
    return "resumed";
}

namespace {

// Qt on X11 and Wayland reports only active and inactive, so hidden comes from
// the windows: once a window has been shown, the app is hidden while every
// such window is minimised or hidden.
class PlatformAppLifecycle : public AppLifecycleSource {
public:
    explicit PlatformAppLifecycle(QObject* parent) : AppLifecycleSource(parent) {
        if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            connect(gui, &QGuiApplication::applicationStateChanged, this, [this] { recompute(); });
            gui->installEventFilter(this);
        }
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            for (QWidget* w : QApplication::topLevelWidgets())
                if (isAppWindow(w)) track(w);
        m_state = compute();
    }

    AppLifecycleState state() const override { return m_state; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowStateChange:
            if (o->isWidgetType()) {
                auto* w = static_cast<QWidget*>(o);
                if (isAppWindow(w)) {
                    if (e->type() == QEvent::Show) track(w);
                    recompute();
                }
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    static bool isAppWindow(const QWidget* w) {
        if (!w->isWindow()) return false;
        const Qt::WindowType t = w->windowType();
        return t == Qt::Window || t == Qt::Dialog;
    }

    void track(QWidget* w) {
        if (!w || !w->isVisible()) return;
        for (const auto& p : m_windows)
            if (p == w) return;
        m_windows.emplace_back(w);
    }

    AppLifecycleState compute() {
        std::erase_if(m_windows, [](const QPointer<QWidget>& p) { return p.isNull(); });
        if (!m_windows.empty()) {
            bool anyShown = false;
            for (const auto& w : m_windows)
                if (w->isVisible() && !w->isMinimized()) anyShown = true;
            if (!anyShown) return AppLifecycleState::Hidden;
        }
        switch (QGuiApplication::applicationState()) {
        case Qt::ApplicationActive:
            return AppLifecycleState::Resumed;
        case Qt::ApplicationInactive:
            return AppLifecycleState::Inactive;
        case Qt::ApplicationSuspended:
            return AppLifecycleState::Paused;
        case Qt::ApplicationHidden:
            return AppLifecycleState::Hidden;
        }
        return AppLifecycleState::Resumed;
    }

    void recompute() {
        const AppLifecycleState s = compute();
        if (s == m_state) return;
        m_state = s;
        Q_EMIT changed();
    }

    std::vector<QPointer<QWidget>> m_windows;
    AppLifecycleState m_state = AppLifecycleState::Resumed;
};

using Slot = SourceSlot<AppLifecycleSource, PlatformAppLifecycle, AppLifecycleState, &AppLifecycleSource::state>;
Slot& slot() {
    static Slot s(AppLifecycleState::Resumed);
    return s;
}

}  // namespace

AppLifecycleState AppLifecycle::state() {
    AppLifecycleSource* src = slot().current();
    return src ? src->state() : AppLifecycleState::Resumed;
}

bool AppLifecycle::isInBackground() {
    const AppLifecycleState s = state();
    return s == AppLifecycleState::Hidden || s == AppLifecycleState::Paused;
}

ValueNotifier<AppLifecycleState>& AppLifecycle::notifier() { return slot().notifier(); }

void AppLifecycle::setSourceForTesting(AppLifecycleSource* source) { slot().attach(source); }
