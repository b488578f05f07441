#pragma once

#include <QWidget>

#include "toolkit/toolkit_export.h"

// The base of every view. A view re-reads its texts, colours and amounts in
// refresh() and keeps its own state (typed text, step, loaded data) across it;
// a language or palette change refreshes views, it never rebuilds them.
class TOOLKIT_EXPORT View : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void refresh() { update(); }

    // Asked on the back action (Escape, the mouse back button, a tap on a
    // sheet's scrim, a drag down) while this view is a route's widget. False
    // keeps the route; the view may act instead (select another tab). Pops by
    // code are not asked.
    virtual bool willPop() { return true; }
};

namespace Toolkit {
// Calls refresh() on every live view of every window, parents before children;
// a view hidden inside a shown window is refreshed when it is shown again.
TOOLKIT_EXPORT void redrawAll();
}  // namespace Toolkit
