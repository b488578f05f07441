// The cost of one frame of the New Year countdown and of its fireworks at
// 440 x 700 and a device pixel ratio of 2, drawn as the countdown screen
// draws them: the page, then the ring and the popping second, or the bursts.
// The *_screen figures render the whole countdown page, its texts and
// buttons too, as the window repaints it with each frame.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QThreadPool>
#include <cmath>
#include <memory>

#include "frame_loop.h"
#include "modes/audio_player.h"
#include "modes/new_year_event.h"
#include "modes/views/new_year_countdown.h"
#include "modes/views/new_year_painters.h"
#include "toolkit/clock.h"
#include "toolkit/frame_ticker.h"
#include "toolkit/one_shot_timer.h"

namespace {

constexpr QSize kSize(440, 700);
constexpr double kDpr = 2.0;
const QRectF kDial(95, 180, 250, 250);

void countdown(benchmark::State& state) {
    benchFrames(state, kSize, kDpr, [](QPainter& p, double t) {
        paintCountdownBackdrop(p, kSize);
        // The second changes each second; the pop runs over its first half.
        const int second = 30 - int(std::floor(t)) % 30;
        const double pop = std::min(1.0, 2 * (t - std::floor(t)));
        p.save();
        p.translate(kDial.topLeft());
        RingPainter(second / 30.0).paint(p, kDial.size());
        p.restore();
        paintCountdownNumber(p, kDial, second, pop);
    });
}

void fireworks(benchmark::State& state) {
    const double from = double(state.range(0));
    benchFrames(state, kSize, kDpr, [from](QPainter& p, double t) {
        paintCountdownBackdrop(p, kSize);
        FireworksPainter(from + std::fmod(t, 10.0)).paint(p, kSize);
    });
}

// Plays nothing: the bench times pictures, not sound.
class SilentPlayer : public AudioPlayer {
public:
    void play(const QString&, double, quint64) override {}
    void stop() override {}
};

// The clock by hand, timers that wait for it and no sound, for the page.
struct PageClock {
    ManualClock clock;
    PageClock() {
        clock.install();
        OneShotTimer::setManualForTesting(true);
        AudioPlayer::setFactoryForTesting([] { return std::unique_ptr<AudioPlayer>(new SilentPlayer); });
        NewYearEvent::resetForTesting();
    }
    ~PageClock() {
        OneShotTimer::setManualForTesting(false);
        AudioPlayer::setFactoryForTesting(nullptr);
        Clock::resetForTesting();
    }
    qint64 moment() const { return NewYearEvent::newYear().toMSecsSinceEpoch(); }
};

std::unique_ptr<NewYearCountdownScreen> page() {
    auto screen = std::make_unique<NewYearCountdownScreen>();
    screen->resize(kSize);
    screen->setAttribute(Qt::WA_DontShowOnScreen);
    screen->show();
    QCoreApplication::processEvents();
    return screen;
}

// The whole page counting down, a sixtieth of a second a frame, the second
// changing and popping in as the timers and frames come due.
void countdownScreen(benchmark::State& state) {
    PageClock time;
    time.clock.setWall(time.moment() - 29'000);
    auto screen = page();
    QImage image(kSize * kDpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kDpr);
    for (auto _ : state) {
        // Back to 29 s before the moment after 25 s, so it never celebrates.
        if (time.clock.wall() > time.moment() - 4'000) time.clock.setWall(time.moment() - 29'000);
        time.clock.advance(1000 / 60);
        OneShotTimer::fireDueForTesting();
        FrameTicker::tickForTesting();
        screen->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The whole page celebrating, from `range(0)` seconds into the fireworks;
// the timers after the moment (greeting, tune, gift check) never fire.
void fireworksScreen(benchmark::State& state) {
    PageClock time;
    time.clock.setWall(time.moment() + 100);
    auto screen = page();
    time.clock.advance(state.range(0) * 1000);
    FrameTicker::tickForTesting();
    QImage image(kSize * kDpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kDpr);
    for (auto _ : state) {
        time.clock.advance(1000 / 60);
        FrameTicker::tickForTesting();
        screen->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The load of the machine while the figures were taken.
std::string loadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return "unknown";
    return f.readLine().trimmed().toStdString();
}

}  // namespace

BENCHMARK(countdown)->Name("ny_countdown")->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
// Early in the show and near its end (the bursts never stop coming).
BENCHMARK(fireworks)
    ->Name("ny_fireworks")
    ->Arg(0)
    ->Arg(110)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(countdownScreen)->Name("ny_countdown_screen")->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(fireworksScreen)
    ->Name("ny_fireworks_screen")
    ->Arg(0)
    ->Arg(110)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (const int n = qEnvironmentVariableIntValue("ART_BENCH_THREADS"); n > 0)
        QThreadPool::globalInstance()->setMaxThreadCount(n);
    benchmark::AddCustomContext("loadavg_before", loadAverage());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("loadavg after: %s\n", loadAverage().c_str());
    return 0;
}
