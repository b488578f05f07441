// One frame of each banner scene at 440 x 700 and of the snow at the window
// sizes it covers, with the drawing code compiled in at -O2 (the figures of a
// release build, whatever the preset).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "art/art_canvas.h"
#include "art/desert_scene.h"
#include "art/gaming_art.h"
#include "art/graveyard_scene.h"
#include "frame_loop.h"
#include "modes/views/overlay_painters.h"

namespace {

// As a banner draws it: on a pool thread, then copied to the window.
template <class Painter>
void scene(benchmark::State& state) {
    Art::PooledFrame frame;
    benchFrames(state, QSize(440, 700), 2.0, [&frame](QPainter& p, double t) {
        frame.paint(p, QSize(440, 700), [t](QPainter& canvas) {
            ValueNotifier<double> clock(t);
            Painter(clock, false).paint(canvas, QSizeF(440, 700));
        });
    });
}

// Straight into the window's image, every large fill split over Qt's pool.
template <class Painter>
void sceneDirect(benchmark::State& state) {
    benchFrames(state, QSize(440, 700), 2.0, [](QPainter& p, double t) {
        ValueNotifier<double> clock(t);
        Painter(clock, false).paint(p, QSizeF(440, 700));
    });
}

void snow(benchmark::State& state) {
    static const Snowfall field;
    const QSize size(int(state.range(0)), int(state.range(1)));
    benchFrames(state, size, double(state.range(2)),
                [size](QPainter& p, double t) { SnowPainter(field, t, true).paint(p, QSizeF(size)); });
}

}  // namespace

// CPU time is the process's: Qt hands large fills to its own thread pool.
BENCHMARK(scene<ArenaScenePainter>)->Name("arena")->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(scene<DesertScenePainter>)->Name("desert")->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(scene<GraveyardScenePainter>)->Name("graveyard")->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(sceneDirect<ArenaScenePainter>)
    ->Name("arena_direct")
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(sceneDirect<DesertScenePainter>)
    ->Name("desert_direct")
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(sceneDirect<GraveyardScenePainter>)
    ->Name("graveyard_direct")
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(snow)
    ->Name("snow")
    ->Args({440, 700, 1})
    ->Args({440, 700, 2})
    ->Args({1280, 800, 1})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
