#pragma once

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QSize>

// Paints one frame per iteration into a cleared image of `size` at `dpr`, the
// clock moving on by a sixtieth of a second each time.
template <class Paint>
void benchFrames(benchmark::State& state, QSize size, double dpr, Paint paint) {
    QImage img(size * dpr, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    double t = 1.0;
    for (auto _ : state) {
        img.fill(Qt::transparent);
        QPainter p(&img);
        paint(p, t);
        p.end();
        t += 1.0 / 60;
        benchmark::DoNotOptimize(img.constBits());
    }
}
