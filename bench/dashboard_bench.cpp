// A signed-in start: from creating the engine's view to the first frame of
// the dashboard holding its balance and activity from the demo backend, and
// the peak memory there, over several runs. Each run is a fresh process with
// a fresh home folder, signed in before the clock starts. Each also gives the
// CPU time the process spent (all threads), when the splash was first on
// screen and when the shell replaced it: the splash holds 450 ms by design in
// between. Needs a display: run it under xvfb-run -a.
//
//   dashboard_bench [runs]      drives the runs and prints the figures
//   dashboard_bench --probe     one run
//   dashboard_bench --shots DIR the dashboard in every mode, in English and
//                               Arabic, as PNG files
//   dashboard_bench --modes [seconds=20] [runs=3]
//                               the process's CPU share over `seconds` on the
//                               signed-in dashboard with no mode, New Year,
//                               Pharaoh, Zombie and Gaming on, each run in turn
//                               with a bare window repainting at 60 Hz
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "backend/fake_backend.h"
#include "core/app_language.h"
#include "core/connectivity_service.h"
#include "core/currency_service.h"
#include "core/remote_shop_api.h"
#include "core/session.h"
#include "home/home_screen.h"
#include "home/main_shell.h"
#include "modes/app_modes.h"
#include "runner/engine_api.h"
#include "toolkit/frame_ticker.h"

extern "C" {
ToviraEngine* tovira_engine_create(const ToviraEngineProject* project);
ToviraView* tovira_view_create(ToviraEngine* engine, int width, int height);
void* tovira_view_widget(ToviraView* view);
}

namespace {

// The splash holds for this long by design before it decides.
constexpr double kSplashHoldMs = 450;

qint64 monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

qint64 cpuNs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

qint64 statusKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(strlen(field))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

bool dashboardReady() {
    MainShell* shell = MainShell::current();
    auto* home = shell ? qobject_cast<HomeScreen*>(shell->tabPage(0)) : nullptr;
    return home && home->activity().has_value() && home->balance() > 0 && home->isVisible();
}

// The demo runs on this machine alone: every link counts as up.
class LocalLink : public ConnectivityPlatform {
public:
    QStringList connectionKinds() override { return {QStringLiteral("ethernet")}; }
    void subscribe(std::function<void()>) override {}
    void lookup(const QString&, std::function<void(QStringList)> done) override {
        done({QStringLiteral("127.0.0.1")});
    }
};

void settle(int ms) {
    QTimer t;
    t.setSingleShot(true);
    t.start(ms);
    while (t.isActive()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void takeShots(QWidget& host, const QString& dir) {
    for (const char* lang : {"en", "ar"}) {
        QCoro::waitFor(AppLanguage::setLocale(QString::fromLatin1(lang)));
        for (const char* mode : {"normal", "pharaoh", "zombie", "gaming", "newyear"}) {
            for (const QString& id : AppModes::ids()) QCoro::waitFor(AppModes::choose(id, false));
            QCoro::waitFor(NewYear::setEnabled(false));
            if (QByteArray(mode) != "normal") QCoro::waitFor(AppModes::choose(QString::fromLatin1(mode), true));
            settle(600);
            const QString file = QStringLiteral("%1/dashboard_%2_%3.png")
                                     .arg(dir, QString::fromLatin1(mode), QString::fromLatin1(lang));
            host.grab().save(file);
            std::printf("%s\n", file.toLocal8Bit().constData());
        }
    }
}

// Every mode off, then `mode` on ("normal" leaves them all off).
void chooseMode(const QString& mode) {
    for (const QString& id : AppModes::ids()) QCoro::waitFor(AppModes::choose(id, false));
    QCoro::waitFor(NewYear::setEnabled(false));
    if (mode != QLatin1String("normal")) QCoro::waitFor(AppModes::choose(mode, true));
}

// The event loop waiting for its events for `ms`, as the app's own does
// (processEvents with a time would spin while nothing is pending).
void idle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The process's CPU share of one core over `seconds`, the event loop running.
double cpuShare(int seconds) {
    const qint64 wall0 = monotonicNs(), cpu0 = cpuNs();
    idle(seconds * 1000);
    return 100.0 * double(cpuNs() - cpu0) / double(monotonicNs() - wall0);
}

// The floor of an animated window: a bare window of the same size repainting
// at 60 Hz, filling itself and drawing a line of text.
class BareWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor::fromHsv(int(m_frame++ % 360), 40, 250));
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("frame %1").arg(m_frame));
    }

private:
    quint64 m_frame = 0;
};

int bareProbe(int argc, char** argv, int seconds) {
    QApplication app(argc, argv);
    BareWindow w;
    w.resize(440, 700);
    w.show();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &w, qOverload<>(&QWidget::update));
    tick.start(16);
    idle(3000);
    std::printf("cpu %.2f\n", cpuShare(seconds));
    std::fflush(stdout);
    std::_Exit(0);
}

int probe(int argc, char** argv, const QString& shots = QString(), const QString& cpuMode = QString(),
          int cpuSeconds = 0) {
    QApplication app(argc, argv);
    fake::FakeBackend backend;
    backend.enableDemo();
    if (!backend.start()) return 1;
    RemoteShopApi::setBaseUrlForTesting(backend.apiBase());
    ConnectivityService::setPlatformForTesting(std::make_shared<LocalLink>());
    CurrencyService::setRatesBaseUrlForTesting(backend.origin());
    if (!QCoro::waitFor(Session::init()).ok()) return 1;
    const auto failed = QCoro::waitFor(Session::login(QString::fromLatin1(fake::FakeBackend::kDemoEmail),
                                                      QString::fromLatin1(fake::FakeBackend::kDemoPassword)));
    if (failed) {
        std::fprintf(stderr, "dashboard_bench: sign-in failed: %s\n", failed->toLocal8Bit().constData());
        return 1;
    }

    const qint64 t0 = monotonicNs(), cpu0 = cpuNs();
    ToviraEngineProject project{};
    project.struct_size = int(sizeof project);
    // The module beside the bench, so a copied build compares with another.
    const QString beside = QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                           QFileInfo(QStringLiteral(TOVIRA_APP_MODULE)).fileName();
    const QByteArray module =
        QFile::encodeName(QFileInfo::exists(beside) ? beside : QStringLiteral(TOVIRA_APP_MODULE));
    project.app_module_path = module.constData();
    ToviraEngine* engine = tovira_engine_create(&project);
    ToviraView* view = engine ? tovira_view_create(engine, 440, 700) : nullptr;
    if (!view) return 1;
    QWidget host;
    host.resize(440, 700);
    auto* content = static_cast<QWidget*>(tovira_view_widget(view));
    content->setParent(&host);
    content->setGeometry(host.rect());
    host.show();
    QTimer poll;
    poll.setInterval(1);
    // When the splash is first on screen and when the shell replaces it.
    double splashMs = -1, shellMs = -1;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const double now = double(monotonicNs() - t0) / 1e6;
        if (splashMs < 0)
            for (QWidget* w : QApplication::allWidgets())
                if (w->inherits("SplashScreen") && w->isVisible()) splashMs = now;
        if (shellMs < 0 && MainShell::current()) shellMs = now;
        if (!dashboardReady()) return;
        poll.stop();
        if (!shots.isEmpty()) {
            takeShots(host, shots);
            std::_Exit(0);
        }
        if (!cpuMode.isEmpty()) {
            chooseMode(cpuMode);
            idle(3000);
            std::printf("cpu %.2f\n", cpuShare(cpuSeconds));
            // What still moves: the shared frame ticker's subscribers.
            std::printf("ticker %d\n", FrameTicker::subscriberCount());
            std::fflush(stdout);
            std::_Exit(0);
        }
        host.repaint();
        std::printf("frame %.1f %lld %.1f %.1f %.1f\n", double(monotonicNs() - t0) / 1e6,
                    static_cast<long long>(statusKb("VmHWM:")), double(cpuNs() - cpu0) / 1e6, splashMs, shellMs);
        std::fflush(stdout);
        QTimer::singleShot(1000, [] {
            std::printf("peak %lld\n", static_cast<long long>(statusKb("VmHWM:")));
            std::fflush(stdout);
            std::_Exit(0);
        });
    });
    poll.start();
    return app.exec();
}

struct Run {
    double frameMs = -1, frameMb = -1, peakMb = -1, cpuMs = -1, splashMs = -1, shellMs = -1;
};

QProcessEnvironment freshHome(const QTemporaryDir& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
    return env;
}

// One fresh process on the dashboard in `mode` ("bare" for the bare window):
// its CPU share, or -1.
double cpuOnce(const QString& self, const QString& mode, int seconds) {
    QTemporaryDir home;
    QProcess p;
    p.setProcessEnvironment(freshHome(home));
    p.setProgram(self);
    p.setArguments({QStringLiteral("--cpu-probe"), mode, QString::number(seconds)});
    p.start();
    if (!p.waitForFinished(60000 + seconds * 1000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
        if (line.startsWith("cpu ")) return line.mid(4).toDouble();
    return -1;
}

Run runOnce(const QString& self) {
    QTemporaryDir home;
    QProcess p;
    p.setProcessEnvironment(freshHome(home));
    p.setProgram(self);
    p.setArguments({QStringLiteral("--probe")});
    p.start();
    Run r;
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.value(0) == "frame") {
            r.frameMs = f.value(1).toDouble();
            r.frameMb = double(f.value(2).toLongLong()) / 1024.0;
            r.cpuMs = f.value(3).toDouble();
            r.splashMs = f.value(4).toDouble();
            r.shellMs = f.value(5).toDouble();
        }
        if (f.value(0) == "peak") r.peakMb = double(f.value(1).toLongLong()) / 1024.0;
    }
    return r;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && QByteArray(argv[1]) == "--probe") return probe(argc, argv);
    if (argc > 2 && QByteArray(argv[1]) == "--shots") {
        const QString dir = QString::fromLocal8Bit(argv[2]);
        return probe(argc, argv, dir);
    }
    if (argc > 3 && QByteArray(argv[1]) == "--cpu-probe") {
        const QString mode = QString::fromLatin1(argv[2]);
        const int seconds = std::max(1, atoi(argv[3]));
        if (mode == QLatin1String("bare")) return bareProbe(argc, argv, seconds);
        return probe(argc, argv, QString(), mode, seconds);
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "dashboard_bench needs a display; run it under xvfb-run -a\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "--modes") {
        const int seconds = argc > 2 ? std::max(1, atoi(argv[2])) : 20;
        const int runs = argc > 3 ? std::max(1, atoi(argv[3])) : 3;
        const QStringList modes = {QStringLiteral("bare"),    QStringLiteral("normal"), QStringLiteral("newyear"),
                                   QStringLiteral("pharaoh"), QStringLiteral("zombie"), QStringLiteral("gaming")};
        std::vector<std::vector<double>> shares(size_t(modes.size()));
        std::printf("CPU %% of a core over %d s, a fresh process each\nrun", seconds);
        for (const QString& m : modes) std::printf("  %8s", m.toLatin1().constData());
        std::printf("\n");
        for (int i = 0; i < runs; ++i) {
            std::printf("%3d", i + 1);
            for (qsizetype m = 0; m < modes.size(); ++m) {
                const double share = cpuOnce(QCoreApplication::applicationFilePath(), modes[m], seconds);
                if (share < 0) {
                    std::fprintf(stderr, "\n%s: no figure\n", modes[m].toLatin1().constData());
                    return 1;
                }
                shares[size_t(m)].push_back(share);
                std::printf("  %8.1f", share);
                std::fflush(stdout);
            }
            std::printf("\n");
        }
        std::printf("median");
        for (const auto& v : shares) std::printf("  %5.1f", median(v));
        std::printf("\nmedian / bare:");
        for (size_t m = 1; m < shares.size(); ++m)
            std::printf("  %s %.1fx", modes[qsizetype(m)].toLatin1().constData(),
                        median(shares[m]) / median(shares[0]));
        std::printf("\n");
        return 0;
    }
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    std::vector<double> frame, peak, cpu;
    std::printf(
        "run  dashboard frame ms  without splash hold ms  CPU ms  splash shown  shell  MB at frame  peak MB\n");
    for (int i = 0; i < runs; ++i) {
        const Run r = runOnce(QCoreApplication::applicationFilePath());
        if (r.frameMs < 0) {
            std::fprintf(stderr, "run %d drew no dashboard\n", i + 1);
            return 1;
        }
        std::printf("%3d  %18.1f  %22.1f  %6.1f  %12.1f  %5.1f  %11.1f  %7.1f\n", i + 1, r.frameMs,
                    r.frameMs - kSplashHoldMs, r.cpuMs, r.splashMs, r.shellMs, r.frameMb, r.peakMb);
        frame.push_back(r.frameMs);
        cpu.push_back(r.cpuMs);
        peak.push_back(r.peakMb);
    }
    std::printf(
        "median: dashboard frame %.1f ms (%.1f ms without the splash's %.0f ms hold; min %.1f), CPU %.1f ms, peak "
        "%.1f MB (max %.1f)\n",
        median(frame), median(frame) - kSplashHoldMs, kSplashHoldMs,
        *std::min_element(frame.begin(), frame.end()) - kSplashHoldMs, median(cpu), median(peak),
        *std::max_element(peak.begin(), peak.end()));
    return 0;
}
