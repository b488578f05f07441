// Start-up of the host program: from the moment the process is started to
// its first frame on screen, the first image it sends to the X server (the
// backing store's first flush, bench/first_image.h), the CPU time it took
// until then (all threads), the shared objects loaded then and the peak
// memory then and a second later, over several runs. The first paint event
// is given too: the frame still has to be composed and handed over after it.
// Each run is a fresh process with an empty home folder (a first start),
// signed out and then signed in (a home holding a signed-in session made
// once by startup_session). Two baselines run in turn with it: a bare Qt
// window of the same size, the floor of a first frame here, and the same
// window with one line of text, since the first text of a process sets up
// the font database (fontconfig), which a first frame with words cannot
// skip. Needs an X display: run it under xvfb-run -a.
//
//   startup_bench [runs]        drives the runs and prints the figures
//   startup_bench --probe       one run (the host program with a stopwatch)
//   startup_bench --probe-bare  one run of the bare window
//   startup_bench --probe-text  one run of the window with a line of text
#include <link.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "first_image.h"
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

// The shared objects loaded now (the executable and the vDSO left out):
// asked of the dynamic loader, quick enough to ask inside the first flush.
int loadedObjects() {
    int n = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* count) {
            if (info->dlpi_name && info->dlpi_name[0] && strstr(info->dlpi_name, "linux-vdso") == nullptr)
                ++*static_cast<int*>(count);
            return 0;
        },
        &n);
    return n;
}

// Prints when the window is shown and when it first paints; the first
// image on screen comes through firstImageSeen.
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
            std::printf("paint %lld %lld\n", static_cast<long long>(monotonicNs()),
                        static_cast<long long>(cpu.tv_sec) * 1'000'000'000 + cpu.tv_nsec);
        }
        return false;
    }

private:
    QWidget* m_window;
    bool m_shown = false;
    bool m_painted = false;
};

}  // namespace

// Inside the flush: the stamp is kept and the rest waits for the event loop.
static void firstImageSeen(const FirstImageStamp* s) {
    const FirstImageStamp stamp = *s;
    const int objects = loadedObjects();
    QTimer::singleShot(0, [stamp, objects] {
        std::printf("frame %lld %lld %d %lld\n", stamp.monotonicNs, stamp.peakKb, objects, stamp.cpuNs);
        std::fflush(stdout);
    });
    QTimer::singleShot(1000, [] {
        std::printf("peak %lld\n", static_cast<long long>(statusKb("VmHWM:")));
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
}

namespace {

int probe(int argc, char** argv) {
    const EngineProject project = projectBesideExecutable(executableDir());
    PendingEngineApi pending(QFile::decodeName(project.appModulePath));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tovira"));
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
    double shownMs = -1, paintMs = -1, frameMs = -1;
    double paintCpuMs = -1, cpuMs = -1;
    double framePeakMb = -1, peakMb = -1;
    int objects = -1;
};

enum What { App, SignedIn, Bare, Text, kWhats };
const char* const kWhat[] = {"app", "in", "bare", "text"};

void copyFolder(const QString& from, const QString& to) {
    QDir().mkpath(to);
    const QDir src(from);
    for (const QFileInfo& f : src.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString target = to + QLatin1Char('/') + f.fileName();
        if (f.isDir()) copyFolder(f.filePath(), target);
        else QFile::copy(f.filePath(), target);
    }
}

QProcessEnvironment probeEnvironment(const QString& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_DOCUMENTS_DIR"), home + QStringLiteral("/Documents"));
    // No credential store: the session's token lives in its box.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
    return env;
}

Run runOnce(const QString& self, What what, const QString& signedInHome) {
    QTemporaryDir home;
    if (what == SignedIn) copyFolder(signedInHome, home.path());
    QProcess p;
    p.setProcessEnvironment(probeEnvironment(home.path()));
    p.setProgram(self);
    p.setArguments({what == Bare   ? QStringLiteral("--probe-bare")
                    : what == Text ? QStringLiteral("--probe-text")
                                   : QStringLiteral("--probe")});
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
        if (f.value(0) == "paint") {
            r.paintMs = double(f.value(1).toLongLong() - t0) / 1e6;
            r.paintCpuMs = double(f.value(2).toLongLong()) / 1e6;
        }
        if (f.value(0) == "frame") {
            r.frameMs = double(f.value(1).toLongLong() - t0) / 1e6;
            r.framePeakMb = double(f.value(2).toLongLong()) / 1024.0;
            r.objects = f.value(3).toInt();
            r.cpuMs = double(f.value(4).toLongLong()) / 1e6;
        }
        if (f.value(0) == "peak") r.peakMb = double(f.value(1).toLongLong()) / 1024.0;
    }
    return r;
}

// A home folder holding a signed-in session, made by the helper beside this
// bench; empty when it is missing or fails.
QString makeSignedInHome(const QTemporaryDir& dir) {
    const QString helper = QCoreApplication::applicationDirPath() + QStringLiteral("/startup_session");
    QProcess p;
    p.setProcessEnvironment(probeEnvironment(dir.path()));
    p.start(helper, {});
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "startup_bench: %s made no signed-in home: %s\n", helper.toLocal8Bit().constData(),
                     p.readAllStandardError().constData());
        return {};
    }
    return dir.path();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

QByteArray loadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray("?");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && QByteArray(argv[1]) == "--probe") return probe(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "--probe-bare") return probeBare(argc, argv, false);
    if (argc > 1 && QByteArray(argv[1]) == "--probe-text") return probeBare(argc, argv, true);
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "startup_bench needs an X display; run it under xvfb-run -a\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    QTemporaryDir signedInDir;
    const QString signedInHome = makeSignedInHome(signedInDir);
    if (signedInHome.isEmpty()) return 1;
    struct Series {
        std::vector<double> shown, paint, frame, framePeak, peak, cpu, paintCpu;
        int objects = -1;
    } series[kWhats];
    std::printf("load before: %s\n", loadAverage().constData());
    std::printf("run  what  shown ms  paint ms  frame ms  paint CPU  frame CPU  objects  peak MB  1 s MB\n");
    for (int i = 0; i < runs; ++i) {
        for (int w = 0; w < kWhats; ++w) {
            const Run r = runOnce(QCoreApplication::applicationFilePath(), What(w), signedInHome);
            std::printf("%3d  %-4s  %8.1f  %8.1f  %8.1f  %9.1f  %9.1f  %7d  %7.1f  %6.1f\n", i + 1, kWhat[w],
                        r.shownMs, r.paintMs, r.frameMs, r.paintCpuMs, r.cpuMs, r.objects, r.framePeakMb,
                        r.peakMb);
            if (r.frameMs < 0) {
                std::fprintf(stderr, "run %d (%s) put no image on screen\n", i + 1, kWhat[w]);
                return 1;
            }
            Series& s = series[w];
            s.shown.push_back(r.shownMs);
            s.paint.push_back(r.paintMs);
            s.frame.push_back(r.frameMs);
            s.framePeak.push_back(r.framePeakMb);
            s.peak.push_back(r.peakMb);
            s.cpu.push_back(r.cpuMs);
            s.paintCpu.push_back(r.paintCpuMs);
            s.objects = r.objects;
        }
    }
    std::printf("load after: %s\n", loadAverage().constData());
    const char* const names[] = {"app signed out", "app signed in", "bare window", "window with text"};
    for (int w = 0; w < kWhats; ++w) {
        const Series& s = series[w];
        std::printf(
            "median %s: first frame on screen %.1f ms (min %.1f, max %.1f), CPU %.1f ms; first paint event "
            "%.1f ms, CPU %.1f ms; %d shared objects, peak %.1f MB at the frame, %.1f MB a second later\n",
            names[w], median(s.frame), *std::min_element(s.frame.begin(), s.frame.end()),
            *std::max_element(s.frame.begin(), s.frame.end()), median(s.cpu), median(s.paint), median(s.paintCpu),
            s.objects, median(s.framePeak), median(s.peak));
    }
    for (int a = App; a <= SignedIn; ++a)
        for (int w = Bare; w <= Text; ++w)
            std::printf("%s / %s: first frame %.2fx wall, %.2fx CPU, %.2fx peak memory\n", names[a], names[w],
                        median(series[a].frame) / median(series[w].frame),
                        median(series[a].cpu) / median(series[w].cpu),
                        median(series[a].framePeak) / median(series[w].framePeak));
    return 0;
}
