#include "toolkit/navigator.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "toolkit/clock.h"
#include "toolkit/completion.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/grow_fade_effect.h"
#include "toolkit/kept_fade_effect.h"
#include "toolkit/snack_bar.h"
#include "toolkit/style.h"
#include "toolkit/view.h"

namespace {
constexpr int kPageMs = 220;
constexpr int kSheetMs = 250;
constexpr int kDialogMs = 150;
constexpr int kSheetMaxWidth = 640;
constexpr int kHandleArea = 22;
constexpr int kDialogMinWidth = 280;
constexpr int kDialogMaxWidth = 560;
constexpr int kDialogInsetX = 40;
constexpr int kDialogInsetY = 24;
// A flick faster than this (pixels per second) closes a sheet however short.
constexpr qreal kFlingVelocity = 700;
// A page enters from this share of the height below its place.
constexpr qreal kPageRise = 0.04;

bool isModalKind(RouteKind k) { return k == RouteKind::Sheet || k == RouteKind::Dialog; }

void setOpacity(QWidget* w, qreal opacity) {
    if (!w) return;
    if (opacity >= 1.0) {
        if (w->graphicsEffect()) w->setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect());
    if (!effect) {
        // Kept: the page is not rendered afresh at every step of its fade.
        effect = new KeptFadeEffect(w);
        w->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

// A dialog panel faded and, while it grows or shrinks, scaled.
void setPanelLook(QWidget* w, qreal opacity, qreal scale) {
    if (!w) return;
    if (scale == 1) {
        if (qobject_cast<GrowFadeEffect*>(w->graphicsEffect())) w->setGraphicsEffect(nullptr);
        setOpacity(w, opacity);
        return;
    }
    auto* look = qobject_cast<GrowFadeEffect*>(w->graphicsEffect());
    if (!look) {
        look = new GrowFadeEffect(w);
        w->setGraphicsEffect(look);
    }
    look->set(opacity, scale);
}

// The standard ease-in cubic, for a dialog shrinking away.
QEasingCurve easeIn() {
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(0.42, 0), QPointF(1, 1), QPointF(1, 1));
    return c;
}

// The pushed widget shows once its new parent does, unless its owner hid it.
void showContent(QWidget* w) {
    if (!(w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden))) w->show();
}
}  // namespace

class RouteFrame;
class RoutePanel;

struct Navigator::Route {
    RouteKind kind = RouteKind::Page;
    RouteOptions options;
    SheetOptions sheet;
    DialogOptions dialog;
    QPointer<RouteFrame> frame;
    QPointer<RoutePanel> panel;
    QWidget* contentRaw = nullptr;  // compared against destroyed(), where QPointers are already null
    QPointer<QWidget> content;
    std::shared_ptr<Toolkit::Completion<RouteResult>> completion =
        std::make_shared<Toolkit::Completion<RouteResult>>();
    Animation* anim = nullptr;
    QPointer<QWidget> lastFocus;
    double fraction = 0;
    double dragStartFraction = 0;
    qreal dragOffset = 0;
    bool leaving = false;
    // The page paints every pixel itself (WA_OpaquePaintEvent).
    bool opaqueContent = false;
    // Routes this one replaced: they stay beneath it until it has entered.
    std::vector<std::unique_ptr<Route>> disposeAfterEnter;
};

// A page's scroll area, its size hint the page's own. Qt's bounds it by lines
// of the font, so laying out a route measured a text even for a page with
// none (the start's first frame). The navigator places a route's frame
// itself; that bound never sized anything.
class RouteScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override {
        const int f = 2 * frameWidth();
        const QSize page = widget() ? widget()->sizeHint().expandedTo(QSize(0, 0)) : QSize(0, 0);
        return page + QSize(f, f);
    }
};

// The full-window layer of one route: an opaque page, or the scrim of a sheet
// or dialog that takes every click outside its panel.
class RouteFrame : public QWidget {
public:
    RouteFrame(Navigator* nav, Navigator::Route* route) : QWidget(nav), m_nav(nav), m_route(route) {
        setFocusPolicy(Qt::NoFocus);
        if (!isModalKind(route->kind)) {
            setAutoFillBackground(true);
            setBackgroundRole(QPalette::Window);
            auto* lay = new QVBoxLayout(this);
            lay->setContentsMargins(0, 0, 0, 0);
            lay->setSpacing(0);
            // A page taller than the window scrolls instead of overlapping itself.
            m_scroll = new RouteScroll(this);
            m_scroll->setObjectName(QStringLiteral("route_scroll"));
            m_scroll->setFrameShape(QFrame::NoFrame);
            m_scroll->setFocusPolicy(Qt::NoFocus);
            m_scroll->setWidgetResizable(true);
            m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            m_scroll->setBackgroundRole(QPalette::Window);
            m_scroll->viewport()->setAutoFillBackground(false);
            lay->addWidget(m_scroll);
        }
    }
    void setPage(QWidget* content) {
        // The scroll area would paint the page's background; the page decides.
        const bool fills = content->autoFillBackground();
        m_scroll->setWidget(content);
        content->setAutoFillBackground(fills);
    }
    void detach() { m_route = nullptr; }
    void setScrim(QColor c, qreal t) {
        m_scrim = c;
        m_scrim.setAlphaF(float(c.alphaF() * std::clamp(t, 0.0, 1.0)));
        update();
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        if (!m_route || !isModalKind(m_route->kind) || m_scrim.alpha() == 0) return;
        QPainter p(this);
        p.fillRect(e->rect(), m_scrim);
    }
    void mousePressEvent(QMouseEvent* e) override {
        e->accept();
        if (!m_route || !isModalKind(m_route->kind) || e->button() != Qt::LeftButton) return;
        const bool dismissible =
            m_route->kind == RouteKind::Sheet ? m_route->sheet.dismissible : m_route->dialog.barrierDismissible;
        if (dismissible) m_nav->routeAskedBack(m_route);
    }
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
    void wheelEvent(QWheelEvent* e) override {
        // The scrim is modal: the page below does not scroll under it.
        if (m_route && isModalKind(m_route->kind)) e->accept();
        else e->ignore();
    }

private:
    QScrollArea* m_scroll = nullptr;
    Navigator* m_nav;
    Navigator::Route* m_route;
    QColor m_scrim = Qt::transparent;
};

// Stands in for the still routes beneath a transition (an entering route, or
// routes leaving): their picture, taken at its first paint, so the steps do
// not paint them again. Qt paints nothing under an opaque widget, and clicks
// pass to the routes as before. A new size takes a new picture.
class BeneathPicture : public QWidget {
public:
    BeneathPicture(QWidget* parent, std::function<void(QPainter&)> paintBeneath)
        : QWidget(parent), m_paintBeneath(std::move(paintBeneath)) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
    // The picture is taken again at the next paint; its pixels are kept
    // for it, so a transition costs no new allocation.
    void drop() { m_taken = false; }

protected:
    void paintEvent(QPaintEvent*) override {
        const qreal dpr = devicePixelRatioF();
        const QSize want = (QSizeF(size()) * dpr).toSize();
        if (!m_taken || m_picture.size() != want) {
            if (m_picture.size() != want) {
                m_picture = QPixmap(want);
                m_picture.setDevicePixelRatio(dpr);
            }
            m_picture.fill(palette().color(QPalette::Window));
            QPainter p(&m_picture);
            m_paintBeneath(p);
            m_taken = true;
        }
        QPainter(this).drawPixmap(0, 0, m_picture);
    }

private:
    std::function<void(QPainter&)> m_paintBeneath;
    QPixmap m_picture;
    bool m_taken = false;
};

// The surface of a sheet or a dialog. A sheet's panel is also what the user
// drags down: presses its children leave unhandled reach it.
class RoutePanel : public QWidget {
public:
    RoutePanel(Navigator* nav, Navigator::Route* route, QWidget* parent)
        : QWidget(parent), m_nav(nav), m_route(route), m_sheet(route->kind == RouteKind::Sheet) {
        auto* lay = new QVBoxLayout(this);
        lay->setSpacing(0);
        const int top = m_sheet && route->sheet.showDragHandle ? kHandleArea : 0;
        lay->setContentsMargins(0, top, 0, 0);
    }
    void detach() { m_route = nullptr; }

    int naturalHeight(int width) const {
        QLayout* lay = layout();
        if (lay->hasHeightForWidth()) return lay->totalHeightForWidth(width);
        return lay->totalSizeHint().height();
    }
    int naturalWidth() const { return layout()->totalSizeHint().width(); }

protected:
    bool event(QEvent* e) override {
        // The content grew or shrank: fit the panel to it again.
        if (e->type() == QEvent::LayoutRequest && m_route) {
            const bool r = QWidget::event(e);
            m_nav->layoutRoute(*m_route);
            return r;
        }
        return QWidget::event(e);
    }

    void paintEvent(QPaintEvent*) override {
        if (!m_route) return;
        const Toolkit::Style& st = Toolkit::style();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        if (m_sheet) {
            if (!m_route->sheet.transparent) {
                const qreal rad = std::min<qreal>(st.sheetRadius, r.height() / 2);
                QPainterPath path;
                // Rounded top corners, square bottom ones.
                path.addRoundedRect(r.adjusted(0, 0, 0, rad), rad, rad);
                p.setClipRect(r);
                p.fillPath(path,
                           st.sheetBackground.isValid() ? st.sheetBackground : palette().color(QPalette::Window));
                p.setClipping(false);
            }
            if (m_route->sheet.showDragHandle) {
                QColor c = st.dragHandle;
                if (!c.isValid()) {
                    c = palette().color(QPalette::WindowText);
                    c.setAlphaF(0.4f);
                }
                const QRectF pill(r.center().x() - 16, 9, 32, 4);
                p.setPen(Qt::NoPen);
                p.setBrush(c);
                p.drawRoundedRect(pill, 2, 2);
            }
        } else if (!m_route->dialog.transparent) {
            const qreal rad = m_route->dialog.radius >= 0 ? m_route->dialog.radius : st.dialogRadius;
            p.setPen(Qt::NoPen);
            p.setBrush(st.dialogBackground.isValid() ? st.dialogBackground : palette().color(QPalette::Window));
            p.drawRoundedRect(r, rad, rad);
        }
    }

    void mousePressEvent(QMouseEvent* e) override {
        e->accept();
        if (!canDrag() || e->button() != Qt::LeftButton) return;
        m_dragging = true;
        m_startY = m_lastY = e->globalPosition().y();
        m_lastMs = Clock::monotonicMs();
        m_velocity = 0;
        m_nav->sheetDragged(m_route, 0, false, 0);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        e->accept();
        if (!m_dragging || !canDrag()) return;
        const qreal y = e->globalPosition().y();
        const qint64 now = Clock::monotonicMs();
        if (now > m_lastMs) m_velocity = (y - m_lastY) * 1000.0 / qreal(now - m_lastMs);
        m_lastY = y;
        m_lastMs = now;
        m_nav->sheetDragged(m_route, y - m_startY, false, m_velocity);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        e->accept();
        if (!m_dragging) return;
        m_dragging = false;
        if (canDrag()) m_nav->sheetDragged(m_route, e->globalPosition().y() - m_startY, true, m_velocity);
    }

private:
    bool canDrag() const { return m_route && m_sheet && m_route->sheet.enableDrag; }

    Navigator* m_nav;
    Navigator::Route* m_route;
    bool m_sheet;
    bool m_dragging = false;
    qreal m_startY = 0;
    qreal m_lastY = 0;
    qint64 m_lastMs = 0;
    qreal m_velocity = 0;
};

NavigatorKey& rootNavigatorKey() {
    static NavigatorKey key;
    return key;
}

Navigator::Navigator(QWidget* parent) : QWidget(parent), m_snackBars(new SnackBarHost(this)) {
    setFocusPolicy(Qt::NoFocus);
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &Navigator::onFocusChanged);
}

Navigator::~Navigator() {
    m_destroying = true;
    qApp->removeEventFilter(this);
    // QWidget's destructor hides the window and moves focus after ours has run.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    for (auto& r : m_routes) {
        if (r->contentRaw) QObject::disconnect(r->contentRaw, nullptr, this, nullptr);
        r->completion->complete(std::nullopt);
        for (auto& below : r->disposeAfterEnter) below->completion->complete(std::nullopt);
    }
    for (auto& r : m_leaving)
        if (r->contentRaw) QObject::disconnect(r->contentRaw, nullptr, this, nullptr);
    delete m_snackBars;
    m_snackBars = nullptr;
}

Navigator* Navigator::of(const QWidget* w) {
    for (QWidget* p = const_cast<QWidget*>(w); p; p = p->parentWidget())
        if (auto* nav = qobject_cast<Navigator*>(p)) return nav;
    return nullptr;
}

void Navigator::setKey(NavigatorKey* key) {
    if (m_key && m_key != key && m_key->m_nav == this) m_key->m_nav = nullptr;
    m_key = key;
    if (key) key->m_nav = this;
}

QCoro::Task<RouteResult> Navigator::refused() { co_return std::nullopt; }

bool Navigator::acceptable(const QWidget* content) const {
    return content && content != this && !content->isAncestorOf(this) && !routeOf(content);
}

Navigator::Route* Navigator::install(QWidget* content, RouteKind kind, RouteOptions options) {
    auto owned = std::make_unique<Route>();
    Route* r = owned.get();
    r->kind = kind;
    r->options = std::move(options);
    r->contentRaw = content;
    r->content = content;
    r->opaqueContent = kind == RouteKind::Page && content->testAttribute(Qt::WA_OpaquePaintEvent);
    r->frame = new RouteFrame(this, r);
    if (isModalKind(kind)) {
        r->panel = new RoutePanel(this, r, r->frame);
        r->panel->layout()->addWidget(content);
        r->panel->show();
    } else {
        r->frame->setPage(content);
    }
    showContent(content);
    const bool fades = kind == RouteKind::Page && r->options.fadeMs > 0;
    const int ms = fades                       ? r->options.fadeMs
                   : kind == RouteKind::Dialog ? kDialogMs
                   : kind == RouteKind::Sheet  ? kSheetMs
                                               : kPageMs;
    r->anim = new Animation(ms, r->frame, QEasingCurve(fades ? QEasingCurve::Linear : QEasingCurve::OutCubic));
    connect(r->anim, &Animation::valueChanged, this, [this, r] { applyProgress(*r); });
    connect(r->anim, &Animation::finished, this, [this, r] {
        // A finished exit: the route is done with.
        if (std::any_of(m_leaving.begin(), m_leaving.end(), [r](const auto& p) { return p.get() == r; })) {
            QTimer::singleShot(0, this, [this, r] { discardLeaving(r); });
            return;
        }
        // A finished entrance: what it replaced may go now.
        auto below = std::move(r->disposeAfterEnter);
        r->disposeAfterEnter.clear();
        for (auto& b : below) dispose(std::move(b));
        restack();
    });
    connect(content, &QObject::destroyed, this, &Navigator::onContentDestroyed);
    r->frame->setGeometry(rect());
    r->frame->show();
    // Remember where the user was in the route being covered.
    if (!m_routes.empty()) {
        Route& below = *m_routes.back();
        if (QWidget* f = QApplication::focusWidget(); f && below.frame && below.frame->isAncestorOf(f))
            below.lastFocus = f;
    }
    m_routes.push_back(std::move(owned));
    return r;
}

QCoro::Task<RouteResult> Navigator::pushRoute(QWidget* content, RouteKind kind, RouteOptions options,
                                              bool animate) {
    if (!acceptable(content)) return refused();
    // The first route has nothing to come in over: it shows at once, so the
    // window's first frame is the page and not the backdrop.
    const bool first = m_routes.empty();
    return present(install(content, kind, std::move(options)), animate && !first);
}

// Shows a freshly installed route: lays it out at the start of its entrance,
// runs (or skips) the entrance and hands back the wait for its result.
QCoro::Task<RouteResult> Navigator::present(Route* r, bool animate) {
    auto completion = r->completion;
    applyProgress(*r);
    restack();
    if (animate) r->anim->forward();
    else r->anim->jumpTo(1.0);
    applyProgress(*r);
    restack();
    focusTop();
    Q_EMIT routesChanged();
    return Toolkit::awaitCompletion(completion);
}

QCoro::Task<RouteResult> Navigator::push(QWidget* page, RouteOptions options) {
    return pushRoute(page, RouteKind::Page, std::move(options));
}

QCoro::Task<RouteResult> Navigator::pushFullscreenDialog(QWidget* page, RouteOptions options) {
    return pushRoute(page, RouteKind::FullscreenDialog, std::move(options));
}

QCoro::Task<RouteResult> Navigator::showSheet(QWidget* content, SheetOptions options) {
    if (!acceptable(content)) return refused();
    RouteOptions route = options.route;
    if (options.fraction) {
        auto& f = *options.fraction;
        f.min = std::clamp(f.min, 0.0, 1.0);
        f.max = std::clamp(f.max, f.min, 1.0);
        f.initial = std::clamp(f.initial, f.min, f.max);
    }
    Route* r = install(content, RouteKind::Sheet, std::move(route));
    r->sheet = options;
    r->fraction = options.fraction ? options.fraction->initial : 0;
    r->panel->layout()->setContentsMargins(0, options.showDragHandle ? kHandleArea : 0, 0, 0);
    return present(r, true);
}

QCoro::Task<RouteResult> Navigator::showDialog(QWidget* content, DialogOptions options) {
    if (!acceptable(content)) return refused();
    Route* r = install(content, RouteKind::Dialog, options.route);
    r->dialog = std::move(options);
    return present(r, true);
}

QCoro::Task<RouteResult> Navigator::pushReplacement(QWidget* page, RouteOptions options,
                                                    RouteResult resultForOld) {
    if (!acceptable(page)) return refused();
    if (m_routes.empty()) return push(page, std::move(options));
    std::unique_ptr<Route> old = std::move(m_routes.back());
    m_routes.pop_back();
    complete(*old, std::move(resultForOld));
    QObject::disconnect(old->contentRaw, nullptr, this, nullptr);
    old->frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto task = pushRoute(page, RouteKind::Page, std::move(options));
    Route& fresh = *m_routes.back();
    if (fresh.anim->isRunning()) fresh.disposeAfterEnter.push_back(std::move(old));
    else dispose(std::move(old));
    restack();
    return task;
}

QCoro::Task<RouteResult> Navigator::replace(QWidget* oldWidget, QWidget* page, RouteOptions options) {
    Route* target = nullptr;
    for (auto& r : m_routes)
        if (r->contentRaw == oldWidget) target = r.get();
    if (!target || !acceptable(page)) return refused();
    const int at = indexOf(target);
    const RouteKind kind =
        target->kind == RouteKind::FullscreenDialog ? RouteKind::FullscreenDialog : RouteKind::Page;
    auto task = pushRoute(page, kind, std::move(options), false);
    // Move the new route into the old one's place.
    std::unique_ptr<Route> fresh = std::move(m_routes.back());
    m_routes.pop_back();
    std::unique_ptr<Route> old = std::move(m_routes[size_t(at)]);
    m_routes[size_t(at)] = std::move(fresh);
    complete(*old, std::nullopt);
    dispose(std::move(old));
    restack();
    focusTop();
    Q_EMIT routesChanged();
    return task;
}

QCoro::Task<RouteResult> Navigator::pushAndRemoveUntil(QWidget* page, std::function<bool(const RouteInfo&)> keep,
                                                       RouteOptions options) {
    if (!acceptable(page)) return refused();
    // Take the doomed routes off first, so the entrance plays over what stays.
    std::vector<std::unique_ptr<Route>> removed;
    while (!m_routes.empty()) {
        Route& top = *m_routes.back();
        const RouteInfo info{top.kind, top.contentRaw, top.options.name, depth() - 1};
        if (keep && keep(info)) break;
        removed.push_back(std::move(m_routes.back()));
        m_routes.pop_back();
    }
    for (auto& r : removed) {
        complete(*r, std::nullopt);
        QObject::disconnect(r->contentRaw, nullptr, this, nullptr);
        r->frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    auto task = pushRoute(page, RouteKind::Page, std::move(options));
    Route& fresh = *m_routes.back();
    for (auto& r : removed) {
        if (fresh.anim->isRunning()) fresh.disposeAfterEnter.push_back(std::move(r));
        else dispose(std::move(r));
    }
    restack();
    return task;
}

QCoro::Task<RouteResult> Navigator::pushAndRemoveAll(QWidget* page, RouteOptions options) {
    return pushAndRemoveUntil(page, nullptr, std::move(options));
}

bool Navigator::pop(RouteResult value) {
    if (!canPop()) return false;
    std::unique_ptr<Route> top = std::move(m_routes.back());
    m_routes.pop_back();
    complete(*top, std::move(value));
    startExit(std::move(top));
    restack();
    focusTop();
    Q_EMIT routesChanged();
    return true;
}

bool Navigator::popIfCurrent(const QWidget* from, RouteResult value) {
    if (!isCurrent(from)) return false;
    return pop(std::move(value));
}

void Navigator::popUntil(const std::function<bool(const RouteInfo&)>& stop) {
    std::vector<std::unique_ptr<Route>> popped;
    while (depth() > 1) {
        Route& top = *m_routes.back();
        if (stop && stop({top.kind, top.contentRaw, top.options.name, depth() - 1})) break;
        popped.push_back(std::move(m_routes.back()));
        m_routes.pop_back();
    }
    if (popped.empty()) return;
    for (auto& r : popped) complete(*r, std::nullopt);
    // Only the topmost plays its exit; the ones under it simply go.
    startExit(std::move(popped.front()));
    for (size_t i = 1; i < popped.size(); ++i) dispose(std::move(popped[i]));
    restack();
    focusTop();
    Q_EMIT routesChanged();
}

void Navigator::popUntilFirst() {
    popUntil([](const RouteInfo& r) { return r.index == 0; });
}

bool Navigator::handleBack() {
    if (m_routes.empty()) return false;
    Route* top = m_routes.back().get();
    if (top->options.willPop && !top->options.willPop()) return false;
    if (auto* view = qobject_cast<View*>(top->content.data()); view && !view->willPop()) return false;
    // The veto may have changed the stack; pop only the route that was asked.
    if (m_routes.empty() || m_routes.back().get() != top) return false;
    return pop();
}

void Navigator::routeAskedBack(Route* r) {
    if (!m_routes.empty() && m_routes.back().get() == r) handleBack();
}

void Navigator::sheetDragged(Route* r, qreal dy, bool finished, qreal velocity) {
    if (m_routes.empty() || m_routes.back().get() != r || !r->panel) return;
    const int H = std::max(1, height());
    if (dy == 0 && !finished) r->dragStartFraction = r->fraction;
    if (r->sheet.fraction) {
        const auto& f = *r->sheet.fraction;
        const double want = r->dragStartFraction - dy / H;
        r->fraction = std::clamp(want, f.min, f.max);
        r->dragOffset = want < f.min ? (f.min - want) * H : 0;
    } else {
        r->dragOffset = std::max<qreal>(0, dy);
    }
    if (finished) {
        const qreal h = r->panel->height();
        const bool away = r->dragOffset > 0 && (r->dragOffset > h / 2 || velocity > kFlingVelocity);
        // The exit slides on from where the drag left the sheet.
        if (away && handleBack()) return;
        r->dragOffset = 0;  // refused, or not far enough: back into place
    }
    layoutRoute(*r);
}

void Navigator::complete(Route& r, RouteResult value) { r.completion->complete(std::move(value)); }

void Navigator::startExit(std::unique_ptr<Route> r) {
    QObject::disconnect(r->contentRaw, nullptr, this, nullptr);
    // Clicks during the exit reach the route beneath.
    if (r->frame) r->frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    Route* raw = r.get();
    raw->leaving = true;
    m_leaving.push_back(std::move(r));
    raw->anim->reverse();  // may finish at once; the discard is queued
}

void Navigator::discardLeaving(Route* r) {
    auto it = std::find_if(m_leaving.begin(), m_leaving.end(), [r](const auto& p) { return p.get() == r; });
    if (it == m_leaving.end()) return;
    std::unique_ptr<Route> owned = std::move(*it);
    m_leaving.erase(it);
    dispose(std::move(owned));
    restack();
}

void Navigator::dispose(std::unique_ptr<Route> r) {
    if (r->contentRaw) QObject::disconnect(r->contentRaw, nullptr, this, nullptr);
    if (r->anim) {
        r->anim->stop();
        r->anim->disconnect(this);
    }
    for (auto& below : r->disposeAfterEnter) dispose(std::move(below));
    if (r->panel) r->panel->detach();
    if (r->frame) {
        r->frame->detach();
        r->frame->hide();
        r->frame->deleteLater();
    }
}

void Navigator::onContentDestroyed(QObject* content) {
    for (size_t i = 0; i < m_routes.size(); ++i) {
        if (m_routes[i]->contentRaw != content) continue;
        std::unique_ptr<Route> r = std::move(m_routes[i]);
        m_routes.erase(m_routes.begin() + long(i));
        r->contentRaw = nullptr;
        complete(*r, std::nullopt);
        dispose(std::move(r));
        restack();
        focusTop();
        Q_EMIT routesChanged();
        return;
    }
}

void Navigator::applyProgress(Route& r) {
    if (!r.frame) return;
    const qreal t = r.anim->value();
    const QRect full = rect();
    switch (r.kind) {
    case RouteKind::Page: {
        const int offset = r.options.fadeMs > 0 ? 0 : int(std::lround((1 - t) * kPageRise * full.height()));
        // The steps of the ease-out's tail that change neither the drawn
        // opacity nor the offset would draw the same frame again, so the run
        // ends once the page looks as it will.
        const qreal shown = KeptFadeEffect::drawnOpacity(t);
        if (r.anim->isRunning() && (r.anim->target() >= 1 ? shown >= 1 && offset == 0 : shown <= 0)) {
            r.anim->finish();
            return;
        }
        r.frame->setGeometry(full.translated(0, offset));
        setOpacity(r.frame, shown);
        // Under the fade Qt would paint nothing beneath an opaque page, nor
        // paint it again when only the fade changes: it is opaque once in.
        if (r.opaqueContent && r.content) r.content->setAttribute(Qt::WA_OpaquePaintEvent, shown >= 1);
        break;
    }
    case RouteKind::FullscreenDialog:
        r.frame->setGeometry(full.translated(0, int(std::lround((1 - t) * full.height()))));
        break;
    case RouteKind::Sheet:
    case RouteKind::Dialog: {
        r.frame->setGeometry(full);
        QColor scrim = r.kind == RouteKind::Sheet ? r.sheet.scrim : r.dialog.scrim;
        if (!scrim.isValid()) scrim = Toolkit::style().scrim;
        r.frame->setScrim(scrim, t);
        if (r.kind == RouteKind::Dialog) {
            const qreal from = r.dialog.enterScale;
            if (from == 1) {
                setPanelLook(r.panel, t, 1);
            } else {
                static const QEasingCurve in = easeIn(), outBack(QEasingCurve::OutBack);
                const qreal p = r.anim->progress();
                const qreal eased = (r.leaving ? in : outBack).valueForProgress(p);
                // A settled panel is drawn as itself.
                setPanelLook(r.panel, t, p >= 1 ? 1 : from + (1 - from) * eased);
            }
        }
        layoutRoute(r);
        break;
    }
    }
}

void Navigator::layoutRoute(Route& r) {
    if (!r.panel || !r.frame) return;
    const int W = width();
    const int H = height();
    const qreal t = r.anim ? r.anim->value() : 1.0;
    if (r.kind == RouteKind::Sheet) {
        const int pw = std::min(W, kSheetMaxWidth);
        int h;
        if (r.sheet.fraction) {
            h = int(std::lround(H * r.fraction));
        } else {
            const int max = r.sheet.scrollControlled ? H : H * 9 / 16;
            h = std::min(r.panel->naturalHeight(pw), max);
        }
        h = std::max(h, 0);
        const qreal y = H - h + r.dragOffset + (1 - t) * h;
        r.panel->setGeometry((W - pw) / 2, int(std::lround(y)), pw, h);
        if (m_snackBars && !m_routes.empty() && m_routes.back().get() == &r) m_snackBars->setFloor(r.panel->y());
    } else {
        const int avail = std::max(0, W - 2 * kDialogInsetX);
        const int pw = std::min({std::max(r.panel->naturalWidth(), kDialogMinWidth), kDialogMaxWidth, avail});
        const int h = std::min(r.panel->naturalHeight(pw), std::max(0, H - 2 * kDialogInsetY));
        r.panel->setGeometry((W - pw) / 2, (H - h) / 2, pw, h);
    }
}

void Navigator::restack() {
    if (m_destroying) return;
    for (auto& r : m_routes) {
        for (auto& below : r->disposeAfterEnter)
            if (below->frame) below->frame->raise();
        if (r->frame) r->frame->raise();
    }
    for (auto& r : m_leaving)
        if (r->frame) r->frame->raise();
    // Show the top route and, through translucent or still-entering routes,
    // the ones beneath; hide the rest (they keep their state while hidden).
    bool covered = false;
    for (auto it = m_routes.rbegin(); it != m_routes.rend(); ++it) {
        Route& r = **it;
        if (r.frame) r.frame->setVisible(!covered);
        for (auto& below : r.disposeAfterEnter)
            if (below->frame) below->frame->setVisible(!covered);
        const bool settled = r.anim->value() >= 1.0 && r.disposeAfterEnter.empty();
        if (!isModalKind(r.kind) && settled) covered = true;
    }
    keepBeneath();
    if (m_snackBars) {
        const bool sheetOnTop =
            !m_routes.empty() && m_routes.back()->kind == RouteKind::Sheet && m_routes.back()->panel;
        m_snackBars->setFloor(sheetOnTop ? m_routes.back()->panel->y() : -1);
        m_snackBars->relayout();
    }
}

// An entrance of the top route, or the exit of routes leaving it, draws the
// routes beneath from one picture while they stand still; any other time
// they paint themselves. What changes in a revealed route meanwhile shows
// once the exit is over.
void Navigator::keepBeneath() {
    const auto still = [](const Route& r) {
        return r.frame && !r.anim->isRunning() && r.anim->value() >= 1.0 && r.disposeAfterEnter.empty();
    };
    Route* top = m_routes.empty() ? nullptr : m_routes.back().get();
    const bool entering = top && top->frame && top->anim->isRunning();
    QWidget* over = entering                    ? top->frame.data()
                    : top && !m_leaving.empty() ? m_leaving.front()->frame.data()
                                                : nullptr;
    bool want = over != nullptr;
    std::vector<QPointer<QWidget>> frames;
    const size_t below = entering ? m_routes.size() - 1 : m_routes.size();
    for (size_t i = 0; want && i < below; ++i) {
        want = still(*m_routes[i]);
        if (want && !m_routes[i]->frame->isHidden()) frames.emplace_back(m_routes[i]->frame.data());
    }
    for (size_t i = 0; want && entering && i < top->disposeAfterEnter.size(); ++i) {
        const Route& replaced = *top->disposeAfterEnter[i];
        want = replaced.frame && !replaced.anim->isRunning();
        if (want && !replaced.frame->isHidden()) frames.emplace_back(replaced.frame.data());
    }
    if (!want || frames.empty()) {
        if (m_beneath && !m_beneath->isHidden()) {
            m_beneath->hide();
            m_beneath->drop();
        }
        m_beneathFrames.clear();
        return;
    }
    if (!m_beneath) m_beneath = new BeneathPicture(this, [this](QPainter& p) { paintBeneath(p); });
    if (frames != m_beneathFrames) {
        m_beneathFrames = std::move(frames);
        m_beneath->drop();
        m_beneath->update();
    }
    m_beneath->setGeometry(rect());
    // Restacking repaints the window even when nothing moves.
    const QObjectList& stack = children();
    const qsizetype at = stack.indexOf(over);
    if (at <= 0 || stack.at(at - 1) != m_beneath) m_beneath->stackUnder(over);
    m_beneath->show();
}

void Navigator::paintBeneath(QPainter& p) {
    for (const auto& f : m_beneathFrames)
        if (f && !f->isHidden())
            f->render(&p, f->pos(), QRegion(), QWidget::DrawChildren | QWidget::DrawWindowBackground);
}

Navigator::Route* Navigator::routeOf(const QWidget* w) const {
    if (!w) return nullptr;
    for (auto& r : m_routes)
        if (r->frame && (r->frame == w || r->frame->isAncestorOf(w))) return r.get();
    return nullptr;
}

int Navigator::indexOf(const Route* r) const {
    for (size_t i = 0; i < m_routes.size(); ++i)
        if (m_routes[i].get() == r) return int(i);
    return -1;
}

QWidget* Navigator::currentWidget() const { return m_routes.empty() ? nullptr : m_routes.back()->content.data(); }

std::optional<RouteKind> Navigator::currentKind() const {
    if (m_routes.empty()) return std::nullopt;
    return m_routes.back()->kind;
}

std::vector<RouteInfo> Navigator::routes() const {
    std::vector<RouteInfo> out;
    for (size_t i = 0; i < m_routes.size(); ++i)
        out.push_back({m_routes[i]->kind, m_routes[i]->contentRaw, m_routes[i]->options.name, int(i)});
    return out;
}

std::optional<int> Navigator::routeIndexOf(const QWidget* w) const {
    const int at = indexOf(routeOf(w));
    return at < 0 ? std::nullopt : std::optional<int>(at);
}

bool Navigator::isCurrent(const QWidget* w) const {
    return w && !m_routes.empty() && routeOf(w) == m_routes.back().get();
}

void Navigator::focusTop() {
    if (m_routes.empty() || !isVisible()) return;
    Route& top = *m_routes.back();
    if (!top.frame) return;
    QWidget* f = QApplication::focusWidget();
    if (f && top.frame->isAncestorOf(f)) return;
    if (top.lastFocus && top.frame->isAncestorOf(top.lastFocus) && top.lastFocus->isVisible()) {
        top.lastFocus->setFocus(Qt::OtherFocusReason);
        return;
    }
    top.frame->setFocus(Qt::OtherFocusReason);
}

void Navigator::onFocusChanged(QWidget*, QWidget* now) {
    if (!now || m_routes.empty()) return;
    Route* owner = routeOf(now);
    if (!owner) return;
    if (owner == m_routes.back().get()) {
        owner->lastFocus = now;
        return;
    }
    // Focus wandered (Tab) into a route under a sheet or dialog: bring it back.
    QMetaObject::invokeMethod(
        this, [this] { focusTop(); }, Qt::QueuedConnection);
}

void Navigator::resizeEvent(QResizeEvent*) {
    for (auto& r : m_routes) {
        applyProgress(*r);
        for (auto& below : r->disposeAfterEnter) applyProgress(*below);
    }
    for (auto& r : m_leaving) applyProgress(*r);
    if (m_beneath && !m_beneath->isHidden()) m_beneath->setGeometry(rect());
    if (m_snackBars) m_snackBars->relayout();
}

void Navigator::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        handleBack();
        return;
    }
    QWidget::keyPressEvent(e);
}

void Navigator::showEvent(QShowEvent*) { focusTop(); }

bool Navigator::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::KeyPress) return false;
    if (!watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (w->window() != window()) return false;
    if (type == QEvent::MouseButtonPress) {
        if (static_cast<QMouseEvent*>(event)->button() != Qt::BackButton) return false;
        handleBack();
        return true;
    }
    // Escape that nothing took on its way up to the window, also from
    // widgets outside the navigator (a banner around it).
    auto* key = static_cast<QKeyEvent*>(event);
    if (w != window() || w == this || key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier)
        return false;
    handleBack();
    return true;
}
