#pragma once

#include <qcoro/qcorotask.h>

#include <QColor>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "toolkit/toolkit_export.h"

class BeneathPicture;
class Navigator;
class SnackBarHost;

// What a route answers: the value it was popped with, or nothing when it was
// popped without one or removed another way (replaced, removed below a new
// route, its widget deleted, the navigator gone).
using RouteResult = std::optional<QVariant>;

template <class T>
std::optional<T> routeValue(const RouteResult& r) {
    if (!r || !r->template canConvert<T>()) return std::nullopt;
    return r->template value<T>();
}

enum class RouteKind { Page, FullscreenDialog, Sheet, Dialog };

struct TOOLKIT_EXPORT RouteInfo {
    RouteKind kind;
    QWidget* widget;  // the widget that was pushed
    QString name;
    int index;  // 0 is the first route
};

struct TOOLKIT_EXPORT RouteOptions {
    QString name;
    // Asked on the back action besides the widget's own View::willPop().
    std::function<bool()> willPop;
    // Above zero: the page fades in (and out) in place over this many
    // milliseconds, at an even pace, instead of rising; the routes beneath
    // show through until it is in.
    int fadeMs = 0;
};

struct TOOLKIT_EXPORT SheetOptions {
    // May take the window's full height; otherwise at most 9/16 of it.
    bool scrollControlled = false;
    bool showDragHandle = false;
    // Dragging down far or fast enough closes the sheet (a back action).
    bool enableDrag = true;
    // A tap on the scrim closes the sheet (a back action).
    bool dismissible = true;
    // The content paints its own surface.
    bool transparent = false;
    // A sheet sized as a fraction of the window's height instead of by its
    // content: opens at `initial`; dragging moves it between `min` and `max`
    // and below `min` closes it. fixed(f) never changes size.
    struct Fraction {
        double initial, min, max;
        static Fraction fixed(double f) { return {f, f, f}; }
    };
    std::optional<Fraction> fraction;
    QColor scrim;  // invalid: the toolkit style's
    RouteOptions route;
};

struct TOOLKIT_EXPORT DialogOptions {
    // A tap on the scrim closes the dialog (a back action).
    bool barrierDismissible = true;
    QColor scrim;       // invalid: the toolkit style's
    qreal radius = -1;  // negative: the toolkit style's
    // The content paints its own surface.
    bool transparent = false;
    // Below 1: the panel grows about its centre from this scale to its own
    // as it fades in, overshooting a little, and shrinks back as it leaves.
    qreal enterScale = 1.0;
    RouteOptions route;
};

// A process-wide handle on a navigator that may not exist yet or any more.
class TOOLKIT_EXPORT NavigatorKey {
public:
    Navigator* currentState() const { return m_nav; }

private:
    friend class Navigator;
    QPointer<Navigator> m_nav;
};

// The app-wide root navigator: the app root gives it to its navigator;
// currentState() is null before that and after the navigator is gone.
TOOLKIT_EXPORT NavigatorKey& rootNavigatorKey();

// The one stack of routes inside a window: pages, full-screen dialogs, modal
// bottom sheets and dialogs, all child widgets drawn over the routes below
// (never a nested event loop). Each push returns a task that completes with
// the route's result once the route leaves the stack; nobody needs to await
// it. A route that leaves has its widget deleted with deleteLater(), so a
// QPointer to that widget turning null means the route is no longer shown.
//
// Back (Escape, the mouse back button) asks the top route: its RouteOptions
// willPop and its widget's View::willPop() may refuse; otherwise it pops,
// unless it is the only route. Pops by code never ask.
class TOOLKIT_EXPORT Navigator : public QWidget {
    Q_OBJECT
public:
    explicit Navigator(QWidget* parent = nullptr);
    ~Navigator() override;

    // The navigator holding `w`, or null.
    static Navigator* of(const QWidget* w);

    void setKey(NavigatorKey* key);

    // The navigator takes ownership of the widget in each push. A null widget,
    // or one already on this stack, is refused: its task completes with nothing.
    QCoro::Task<RouteResult> push(QWidget* page, RouteOptions options = {});
    QCoro::Task<RouteResult> pushFullscreenDialog(QWidget* page, RouteOptions options = {});
    // Replaces the top route; it completes with `resultForOld`.
    QCoro::Task<RouteResult> pushReplacement(QWidget* page, RouteOptions options = {},
                                             RouteResult resultForOld = std::nullopt);
    // Replaces the route of `oldWidget` in place, without a transition.
    QCoro::Task<RouteResult> replace(QWidget* oldWidget, QWidget* page, RouteOptions options = {});
    // Pushes, then removes the routes below it, from the top down, until
    // `keep` holds for one.
    QCoro::Task<RouteResult> pushAndRemoveUntil(QWidget* page, std::function<bool(const RouteInfo&)> keep,
                                                RouteOptions options = {});
    QCoro::Task<RouteResult> pushAndRemoveAll(QWidget* page, RouteOptions options = {});
    QCoro::Task<RouteResult> showSheet(QWidget* content, SheetOptions options = {});
    QCoro::Task<RouteResult> showDialog(QWidget* content, DialogOptions options = {});

    // Pops the top route; false when it is the only one.
    bool pop(RouteResult value = std::nullopt);
    // Pops only while `from` lies in the top route, so a second click on a
    // closing dialog's button cannot pop the page beneath.
    bool popIfCurrent(const QWidget* from, RouteResult value = std::nullopt);
    // Pops until `stop` holds for the top route or one route is left.
    void popUntil(const std::function<bool(const RouteInfo&)>& stop);
    void popUntilFirst();
    // The back action; true when a route was popped.
    bool handleBack();

    bool canPop() const { return depth() > 1; }
    int depth() const { return int(m_routes.size()); }
    QWidget* currentWidget() const;
    std::optional<RouteKind> currentKind() const;
    std::vector<RouteInfo> routes() const;
    // Whether `w` lies in the top route (not under a sheet or a later page).
    bool isCurrent(const QWidget* w) const;
    // The index of the route `w` lies in; nothing once that route is
    // leaving, or for a widget in none.
    std::optional<int> routeIndexOf(const QWidget* w) const;

    SnackBarHost* snackBars() const { return m_snackBars; }

Q_SIGNALS:
    void routesChanged();

protected:
    void resizeEvent(QResizeEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent*) override;

private:
    struct Route;
    friend class RouteFrame;
    friend class RoutePanel;

    static QCoro::Task<RouteResult> refused();

    Route* install(QWidget* content, RouteKind kind, RouteOptions options);
    QCoro::Task<RouteResult> pushRoute(QWidget* content, RouteKind kind, RouteOptions options,
                                       bool animate = true);
    bool acceptable(const QWidget* content) const;
    void complete(Route& r, RouteResult value);
    void startExit(std::unique_ptr<Route> r);
    void dispose(std::unique_ptr<Route> r);
    void discardLeaving(Route* r);
    void onContentDestroyed(QObject* content);
    QCoro::Task<RouteResult> present(Route* r, bool animate);
    void applyProgress(Route& r);
    void layoutRoute(Route& r);
    void restack();
    void keepBeneath();
    void paintBeneath(QPainter& p);
    void routeAskedBack(Route* r);
    void sheetDragged(Route* r, qreal dy, bool finished, qreal velocity);
    Route* routeOf(const QWidget* w) const;
    int indexOf(const Route* r) const;
    void focusTop();
    void onFocusChanged(QWidget* old, QWidget* now);

    std::vector<std::unique_ptr<Route>> m_routes;
    std::vector<std::unique_ptr<Route>> m_leaving;
    SnackBarHost* m_snackBars;
    // The still routes beneath an entrance or an exit, as one picture.
    QPointer<BeneathPicture> m_beneath;
    std::vector<QPointer<QWidget>> m_beneathFrames;
    NavigatorKey* m_key = nullptr;
    bool m_destroying = false;
};
