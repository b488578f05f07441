#pragma once

#include <QPointer>
#include <QTest>
#include <QWidget>
#include <QWindow>

// Clicks delivered as the window system delivers them, with their own
// timestamps, so Qt tells a double click from two clicks by the time between
// them as it does for a real mouse: what QTest::mouseClick cannot show, since
// it spaces every click a double-click interval apart.
namespace MouseClicks {

inline int& clockMs() {
    static int ms = 1'000'000;
    return ms;
}

inline QPointer<QWindow>& lastWindow() {
    static QPointer<QWindow> window;
    return window;
}
inline QPointF& lastPoint() {
    static QPointF point;
    return point;
}

// Press and release at `local` in `window`, `afterMs` after the last event
// sent here.
inline void clickAt(QWindow* window, QPointF local, int afterMs) {
    const QPointF global = window->mapToGlobal(local.toPoint());
    int& ms = clockMs();
    ms += afterMs;
    qt_handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {}, ms);
    ms += 10;
    qt_handleMouseEvent(window, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {}, ms);
    lastWindow() = window;
    lastPoint() = local;
    QCoreApplication::processEvents();
}

// Press and release on the middle of `w`, `afterMs` after the last event
// sent here (the first of a pair should leave room: a new pair starts far on).
inline void click(QWidget* w, int afterMs) {
    QWindow* window = w->window()->windowHandle();
    clickAt(window, window->mapFromGlobal(w->mapToGlobal(w->rect().center())), afterMs);
}

// The pointer has not moved: the second click of a double click lands where
// the first did, whatever the page moved under it meanwhile.
inline void clickAgain(int afterMs) {
    if (QWindow* window = lastWindow()) clickAt(window, lastPoint(), afterMs);
}

// The first click of a new gesture, well apart from anything before.
inline void firstClick(QWidget* w) { click(w, 10'000); }

}  // namespace MouseClicks
