// The host window against a scripted engine: hidden until the first frame,
// the view over the client area, the exit codes and the start-up record.
#include "runner/host_window.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <string>
#include <vector>

#include "runner/engine_loader.h"
#include "support/async.h"

namespace {

struct FakeEngine {
    bool failEngine = false;
    bool failView = false;
    int exitCode = 0;
    std::vector<std::string> events;
    std::vector<std::string> arguments;
    std::string modulePath;
    QSize viewSize;
    QWidget* widget = nullptr;
    ToviraFrameCallback callback = nullptr;
    void* user = nullptr;
    int redraws = 0;
};
FakeEngine* g = nullptr;

ToviraEngine* engineHandle() { return reinterpret_cast<ToviraEngine*>(g); }
ToviraView* viewHandle() { return reinterpret_cast<ToviraView*>(&g->viewSize); }

EngineApi fakeApi() {
    EngineApi a;
    a.tovira_engine_api_version = [] { return TOVIRA_ENGINE_API_VERSION; };
    a.tovira_engine_create = [](const ToviraEngineProject* p) -> ToviraEngine* {
        g->events.push_back("create engine");
        if (g->failEngine) return nullptr;
        g->modulePath = p->app_module_path;
        for (int i = 0; i < p->entrypoint_argc; ++i) g->arguments.emplace_back(p->entrypoint_argv[i]);
        return engineHandle();
    };
    a.tovira_engine_destroy = [](ToviraEngine*) { g->events.push_back("destroy engine"); };
    a.tovira_engine_exit_code = [](const ToviraEngine*) { return g->exitCode; };
    a.tovira_view_create = [](ToviraEngine*, int w, int h) -> ToviraView* {
        g->events.push_back("create view");
        if (g->failView) return nullptr;
        g->viewSize = QSize(w, h);
        g->widget = new QWidget;
        return viewHandle();
    };
    a.tovira_view_destroy = [](ToviraView*) {
        g->events.push_back("destroy view");
        delete g->widget;
        g->widget = nullptr;
    };
    a.tovira_view_widget = [](ToviraView*) -> void* { return g->widget; };
    a.tovira_view_set_next_frame_callback = [](ToviraView*, ToviraFrameCallback cb, void* user) {
        g->callback = cb;
        g->user = user;
    };
    a.tovira_view_force_redraw = [](ToviraView*) { ++g->redraws; };
    return a;
}

class HostWindowTest : public ::testing::Test {
protected:
    void SetUp() override { g = &engine; }
    void TearDown() override { g = nullptr; }
    EngineProject project() const {
        EngineProject p = projectBesideExecutable(QStringLiteral("/opt/tovira"));
        p.entrypointArguments = {QByteArray("--one"), QByteArray("zwei")};
        return p;
    }
    void drawFirstFrame() {
        ASSERT_NE(engine.callback, nullptr);
        engine.callback(engine.user);
    }
    FakeEngine engine;
};

TEST_F(HostWindowTest, HiddenUntilTheEngineHasDrawnItsFirstFrame) {
    HostWindow window(fakeApi(), project());
    ASSERT_TRUE(window.open(QStringLiteral("Tovira"), QPoint(80, 20), QSize(440, 700)));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tovira"));
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(engine.redraws, 1) << "a frame is asked for at once";
    EXPECT_EQ(engine.viewSize, QSize(440, 700)) << "the view covers the client area";
    EXPECT_EQ(engine.modulePath, "/opt/tovira/data/app.so");
    EXPECT_EQ(engine.arguments, (std::vector<std::string>{"--one", "zwei"}));
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_FALSE(window.isVisible()) << "no frame, no window";

    drawFirstFrame();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.revealed());
    EXPECT_EQ(window.geometry(), QRect(80, 20, 440, 700));
    EXPECT_EQ(window.requestedPhysical(), QRect(80, 20, 440, 700));
    ASSERT_EQ(window.content(), engine.widget);
    EXPECT_EQ(engine.widget->parentWidget(), &window);
    EXPECT_EQ(engine.widget->geometry(), window.rect());
    window.resize(500, 760);
    EXPECT_EQ(engine.widget->geometry(), window.rect()) << "the view follows the window";
}

TEST_F(HostWindowTest, ClosingTheWindowEndsTheLoopWithZeroThenReleasesViewAndEngine) {
    HostWindow window(fakeApi(), project());
    ASSERT_TRUE(window.open(QStringLiteral("Tovira"), QPoint(80, 20), QSize(440, 700)));
    window.setExitOnClose(true);
    drawFirstFrame();
    QTimer::singleShot(0, &window, [&] { window.close(); });
    const int code = QCoreApplication::exec();
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(window.isVisible());
    window.teardown();
    EXPECT_EQ(engine.events,
              (std::vector<std::string>{"create engine", "create view", "destroy view", "destroy engine"}));
    EXPECT_EQ(window.engineExitCode(), 0);
    window.teardown();
    EXPECT_EQ(engine.events.size(), 4u) << "released once";
}

TEST_F(HostWindowTest, TheEnginesExitCodeSurvivesTheTeardown) {
    HostWindow window(fakeApi(), project());
    ASSERT_TRUE(window.open(QStringLiteral("Tovira"), QPoint(80, 20), QSize(440, 700)));
    engine.exitCode = 1;
    window.teardown();
    EXPECT_EQ(window.engineExitCode(), 1);
}

TEST_F(HostWindowTest, AnEngineOrViewThatCannotBeCreatedFailsTheOpen) {
    {
        engine.failEngine = true;
        HostWindow window(fakeApi(), project());
        EXPECT_FALSE(window.open(QStringLiteral("Tovira"), QPoint(80, 20), QSize(440, 700)));
        EXPECT_EQ(engine.events, (std::vector<std::string>{"create engine"}));
        EXPECT_FALSE(window.isVisible());
    }
    engine = FakeEngine{};
    engine.failView = true;
    HostWindow window(fakeApi(), project());
    EXPECT_FALSE(window.open(QStringLiteral("Tovira"), QPoint(80, 20), QSize(440, 700)));
    EXPECT_EQ(engine.events, (std::vector<std::string>{"create engine", "create view", "destroy engine"}));
}

TEST(HostGeometryTest, ScaledByTheScreensDpiAndCutTowardZero) {
    struct Case {
        double scale, dpr;
        QRect physical, qt;
    };
    const Case cases[] = {
        {1.0, 1.0, QRect(80, 20, 440, 700), QRect(80, 20, 440, 700)},
        {1.25, 1.25, QRect(100, 25, 550, 875), QRect(80, 20, 440, 700)},
        {1.5, 1.5, QRect(120, 30, 660, 1050), QRect(80, 20, 440, 700)},
        // Qt's own scaling off: the DPI alone scales, in Qt's units too.
        {1.5, 1.0, QRect(120, 30, 660, 1050), QRect(120, 30, 660, 1050)},
        {1.33, 1.0, QRect(106, 26, 585, 931), QRect(106, 26, 585, 931)},
    };
    for (const Case& c : cases) {
        const HostGeometry g = hostGeometry(QPoint(80, 20), QSize(440, 700), c.scale, c.dpr);
        EXPECT_EQ(g.physical, c.physical) << c.scale;
        EXPECT_EQ(g.qtGeometry, c.qt) << c.scale;
    }
}

TEST(CommandLineTest, ArgumentsAfterTheProgramNameInUtf8) {
    const char* none[] = {"tovira"};
    EXPECT_TRUE(entrypointArgumentsFromCommandLine(1, none).isEmpty());
    EXPECT_TRUE(entrypointArgumentsFromCommandLine(0, nullptr).isEmpty());
    const char* some[] = {"tovira", "--flag", "دينار", "", "\xff\xfe bad", "last"};
    const QList<QByteArray> args = entrypointArgumentsFromCommandLine(6, some);
    ASSERT_EQ(args.size(), 5);
    EXPECT_EQ(args[0], QByteArray("--flag"));
    EXPECT_EQ(QString::fromUtf8(args[1]), QStringLiteral("دينار"));
    EXPECT_EQ(args[2], QByteArray());
    EXPECT_EQ(args[3], QByteArray()) << "an argument that does not decode becomes empty";
    EXPECT_EQ(args[4], QByteArray("last"));
}

TEST(EngineLoaderTest, FindsTheModuleBesideTheExecutableAndRefusesOthers) {
    EXPECT_EQ(executableDir(), QCoreApplication::applicationDirPath());
    const EngineProject p = projectBesideExecutable(QStringLiteral("/srv/x"));
    EXPECT_EQ(p.appModulePath, QByteArray("/srv/x/data/app.so"));
    EXPECT_TRUE(p.assetsPath.startsWith("/srv/x/data/"));

    QString error;
    EXPECT_FALSE(loadEngineApi(QStringLiteral("data/app.so"), &error)) << "never through the working directory";
    EXPECT_TRUE(error.contains(QLatin1String("not absolute")));
    EXPECT_FALSE(loadEngineApi(QStringLiteral("/nonexistent/app.so"), &error));
    EXPECT_FALSE(loadEngineApi(QStringLiteral(TOVIRA_PLAIN_LIBRARY), &error)) << "a library that is no app module";
    EXPECT_TRUE(error.contains(QLatin1String("lacks")));
    const auto api = loadEngineApi(QStringLiteral(TOVIRA_APP_MODULE), &error);
    ASSERT_TRUE(api) << error.toStdString();
    EXPECT_EQ(api->tovira_engine_api_version(), TOVIRA_ENGINE_API_VERSION);
}

// The load the program starts before its QApplication: the same answers,
// the reason of a failure included, and each given once.
TEST(EngineLoaderTest, ALoadOnItsOwnThreadAnswersAsTheDirectOne) {
    struct Case {
        const char* path;
        const char* reason;
    };
    const Case cases[] = {{"data/app.so", "not absolute"},
                          {"/nonexistent/app.so", "/nonexistent/app.so"},
                          {TOVIRA_PLAIN_LIBRARY, "lacks"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        PendingEngineApi pending(QString::fromUtf8(c.path));
        QString error;
        EXPECT_FALSE(pending.take(&error));
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
    }
    const auto direct = loadEngineApi(QStringLiteral(TOVIRA_APP_MODULE), nullptr);
    ASSERT_TRUE(direct);
    PendingEngineApi pending(QStringLiteral(TOVIRA_APP_MODULE));
    QString error;
    const auto api = pending.take(&error);
    ASSERT_TRUE(api) << error.toStdString();
    EXPECT_EQ(api->tovira_engine_create, direct->tovira_engine_create) << "the one module, found by name";
    EXPECT_EQ(api->tovira_view_force_redraw, direct->tovira_view_force_redraw);
    EXPECT_FALSE(pending.take(&error)) << "once";
    PendingEngineApi unread(QStringLiteral(TOVIRA_APP_MODULE));  // joined when it goes
}

}  // namespace
