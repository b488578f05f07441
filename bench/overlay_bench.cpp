// Mode overlays on a representative screen at 440 x 700 (a header, a list of
// cards under snow caps, the offline banner), offscreen. Prints:
//   painter-only time per frame of each overlay at pixel ratio 1 and 2, and of
//   snow at 1280 x 800;
//   composite time per frame (the whole window brought up to date) with the
//   overlay on and off, mean and 95th percentile;
//   ticker callbacks per second over 10 s, and ticks and paints with the mode
//   off or animations disabled;
//   the process's CPU share over 10 s with snow on at the ticker's rate.
// Run from a release build: overlay_bench [seconds=10]
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "modes/app_modes.h"
#include "modes/views/mode_overlays.h"
#include "modes/views/overlay_painters.h"
#include "theme/snow_cap.h"
#include "toolkit/animation_preference.h"
#include "toolkit/frame_ticker.h"

namespace {

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Stats {
    double mean = 0, p95 = 0;
};
Stats stats(std::vector<double> ms) {
    Stats s;
    if (ms.empty()) return s;
    std::sort(ms.begin(), ms.end());
    for (double v : ms) s.mean += v;
    s.mean /= double(ms.size());
    s.p95 = ms[size_t(double(ms.size() - 1) * 0.95)];
    return s;
}

Stats timePainter(QSize size, double dpr, const std::function<void(QPainter&, QSizeF, double)>& paint) {
    QImage img(size * dpr, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    std::vector<double> ms;
    double t = 3.0;
    for (int i = 0; i < 300; ++i) {
        img.fill(Qt::transparent);
        QElapsedTimer e;
        e.start();
        {
            QPainter p(&img);
            paint(p, QSizeF(size), t);
        }
        ms.push_back(double(e.nsecsElapsed()) / 1e6);
        t += 1.0 / 60;
    }
    return stats(ms);
}

QWidget* representativeScreen() {
    auto* screen = new QWidget;
    screen->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(screen);
    column->setContentsMargins(0, 0, 0, 0);
    auto* banner = new QLabel(QStringLiteral("No internet connection"));
    banner->setStyleSheet(QStringLiteral("background:#b91c1c;color:white;padding:6px"));
    column->addWidget(banner);
    auto* header = new QLabel(QStringLiteral("<b>Tovira</b> — Home"));
    header->setStyleSheet(QStringLiteral("font-size:20px;padding:12px"));
    column->addWidget(header);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto* list = new QWidget;
    auto* cards = new QVBoxLayout(list);
    cards->setContentsMargins(16, 40, 16, 16);
    cards->setSpacing(40);
    for (int i = 0; i < 8; ++i) {
        auto* card = new QWidget;
        card->setAutoFillBackground(true);
        card->setMinimumHeight(110);
        auto* inner = new QVBoxLayout(card);
        inner->addWidget(new QLabel(QStringLiteral("Card %1").arg(i + 1)));
        inner->addWidget(new QLabel(QStringLiteral("Balance 1,250,000 IQD · last activity today")));
        cards->addWidget(new SnowCap(card, 22, 14, i + 1, i == 0));
    }
    scroll->setWidget(list);
    column->addWidget(scroll);
    return screen;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    AnimationPreference::setDisabledForTesting(false);

    static const Snowfall snow;
    static const auto pixels = makePixels();
    static const auto grains = makeGrains();
    static const auto spores = makeSpores();
    const std::vector<std::pair<const char*, std::function<void(QPainter&, QSizeF, double)>>> painters = {
        {"snow", [](QPainter& p, QSizeF s, double t) { SnowPainter(snow, t, true).paint(p, s); }},
        {"pixels", [](QPainter& p, QSizeF s, double t) { PixelPainter(pixels, t, true).paint(p, s); }},
        {"sand", [](QPainter& p, QSizeF s, double t) { SandPainter(grains, t, true).paint(p, s); }},
        {"spores", [](QPainter& p, QSizeF s, double t) { SporePainter(spores, t, true).paint(p, s); }},
    };
    std::printf("painter only, ms per frame (mean / p95)\n");
    for (const auto& [name, paint] : painters)
        for (const double dpr : {1.0, 2.0}) {
            const Stats s = timePainter(QSize(440, 700), dpr, paint);
            std::printf("  %-7s 440x700 dpr %.0f: %.3f / %.3f\n", name, dpr, s.mean, s.p95);
        }
    const Stats wide = timePainter(QSize(1280, 800), 1.0, painters[0].second);
    std::printf("  snow    1280x800 dpr 1: %.3f / %.3f\n", wide.mean, wide.p95);

    NewYear::enabled().setValue(true);
    SnowOverlay window(true, representativeScreen());
    window.resize(440, 700);
    window.show();
    QCoreApplication::processEvents();

    auto composite = [&](bool on) {
        window.setModeOn(on);
        std::vector<double> ms;
        for (int i = 0; i < 200; ++i) {
            QElapsedTimer e;
            e.start();
            if (on) FrameTicker::tickForTesting();
            // The whole window painted, the layer with everything beneath it,
            // as each of the layer's updates does (the ticker's rate limit
            // would skip repaints when ticks come faster than real time).
            const QPixmap frame = window.grab();
            (void)frame;
            ms.push_back(double(e.nsecsElapsed()) / 1e6);
        }
        return stats(ms);
    };
    const Stats off = composite(false), on = composite(true);
    std::printf("composite per frame, ms (mean / p95): snow on %.3f / %.3f, off %.3f / %.3f\n", on.mean, on.p95,
                off.mean, off.p95);

    // Real time: ticks and CPU over `seconds`, snow on.
    int ticks = 0;
    FrameTicker::subscribe(&window, [&](qint64) { ++ticks; });
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    app.exec();
    const double cpu = cpuSeconds() - cpu0, elapsed = double(wall.elapsed()) / 1000;
    std::printf("snow on for %.1f s: %.1f ticker callbacks a second, CPU %.1f %% of one core\n", elapsed,
                ticks / elapsed, 100 * cpu / elapsed);

    // Mode off, and animations disabled: no ticker, no paints.
    window.setModeOn(false);
    const int subscribersOff = FrameTicker::subscriberCount();
    window.setModeOn(true);
    AnimationPreference::setDisabledForTesting(true);
    const int subscribersDisabled = FrameTicker::subscriberCount();
    std::printf("ticker subscribers besides the counter: mode off %d, animations disabled %d\n",
                subscribersOff - 1, subscribersDisabled - 1);
    return 0;
}
