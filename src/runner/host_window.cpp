/*
 * Hosts the engine's view inside a Qt window and keeps that window hidden until there is something
 * to show. Opening turns logical units into pixels for the chosen screen, creates the engine, then
 * the view, adopts the view's widget as a child, and asks for a frame. The callback for that frame
 * shows the window. Closing only hides it and may end the event loop; engine and view live on
 * until teardown, which releases them in reverse order and remembers the exit code.
 */
#include "runner/host_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <cstdio>
#include <limits>

HostGeometry hostGeometry(QPoint origin, QSize size, double scale, double devicePixelRatio) {
    // Truncates, not rounds: at scale 1.25 a width of 441 is 551.25 and becomes 551.
    auto cut = [scale](int v) { return int(std::trunc(v * scale)); };
    HostGeometry g;
    g.physical = QRect(cut(origin.x()), cut(origin.y()), cut(size.width()), cut(size.height()));
    const double dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    auto back = [dpr](int v) { return int(std::lround(v / dpr)); };
    g.qtGeometry =
        QRect(back(g.physical.x()), back(g.physical.y()), back(g.physical.width()), back(g.physical.height()));
    return g;
}

QScreen* nearestScreen(QPoint point) {
    if (QScreen* s = QGuiApplication::screenAt(point)) return s;
    // With no screens at all this stays null, and the callers then work with a scale of 1.0.
    QScreen* best = QGuiApplication::primaryScreen();
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (QScreen* s : QGuiApplication::screens()) {
        const QRect g = s->geometry();
        // An axis on which the point lies within the screen adds nothing. For a screen spanning x
        // 0 to 1919, the point (2000, 500) is 81 away across and 0 down, so it scores 6561.
        const qint64 dx = point.x() < g.left()    ? g.left() - point.x()
                          : point.x() > g.right() ? point.x() - g.right()
                                                  : 0;
        const qint64 dy = point.y() < g.top()      ? g.top() - point.y()
                          : point.y() > g.bottom() ? point.y() - g.bottom()
                                                   : 0;
        if (dx * dx + dy * dy < bestDistance) {
            bestDistance = dx * dx + dy * dy;
            best = s;
        }
    }
    return best;
}

double screenScale(const QScreen* screen) {
    if (!screen) return 1.0;
    const double dpi = screen->logicalDotsPerInch();
    // 144 dpi at pixel ratio 1 gives 1.5; 96 dpi at ratio 2 gives 2.0.
    return screen->devicePixelRatio() * (dpi > 0 ? dpi / 96.0 : 1.0);
}

HostWindow::HostWindow(const EngineApi& api, EngineProject project) : m_api(api), m_project(std::move(project)) {
    setObjectName(QStringLiteral("host_window"));
    setAttribute(Qt::WA_NoSystemBackground);
    // These pointers borrow the bytes held by m_project, so its argument list must not change
    // while m_argv is in use.
    for (const QByteArray& a : m_project.entrypointArguments) m_argv.push_back(a.constData());
}

HostWindow::~HostWindow() { teardown(); }

bool HostWindow::open(const QString& title, QPoint origin, QSize size) {
    teardown();
    setWindowTitle(title);
    QScreen* screen = nearestScreen(origin);
    const HostGeometry g =
        hostGeometry(origin, size, screenScale(screen), screen ? screen->devicePixelRatio() : 1.0);
    m_physical = g.physical;
    setMinimumSize(
        hostGeometry(QPoint(), kMinimumSize, screenScale(screen), screen ? screen->devicePixelRatio() : 1.0)
            .qtGeometry.size());
    setGeometry(g.qtGeometry);

    ToviraEngineProject record{};
    record.struct_size = int(sizeof(ToviraEngineProject));
    record.assets_path = m_project.assetsPath.constData();
    record.app_module_path = m_project.appModulePath.constData();
    record.entrypoint_argc = int(m_argv.size());
    record.entrypoint_argv = m_argv.empty() ? nullptr : m_argv.data();
    m_engine = m_api.tovira_engine_create(&record);
    if (!m_engine) return false;
    // The view is sized in Qt's units, not in physical pixels, to match the widget that will hold
    // it.
    const QSize client = g.qtGeometry.size();
    m_view = m_api.tovira_view_create(m_engine, client.width(), client.height());
    QWidget* content = m_view ? static_cast<QWidget*>(m_api.tovira_view_widget(m_view)) : nullptr;
    // The engine may already exist here, so a missing view or widget has to release it before
    // reporting failure.
    if (!content) {
        teardown();
        return false;
    }
    m_content = content;
    // Reparenting hides a widget, hence the show below; it becomes visible on screen together with
    // this window.
    content->setParent(this);
    content->setGeometry(rect());
    content->show();
    content->setFocus();
    // Registered before the redraw is requested, so the frame that request produces cannot go
    // unreported.
    m_api.tovira_view_set_next_frame_callback(m_view, &HostWindow::firstFrameThunk, this);
    m_api.tovira_view_force_redraw(m_view);
    return true;
}

void HostWindow::firstFrameThunk(void* self) { static_cast<HostWindow*>(self)->onFirstFrame(); }

void HostWindow::onFirstFrame() {
    if (m_revealed) return;
    m_revealed = true;
    showNormal();
    if (m_content) m_content->setFocus();
}

void HostWindow::teardown() {
    // Read while the engine still exists; engineExitCode answers from this copy afterwards. With
    // both pointers already null, a further call changes nothing.
    if (m_engine) m_exitCode = m_api.tovira_engine_exit_code(m_engine);
    if (m_view) {
        // The view's widget goes with the view, not with this window.
        if (m_content) m_content->setParent(nullptr);
        m_api.tovira_view_destroy(m_view);
        m_view = nullptr;
    }
    m_content = nullptr;
    // Last, because the view was created on this engine.
    if (m_engine) {
        m_api.tovira_engine_destroy(m_engine);
        m_engine = nullptr;
    }
}

int HostWindow::engineExitCode() const { return m_engine ? m_api.tovira_engine_exit_code(m_engine) : m_exitCode; }

void HostWindow::closeEvent(QCloseEvent* e) {
    e->accept();
    hide();
    // The view goes after the loop has unwound: the close may come from a
    // click inside it.
    if (m_exitOnClose) QCoreApplication::exit(0);
}

void HostWindow::resizeEvent(QResizeEvent*) {
    // Resizes also arrive before the view is attached and after teardown, when there is no
    // content.
    if (m_content) m_content->setGeometry(rect());
}
