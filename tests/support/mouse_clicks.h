#pragma once

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <limits>
#include <string>

// The mouse as a pointer is: every press, move and release goes to the
// top-level window at a point of it, and Qt's own hit testing decides which
// widget gets it, so a layer, a sheet or a hit area out of place between the
// pointer and a control is met as a user meets it. A press meant for a
// widget that reaches another fails the test, naming both.
//
// Events carry timestamps of their own, so Qt tells a double click from two
// clicks by the time between them as it does for a real mouse. A click starts
// a second after the last event unless told otherwise.
namespace MouseClicks {

inline constexpr int kApart = 1000;
// A point that stands for the middle of the widget.
inline constexpr QPoint kMiddle{std::numeric_limits<int>::min(), std::numeric_limits<int>::min()};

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
inline Qt::MouseButtons& held() {
    static Qt::MouseButtons buttons;
    return buttons;
}

// Who a widget is, for a failure message.
inline std::string describe(const QWidget* w) {
    if (!w) return "nothing";
    std::string text = w->metaObject()->className();
    if (!w->objectName().isEmpty()) text += " \"" + w->objectName().toStdString() + "\"";
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (!p->objectName().isEmpty()) return text + " in \"" + p->objectName().toStdString() + "\"";
    return text;
}

// The first widget a press reaches, whatever it then does with it.
class PressWitness : public QObject {
public:
    PressWitness() { qApp->installEventFilter(this); }
    ~PressWitness() override { qApp->removeEventFilter(this); }
    QWidget* hit() const { return m_hit; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        const auto type = e->type();
        if (!m_seen && o->isWidgetType() &&
            (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)) {
            m_seen = true;
            m_hit = static_cast<QWidget*>(o);
        }
        return false;
    }

private:
    bool m_seen = false;
    QPointer<QWidget> m_hit;
};

inline void send(QWindow* window, QPointF local, QEvent::Type type, Qt::MouseButton button,
                 Qt::KeyboardModifiers mods, int afterMs) {
    const QPointF global = window->mapToGlobal(local.toPoint());
    int& ms = clockMs();
    ms += afterMs;
    if (type == QEvent::MouseButtonPress) held() |= button;
    if (type == QEvent::MouseButtonRelease) held() &= ~Qt::MouseButtons(button);
    qt_handleMouseEvent(window, local, global, held(), button, type, mods, ms);
    lastWindow() = window;
    lastPoint() = local;
}

// Press, move and release at `local` in `window`, `afterMs` after the last
// event sent here.
inline void pressAt(QWindow* window, QPointF local, int afterMs = kApart, Qt::MouseButton b = Qt::LeftButton,
                    Qt::KeyboardModifiers mods = {}) {
    send(window, local, QEvent::MouseButtonPress, b, mods, afterMs);
    QCoreApplication::processEvents();
}
inline void moveAt(QWindow* window, QPointF local, int afterMs = 16) {
    send(window, local, QEvent::MouseMove, Qt::NoButton, {}, afterMs);
    QCoreApplication::processEvents();
}
inline void releaseAt(QWindow* window, QPointF local, int afterMs = 10, Qt::MouseButton b = Qt::LeftButton,
                      Qt::KeyboardModifiers mods = {}) {
    send(window, local, QEvent::MouseButtonRelease, b, mods, afterMs);
    QCoreApplication::processEvents();
}

// A press and its release at `local` in `window`, `afterMs` after the last
// event sent here.
inline void clickAt(QWindow* window, QPointF local, int afterMs = kApart, Qt::MouseButton b = Qt::LeftButton,
                    Qt::KeyboardModifiers mods = {}) {
    send(window, local, QEvent::MouseButtonPress, b, mods, afterMs);
    send(window, local, QEvent::MouseButtonRelease, b, mods, 10);
    QCoreApplication::processEvents();
}

// As a user scrolls a control into sight before clicking it: each scroll
// area holding `w` moves only if the point is out of its sight.
inline void bringIntoView(QWidget* w, QPoint at) {
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(p);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(w)) continue;
        QWidget* viewport = area->viewport();
        const QPoint inViewport = w->mapTo(viewport, at);
        if (viewport->rect().contains(inViewport)) continue;
        const QPoint inContent = w->mapTo(area->widget(), at);
        area->ensureVisible(inContent.x(), inContent.y(), 8, 8);
    }
}

// The window holding `w` and where `at` of `w` lies on it; a widget not in
// a shown window, or a point outside it, fails the test.
inline QWindow* windowPoint(QWidget* w, QPoint& at, QPointF& local) {
    if (!w) {
        ADD_FAILURE() << "no widget to click";
        return nullptr;
    }
    // A hand is slower than a frame: what a pending layout will move is
    // where the user sees it by the time the pointer gets there.
    // Each pass lays out one level more of the widgets that asked.
    for (int i = 0; i < 6; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (at == kMiddle) at = w->rect().center();
    if (!w->isVisible()) {
        ADD_FAILURE() << describe(w) << " is not shown: nobody can click it";
        return nullptr;
    }
    bringIntoView(w, at);
    QWidget* top = w->window();
    QWindow* window = top->windowHandle();
    if (!window || !window->isVisible()) {
        ADD_FAILURE() << describe(w) << " is not in a shown window";
        return nullptr;
    }
    local = window->mapFromGlobal(w->mapToGlobal(at));
    if (!QRectF(QPointF(), window->size()).contains(local))
        ADD_FAILURE() << describe(w) << " lies outside its window at (" << local.x() << ", " << local.y() << ")";
    return window;
}

inline void expectLanded(QWidget* meant, QWidget* hit, QPointF local) {
    if (hit && (hit == meant || meant->isAncestorOf(hit))) return;
    const QRect r(meant->mapTo(meant->window(), QPoint()), meant->size());
    ADD_FAILURE() << "the press meant for " << describe(meant) << " (" << r.x() << ", " << r.y() << ", "
                  << r.width() << " x " << r.height() << " in its window) landed at (" << local.x() << ", "
                  << local.y() << ") on " << describe(hit);
}

// Press and release on `at` of `w` (its middle unless given), `afterMs`
// after the last event sent here.
inline void click(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers mods = {},
                  int afterMs = kApart) {
    QPointF local;
    QPointer<QWidget> meant = w;
    QWindow* window = windowPoint(w, at, local);
    if (!window) return;
    PressWitness witness;
    send(window, local, QEvent::MouseButtonPress, b, mods, afterMs);
    if (meant) expectLanded(meant, witness.hit(), local);
    send(window, local, QEvent::MouseButtonRelease, b, mods, 10);
    QCoreApplication::processEvents();
}
inline void click(QWidget* w, int afterMs) { click(w, kMiddle, Qt::LeftButton, {}, afterMs); }
inline void click(QWidget* w) { click(w, kMiddle); }
inline void click(QWidget* w, Qt::MouseButton b) { click(w, kMiddle, b); }

// A click on the middle of `w` that whatever lies there takes: a label
// inside a row that is pressed as a whole, a picture on a card.
inline void clickOver(QWidget* w) {
    QPoint at = kMiddle;
    QPointF local;
    if (QWindow* window = windowPoint(w, at, local)) clickAt(window, local);
}

// Two clicks as fast as a hand gives them: Qt makes the second a double click.
// One turn of the wheel (120 units a notch; up is positive) at a point of
// `w`'s window, as a mouse turns it: the widget under the point gets it
// first, and each that leaves it goes on to its parent, as Qt passes on a
// wheel from the system (one sent by a test would stop at the first).
inline void wheel(QWidget* w, int units, QPoint at = kMiddle, int afterMs = 100) {
    QPointF local;
    QWindow* window = windowPoint(w, at, local);
    if (!window) return;
    clockMs() += afterMs;
    QWidget* top = w->window();
    QWidget* target = top->childAt(top->mapFromGlobal(window->mapToGlobal(local.toPoint())));
    for (QWidget* r = target ? target : top; r; r = r->isWindow() ? nullptr : r->parentWidget()) {
        const QPointF inside = r->mapFromGlobal(window->mapToGlobal(local));
        QWheelEvent e(inside, window->mapToGlobal(local), QPoint(), QPoint(0, units), held(), Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        e.setTimestamp(ulong(clockMs()));
        QCoreApplication::sendEvent(r, &e);
        if (e.isAccepted()) break;
    }
}

inline void doubleClick(QWidget* w, QPoint at = kMiddle) {
    click(w, at);
    clickAt(lastWindow(), lastPoint(), 40);
}

// The button goes down on `at` of `w` and stays down; moves and the release
// may then leave the widget, as a drag does.
inline void press(QWidget* w, QPoint at = kMiddle, Qt::MouseButton b = Qt::LeftButton, int afterMs = kApart) {
    QPointF local;
    QPointer<QWidget> meant = w;
    QWindow* window = windowPoint(w, at, local);
    if (!window) return;
    PressWitness witness;
    send(window, local, QEvent::MouseButtonPress, b, {}, afterMs);
    if (meant) expectLanded(meant, witness.hit(), local);
    QCoreApplication::processEvents();
}
// `at` is in `w`'s coordinates and may lie outside it.
inline void move(QWidget* w, QPoint at, int afterMs = 16) {
    QWindow* window = w->window()->windowHandle();
    if (!window) return ADD_FAILURE() << describe(w) << " is not in a shown window";
    moveAt(window, window->mapFromGlobal(w->mapToGlobal(at)), afterMs);
}
inline void release(QWidget* w, QPoint at = kMiddle, Qt::MouseButton b = Qt::LeftButton, int afterMs = 10) {
    if (at == kMiddle) at = w->rect().center();
    QWindow* window = w->window()->windowHandle();
    if (!window) return ADD_FAILURE() << describe(w) << " is not in a shown window";
    releaseAt(window, window->mapFromGlobal(w->mapToGlobal(at)), afterMs, b);
}

// The pointer has not moved: the second click of a double click lands where
// the first did, whatever the page moved under it meanwhile.
inline void clickAgain(int afterMs) {
    if (QWindow* window = lastWindow()) clickAt(window, lastPoint(), afterMs);
}

// The first click of a new gesture, well apart from anything before.
inline void firstClick(QWidget* w) { click(w, 10'000); }

}  // namespace MouseClicks
