#include "toolkit/view.h"

#include <QApplication>
#include <QPointer>
#include <vector>

#include "toolkit/style.h"

namespace Toolkit {

void redrawAll() {
    flushStylePass();
    // Collect first: a refresh may create or delete child views.
    std::vector<QPointer<View>> views;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* v = qobject_cast<View*>(top)) views.emplace_back(v);
        for (View* v : top->findChildren<View*>()) views.emplace_back(v);
    }
    for (const auto& v : views)
        if (v) v->refresh();
}

}  // namespace Toolkit
