// The cost of one frame of the New Year countdown and of its fireworks at
// 440 x 700 and a device pixel ratio of 2, drawn as the countdown screen
// draws them: the page, then the ring and the popping second, or the bursts.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QThreadPool>
#include <cmath>

#include "frame_loop.h"
#include "modes/views/new_year_painters.h"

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

}  // namespace

BENCHMARK(countdown)->Name("ny_countdown")->Unit(benchmark::kMillisecond);
// Early in the show and near its end (the bursts never stop coming).
BENCHMARK(fireworks)->Name("ny_fireworks")->Arg(0)->Arg(110)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (const int n = qEnvironmentVariableIntValue("ART_BENCH_THREADS"); n > 0)
        QThreadPool::globalInstance()->setMaxThreadCount(n);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
