/*
 * Keeps the current style and the requested style pass in function-local statics, made on first
 * use. requestStylePass() queues a zero timer that ends in flushStylePass(), and `pending` makes
 * later requests, or a timer that finds the pass already run, do nothing.
 */
#include "toolkit/style.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace Toolkit {
namespace {
Style& store() {
    static Style s;
    return s;
}

struct PassState {
    std::function<void()> pass;
    bool pending = false;
};
PassState& passState() {
    static PassState s;
    return s;
}
}  // namespace

const Style& style() { return store(); }

void setStyle(const Style& s) {
    if (store() == s) return;
    store() = s;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    for (QWidget* w : QApplication::allWidgets()) w->update();
}

void setStylePass(std::function<void()> pass) {
    passState().pass = std::move(pass);
    passState().pending = false;
}

void requestStylePass() {
    PassState& s = passState();
    if (s.pending || !s.pass) return;
    s.pending = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] { flushStylePass(); });
}

void flushStylePass() {
    PassState& s = passState();
    if (!s.pending) return;
    // Cleared before the pass runs, so a request made from inside it queues another turn.
    s.pending = false;
    if (s.pass) s.pass();
}

}  // namespace Toolkit
