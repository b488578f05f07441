// Start-up of the host program: from the moment the process is started to
// the splash's first frame on screen, the CPU time it took until then (all
// threads), the shared objects mapped then and the peak memory of the first
// second, over several runs. Each run is a fresh process with an empty home folder
// (a first start). Two baselines run in turn with it: a bare Qt window of
// the same size, the floor of a first frame here, and the same window with
// one line of text, since the first text of a process sets up the font
// database (fontconfig), which a first frame with words cannot skip. Needs a
// display: run it under xvfb-run -a.
//
//   startup_bench [runs]        drives the runs and prints the figures
//   startup_bench --probe       one run (the host program with a stopwatch)
//   startup_bench --probe-bare  one run of the bare window
//   startup_bench --probe-text  one run of the window with a line of text
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "runner/engine_loader.h"
#include "runner/host_window.h"

namespace {

qint64 monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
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

// The shared objects the process has mapped.
int mappedObjects() {
    QFile f(QStringLiteral("/proc/self/maps"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    QSet<QByteArray> files;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const qsizetype at = line.indexOf('/');
        if (at < 0) continue;
        const QByteArray path = line.mid(at);
        if (path.contains(".so")) files.insert(path);
    }
    return int(files.size());
}

// Prints when the window is shown and when it first paints.
class Stopwatch : public QObject {
public:
    explicit Stopwatch(QWidget* window) : m_window(window) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == m_window && e->type() == QEvent::Show && !m_shown) {
            m_shown = true;
            std::printf("shown %lld\n", static_cast<long long>(monotonicNs()));
        }
        if (e->type() == QEvent::Paint && m_shown && !m_painted && o->isWidgetType() &&
            static_cast<QWidget*>(o)->window() == m_window) {
            m_painted = true;
            timespec cpu{};
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
            std::printf("frame %lld %lld %d %lld\n", static_cast<long long>(monotonicNs()),
                        static_cast<long long>(statusKb("VmHWM:")), mappedObjects(),
                        static_cast<long long>(cpu.tv_sec) * 1'000'000'000 + cpu.tv_nsec);
            std::fflush(stdout);
            QTimer::singleShot(1000, [] {
                std::printf("peak %lld\n", static_cast<long long>(statusKb("VmHWM:")));
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    QWidget* m_window;
    bool m_shown = false;
    bool m_painted = false;
};

int probe(int argc, char** argv) {
    const EngineProject project = projectBesideExecutable(executableDir());
    PendingEngineApi pending(QFile::decodeName(project.appModulePath));
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QString error;
    const auto api = pending.take(&error);
    if (!api) {
        std::fprintf(stderr, "startup_bench: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    HostWindow window(*api, project);
    Stopwatch watch(&window);
    app.installEventFilter(&watch);
    if (!window.open(QStringLiteral("Tovira"), QPoint(80, 20), QSize(440, 700))) return 1;
    const int code = app.exec();
    window.teardown();
    return code;
}

// A plain window of the host's size, painted once, with a line of text or not.
int probeBare(int argc, char** argv, bool text) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QWidget window;
    if (text) (new QLabel(QStringLiteral("Tovira"), &window))->move(20, 20);
    window.setWindowTitle(QStringLiteral("Tovira"));
    window.setGeometry(80, 20, 440, 700);
    Stopwatch watch(&window);
    app.installEventFilter(&watch);
    window.show();
    return app.exec();
}

struct Run {
    double shownMs = -1, frameMs = -1;
    double peakMb = -1;
    double cpuMs = -1;
    int objects = -1;
};

enum class What { App, Bare, Text };
const char* const kWhat[] = {"app", "bare", "text"};

Run runOnce(const QString& self, What what) {
    QTemporaryDir home;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
    p.setProcessEnvironment(env);
    p.setProgram(self);
    p.setArguments({what == What::App    ? QStringLiteral("--probe")
                    : what == What::Bare ? QStringLiteral("--probe-bare")
                                         : QStringLiteral("--probe-text")});
    const qint64 t0 = monotonicNs();
    p.start();
    Run r;
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.value(0) == "shown") r.shownMs = double(f.value(1).toLongLong() - t0) / 1e6;
        if (f.value(0) == "frame") {
            r.frameMs = double(f.value(1).toLongLong() - t0) / 1e6;
            r.objects = f.value(3).toInt();
            r.cpuMs = double(f.value(4).toLongLong()) / 1e6;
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
    if (argc > 1 && QByteArray(argv[1]) == "--probe-bare") return probeBare(argc, argv, false);
    if (argc > 1 && QByteArray(argv[1]) == "--probe-text") return probeBare(argc, argv, true);
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "startup_bench needs a display; run it under xvfb-run -a\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    struct Series {
        std::vector<double> shown, frame, peak, cpu;
        int objects = -1;
    } series[3];
    std::printf("run  what   shown ms  first frame ms  CPU ms  objects  peak MB\n");
    for (int i = 0; i < runs; ++i) {
        for (int w = 0; w < 3; ++w) {
            const Run r = runOnce(QCoreApplication::applicationFilePath(), What(w));
            std::printf("%3d  %-5s  %8.1f  %14.1f  %6.1f  %7d  %7.1f\n", i + 1, kWhat[w], r.shownMs, r.frameMs,
                        r.cpuMs, r.objects, r.peakMb);
            if (r.frameMs < 0) {
                std::fprintf(stderr, "run %d drew no frame\n", i + 1);
                return 1;
            }
            Series& s = series[w];
            s.shown.push_back(r.shownMs);
            s.frame.push_back(r.frameMs);
            s.peak.push_back(r.peakMb);
            s.cpu.push_back(r.cpuMs);
            s.objects = r.objects;
        }
    }
    const char* const names[] = {"app", "bare window", "window with text"};
    for (int w = 0; w < 3; ++w) {
        const Series& s = series[w];
        std::printf(
            "median %s: shown %.1f ms, first frame %.1f ms (min %.1f, max %.1f), CPU %.1f ms, %d shared "
            "objects, peak %.1f MB (max %.1f)\n",
            names[w], median(s.shown), median(s.frame), *std::min_element(s.frame.begin(), s.frame.end()),
            *std::max_element(s.frame.begin(), s.frame.end()), median(s.cpu), s.objects, median(s.peak),
            *std::max_element(s.peak.begin(), s.peak.end()));
    }
    for (int w = 1; w < 3; ++w)
        std::printf("app / %s: first frame %.2fx, CPU %.2fx\n", names[w],
                    median(series[0].frame) / median(series[w].frame),
                    median(series[0].cpu) / median(series[w].cpu));
    return 0;
}
