#include "root/app_binding.h"

#include <QApplication>
#include <QResizeEvent>
#include <QTimer>
#include <cstdio>

#include "root/startup_error.h"
#include "theme/tovira_theme.h"
#include "toolkit/app_lifecycle.h"
#include "toolkit/net_module.h"
#include "toolkit/one_shot_timer.h"
#include "toolkit/overlay_layer.h"
#include "toolkit/platform_brightness.h"
#include "toolkit/press_rules.h"
#include "toolkit/text_direction.h"

namespace {
struct BindingState {
    QPointer<EngineView> view;
    QPointer<QWidget> pendingRoot;
    int exitCode = 0;
    bool initialized = false;
};
BindingState& state() {
    static BindingState s;
    return s;
}
}  // namespace

EngineView::EngineView(QSize size, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("engine_view"));
    resize(size);
}

EngineView::~EngineView() { AppBinding::detach(this); }

void EngineView::setRoot(QWidget* root) {
    if (root == m_root) return;
    if (m_root) m_root->deleteLater();
    m_root = root;
    if (root) {
        root->setParent(this);
        root->setGeometry(rect());
        root->show();
    }
    scheduleFrame();
}

void EngineView::setNextFrameCallback(ToviraFrameCallback callback, void* userData) {
    m_callback = callback;
    m_userData = userData;
    scheduleFrame();
}

void EngineView::forceRedraw() {
    update();
    scheduleFrame();
}

void EngineView::resizeEvent(QResizeEvent* e) {
    if (m_root) m_root->setGeometry(QRect(QPoint(0, 0), e->size()));
}

void EngineView::scheduleFrame() {
    if (m_scheduled || !m_root || !m_callback) return;
    m_scheduled = true;
    // After the current event: the root's first layout and the queued starts
    // of its screens run before the frame.
    QTimer::singleShot(0, this, [this] { frameReady(); });
}

void EngineView::frameReady() {
    m_scheduled = false;
    if (!m_root || !m_callback) return;
    // Nothing is drawn ahead: a hidden host shows its window on this call,
    // and the window's first expose paints the root into it before anything
    // reaches the screen.
    const ToviraFrameCallback cb = m_callback;
    void* user = m_userData;
    m_callback = nullptr;
    m_userData = nullptr;
    cb(user);
}

void AppBinding::ensureInitialized() {
    BindingState& s = state();
    if (s.initialized) return;
    s.initialized = true;
    // Latched now: the theme replaces the application palette later.
    PlatformBrightness::current();
    AppLifecycle::notifier();
    TextDirection::install();
    PressRules::install();
}

void AppBinding::runApp(QWidget* root) {
    BindingState& s = state();
    if (s.view) {
        s.view->setRoot(root);
    } else {
        if (s.pendingRoot && s.pendingRoot != root) s.pendingRoot->deleteLater();
        s.pendingRoot = root;
    }
}

namespace {

// Watches for the first paint of a shown window that holds the engine's view
// (or the waiting root), then runs the work one event later, once that frame
// is out.
class FirstFrameWatch : public QObject {
public:
    FirstFrameWatch(std::function<void()> work, QObject* owner)
        : QObject(owner), m_work(std::move(work)), m_latest(new OneShotTimer(this)) {
        qApp->installEventFilter(this);
        m_latest->start(kLatestMs, [this] { run(); });
    }
    ~FirstFrameWatch() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Paint || m_done || !o->isWidgetType()) return false;
        QWidget* window = static_cast<QWidget*>(o)->window();
        QWidget* root = AppBinding::root();
        if (window->isVisible() && root && window->isAncestorOf(root)) {
            m_done = true;
            QTimer::singleShot(0, this, [this] { run(); });
        }
        return false;
    }

private:
    static constexpr int kLatestMs = 1000;

    void run() {
        qApp->removeEventFilter(this);
        if (auto work = std::exchange(m_work, nullptr)) work();
        deleteLater();
    }

    std::function<void()> m_work;
    OneShotTimer* m_latest;
    bool m_done = false;
};

}  // namespace

void AppBinding::afterFirstFrame(std::function<void()> work) { new FirstFrameWatch(std::move(work), root()); }

void AppBinding::fail(const QString& message) {
    state().exitCode = 1;
    std::fprintf(stderr, "tovira: %s\n", message.toUtf8().constData());
    std::fflush(stderr);
    runApp(new StartupErrorView(message));
}

QWidget* AppBinding::root() {
    BindingState& s = state();
    return s.view ? s.view->root() : s.pendingRoot.data();
}

int AppBinding::exitCode() { return state().exitCode; }

void AppBinding::attach(EngineView* view) {
    BindingState& s = state();
    s.view = view;
    if (s.pendingRoot) {
        QWidget* root = s.pendingRoot;
        s.pendingRoot = nullptr;
        view->setRoot(root);
    }
}

void AppBinding::detach(EngineView* view) {
    BindingState& s = state();
    if (s.view == view) s.view = nullptr;
}

void AppBinding::resetForTesting() {
    BindingState& s = state();
    if (s.pendingRoot) s.pendingRoot->deleteLater();
    s.pendingRoot = nullptr;
    s.exitCode = 0;
    // A run ended before its first frame leaves the network module held.
    NetModules::release();
    ToviraTheme::releaseFonts();
    OverlayLayer::releaseBeneath();
}
