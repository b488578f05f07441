// One frame of each mode banner as the dashboard repaints it: the whole
// banner widget (scene, corners and border, texts with their glows, tune
// pill, and the gaming one's turning frame) rendered at 408 x 182 logical
// pixels (a 440 px window less the dashboard's insets), device pixel ratio 2,
// the clocks moving on by a sixtieth of a second each frame.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <memory>

#include "art/art_views.h"
#include "art/gaming_fx.h"
#include "modes/views/mode_banners.h"
#include "toolkit/animation_preference.h"

namespace {

constexpr QSize kSize(408, ModeBanner::kHeight);
constexpr double kDpr = 2.0;

template <class Banner, bool cardOnly = false>
void banner(benchmark::State& state) {
    auto view = std::make_unique<Banner>();
    view->resize(kSize);
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->show();
    QCoreApplication::processEvents();
    QImage image(kSize * kDpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kDpr);
    RgbFrame* frame = view->template findChild<RgbFrame*>();
    double t = 1.0;
    for (auto _ : state) {
        view->scene()->clock().value().setValue(t);
        if (frame) frame->clock().value().setValue(t);
        if (cardOnly) view->card()->render(&image);
        else view->render(&image);
        t += 1.0 / 60;
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The load of the machine while the figures were taken (other builds run).
std::string loadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return "unknown";
    return f.readLine().trimmed().toStdString();
}

}  // namespace

// CPU time is the process's: the scenes draw on Qt's pool.
BENCHMARK(banner<PharaohBanner>)->Name("pharaoh_banner")->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(banner<ZombieBanner>)->Name("zombie_banner")->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(banner<GamingBanner>)->Name("gaming_banner")->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
// The card alone, without the frame widget around it (its scene draws the ring).
BENCHMARK(banner<GamingBanner, true>)
    ->Name("gaming_banner_without_frame")
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The clocks are moved by hand: no ticker runs underneath.
    AnimationPreference::setDisabledForTesting(true);
    benchmark::AddCustomContext("loadavg_before", loadAverage());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("loadavg after: %s\n", loadAverage().c_str());
    return 0;
}
