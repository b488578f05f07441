#include "toolkit/view.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <vector>

#include "toolkit/style.h"

namespace {

// Every live view in `root`'s tree, `root` included, parents before children.
void collectViews(QWidget* root, std::vector<QPointer<View>>& views) {
    if (auto* v = qobject_cast<View*>(root)) views.emplace_back(v);
    for (View* v : root->findChildren<View*>()) views.emplace_back(v);
}

void refreshAll(const std::vector<QPointer<View>>& views) {
    for (const auto& v : views)
        if (v) v->refresh();
}

// A part of a shown window that is hidden (the pages beneath the top one)
// is refreshed when it is shown again instead of on every change: with many
// pages open that is most of the cost, and nobody sees the difference.
class DeferredRefresh : public QObject {
public:
    static DeferredRefresh& instance() {
        static DeferredRefresh d;
        return d;
    }
    void defer(QWidget* hiddenRoot) {
        if (hiddenRoot->property(kKey).toBool()) return;
        hiddenRoot->setProperty(kKey, true);
        hiddenRoot->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Show) {
            auto* w = static_cast<QWidget*>(watched);
            w->removeEventFilter(this);
            w->setProperty(kKey, false);
            std::vector<QPointer<View>> views;
            collectViews(w, views);
            refreshAll(views);
        }
        return false;
    }

private:
    static constexpr const char* kKey = "_toolkit_refresh_deferred";
};

// The outermost hidden widget that keeps `v` from being seen in a shown
// window, or nullptr when the view shows or its window does not (a window
// never shown is refreshed at once, as tests and off-screen renders expect).
QWidget* hiddenRootOf(View* v) {
    if (v->isVisible() || !v->window()->isVisible()) return nullptr;
    QWidget* root = nullptr;
    for (QWidget* w = v; w && !w->isWindow(); w = w->parentWidget())
        if (w->isHidden()) root = w;
    return root;
}

}  // namespace

namespace Toolkit {

void redrawAll() {
    flushStylePass();
    // Collect first: a refresh may create or delete child views.
    std::vector<QPointer<View>> views;
    for (QWidget* top : QApplication::topLevelWidgets()) collectViews(top, views);
    for (const auto& v : views) {
        if (!v) continue;
        if (QWidget* hidden = hiddenRootOf(v)) {
            DeferredRefresh::instance().defer(hidden);
            continue;
        }
        v->refresh();
    }
}

}  // namespace Toolkit
