// The cost of one frame of each banner scene and parade at 440 x 700 and a
// device pixel ratio of 2, as the screens draw them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QThreadPool>

#include "art/desert_scene.h"
#include "art/gaming_art.h"
#include "art/gaming_fx.h"
#include "art/graveyard_scene.h"
#include "art/santa_art.h"
#include "frame_loop.h"

namespace {

constexpr QSize kSize(440, 700);
constexpr double kDpr = 2.0;

template <class Paint>
void frames(benchmark::State& state, Paint paint) {
    benchFrames(state, kSize, kDpr, paint);
}

template <class Painter>
void scene(benchmark::State& state) {
    frames(state, [](QPainter& p, double t) {
        ValueNotifier<double> clock(t);
        Painter(clock, false).paint(p, kSize);
    });
}

template <class Painter, class Act>
void parade(benchmark::State& state) {
    const Act act = Act(state.range(0));
    frames(state, [act](QPainter& p, double t) {
        ValueNotifier<double> walk(0.2 + 0.6 * (t - std::floor(t)));
        ValueNotifier<Act> a(act);
        Painter(walk, a).paint(p, kSize);
    });
}

void flight(benchmark::State& state) {
    frames(state, [](QPainter& p, double t) {
        ValueNotifier<double> f(0.2 + 0.6 * (t - std::floor(t)));
        FlightPainter(f).paint(p, QSizeF(440, 170));
    });
}

void cardFx(benchmark::State& state) {
    frames(state, [](QPainter& p, double t) {
        ValueNotifier<double> clock(t);
        HudPainter(clock).paint(p, QSizeF(400, 200));
        RgbBorderPainter(clock, 28, 1.6).paint(p, QSizeF(400, 200));
    });
}

}  // namespace

BENCHMARK(scene<ArenaScenePainter>)->Name("arena")->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(scene<DesertScenePainter>)->Name("desert")->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(scene<GraveyardScenePainter>)->Name("graveyard")->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(parade<GamingParadePainter, GamingAct>)
    ->Name("gaming_parade")
    ->DenseRange(0, 2)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(parade<ParadePainter, PharaohAct>)
    ->Name("pharaoh_parade")
    ->DenseRange(0, 2)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(parade<ZombieParadePainter, ZombieAct>)
    ->Name("zombie_parade")
    ->DenseRange(0, 3)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(flight)->Name("santa_flight")->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(cardFx)->Name("gaming_card_fx")->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Qt spreads large fills over its thread pool; on a loaded machine the
    // hand-offs cost more than the fills. ART_BENCH_THREADS=1 measures one thread.
    if (const int n = qEnvironmentVariableIntValue("ART_BENCH_THREADS"); n > 0)
        QThreadPool::globalInstance()->setMaxThreadCount(n);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
