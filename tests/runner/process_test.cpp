// The real `tovira` on a private X server: where its window opens at two
// DPIs, the exit code when the window is closed, and a second copy that
// finds the first one's lock.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QDir>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <optional>
#include <string>
#include <vector>

#include "support/async.h"

namespace {

class XServer {
public:
    ~XServer() { stop(); }

    bool start() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) return false;
        m_proc.setProgram(xvfb);
        m_proc.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                             QStringLiteral("0"), QStringLiteral("1600x1200x24"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp")});
        m_proc.start();
        if (!m_proc.waitForStarted(5000)) return false;
        QByteArray out;
        if (!spinUntil(
                [&] {
                    out += m_proc.readAllStandardOutput();
                    return out.contains('\n') || m_proc.state() != QProcess::Running;
                },
                10000))
            return false;
        bool ok = false;
        const int n = out.trimmed().toInt(&ok);
        if (!ok) return false;
        m_display = QStringLiteral(":%1").arg(n);
        m_conn = xcb_connect(m_display.toLatin1().constData(), nullptr);
        if (!m_conn || xcb_connection_has_error(m_conn)) return false;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data->root;
        return true;
    }

    void stop() {
        if (m_conn) xcb_disconnect(m_conn);
        m_conn = nullptr;
        if (m_proc.state() != QProcess::NotRunning) {
            m_proc.terminate();
            m_proc.waitForFinished(5000);
        }
    }

    QString display() const { return m_display; }

    xcb_atom_t atom(const char* name) {
        auto* r = xcb_intern_atom_reply(m_conn, xcb_intern_atom(m_conn, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(r);
        return a;
    }

    // What Qt reads as the desktop's DPI.
    void setDpi(int dpi) {
        const QByteArray value = "Xft.dpi:\t" + QByteArray::number(dpi) + "\n";
        xcb_change_property(m_conn, XCB_PROP_MODE_REPLACE, m_root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 8,
                            uint32_t(value.size()), value.constData());
        xcb_flush(m_conn);
    }

    struct Window {
        xcb_window_t id;
        QRect geometry;
        qint64 pid;
    };

    // The mapped top-level windows titled "Tovira".
    std::vector<Window> toviraWindows() {
        std::vector<Window> found;
        auto* tree = xcb_query_tree_reply(m_conn, xcb_query_tree(m_conn, m_root), nullptr);
        if (!tree) return found;
        const xcb_window_t* kids = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            const xcb_window_t w = kids[i];
            auto* attrs = xcb_get_window_attributes_reply(m_conn, xcb_get_window_attributes(m_conn, w), nullptr);
            const bool viewable = attrs && attrs->map_state == XCB_MAP_STATE_VIEWABLE;
            free(attrs);
            if (!viewable || property(w, XCB_ATOM_WM_NAME) != "Tovira") continue;
            auto* geo = xcb_get_geometry_reply(m_conn, xcb_get_geometry(m_conn, w), nullptr);
            if (!geo) continue;
            const QByteArray pid = property(w, atom("_NET_WM_PID"));
            found.push_back({w, QRect(geo->x, geo->y, geo->width, geo->height),
                             pid.size() == 4 ? qint64(*reinterpret_cast<const uint32_t*>(pid.constData())) : -1});
            free(geo);
        }
        free(tree);
        return found;
    }

    std::optional<Window> windowOf(qint64 pid) {
        for (const Window& w : toviraWindows())
            if (w.pid == pid) return w;
        return std::nullopt;
    }

    // What the window manager sends when the user closes a window.
    void close(xcb_window_t w) {
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = w;
        ev.type = atom("WM_PROTOCOLS");
        ev.data.data32[0] = atom("WM_DELETE_WINDOW");
        ev.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_conn, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
        xcb_flush(m_conn);
    }

private:
    QByteArray property(xcb_window_t w, xcb_atom_t prop) {
        auto* r = xcb_get_property_reply(
            m_conn, xcb_get_property(m_conn, 0, w, prop, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
        if (!r) return {};
        const QByteArray v(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
        free(r);
        return v;
    }

    QProcess m_proc;
    QString m_display;
    xcb_connection_t* m_conn = nullptr;
    xcb_window_t m_root = 0;
};

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!x.start()) GTEST_SKIP() << "no Xvfb";
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(QDir().mkpath(home.path() + QStringLiteral("/run")));
        QFile::setPermissions(home.path() + QStringLiteral("/run"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // A tovira of its own user: the Documents folder, settings and runtime
    // folder live in the temporary home; no credential service answers.
    std::unique_ptr<QProcess> launch() {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path() + QStringLiteral("/run"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        env.insert(QStringLiteral("DISPLAY"), x.display());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // Under the sanitizers: their findings still fail the run, but the
        // tasks left waiting when the process ends are not the exit code.
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"})
            if (qEnvironmentVariableIsSet(name)) env.insert(QLatin1String(name), qEnvironmentVariable(name));
        env.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("exitcode=0"));
        p->setProcessEnvironment(env);
        p->setProgram(QStringLiteral(TOVIRA_BIN));
        p->start();
        EXPECT_TRUE(p->waitForStarted(5000));
        return p;
    }

    std::optional<XServer::Window> waitForWindow(QProcess& p) {
        std::optional<XServer::Window> w;
        spinUntil(
            [&] {
                w = x.windowOf(p.processId());
                return w.has_value() || p.state() != QProcess::Running;
            },
            20000);
        return w;
    }

    static int waitForExit(QProcess& p) {
        if (!p.waitForFinished(15000)) return -100;
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -200;
    }

    XServer x;
    QTemporaryDir home;
};

TEST_F(ProcessTest, OpensAt80By20With440By700AndExitsWithZeroWhenClosed) {
    auto app = launch();
    const auto w = waitForWindow(*app);
    ASSERT_TRUE(w) << app->readAllStandardError().toStdString();
    EXPECT_EQ(w->geometry, QRect(80, 20, 440, 700));
    x.close(w->id);
    EXPECT_EQ(waitForExit(*app), 0) << app->readAllStandardError().toStdString();
}

TEST_F(ProcessTest, AScreenOf144DpiScalesTheWindowByOneAndAHalf) {
    x.setDpi(144);
    auto app = launch();
    const auto w = waitForWindow(*app);
    ASSERT_TRUE(w) << app->readAllStandardError().toStdString();
    EXPECT_EQ(w->geometry, QRect(120, 30, 660, 1050));
    x.close(w->id);
    EXPECT_EQ(waitForExit(*app), 0);
}

TEST_F(ProcessTest, ASecondCopyShowsWhyItCannotStartAndExitsWithOne) {
    auto first = launch();
    const auto firstWindow = waitForWindow(*first);
    ASSERT_TRUE(firstWindow) << first->readAllStandardError().toStdString();

    auto second = launch();
    const auto secondWindow = waitForWindow(*second);
    ASSERT_TRUE(secondWindow) << "the error shows in a window, not nowhere";
    EXPECT_NE(secondWindow->id, firstWindow->id);
    x.close(secondWindow->id);
    EXPECT_EQ(waitForExit(*second), 1);
    EXPECT_TRUE(second->readAllStandardError().contains("already running"));

    EXPECT_EQ(first->state(), QProcess::Running) << "the first copy goes on";
    x.close(firstWindow->id);
    EXPECT_EQ(waitForExit(*first), 0);
}

}  // namespace
