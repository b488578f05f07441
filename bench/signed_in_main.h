#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

#include "screen_session.h"

namespace bench {

// A bench's whole main: its benchmarks run while `current` points at a
// signed-in session, which is gone again when they end.
inline int runSignedIn(int argc, char** argv, ScreenSession*& current) {
    QApplication app(argc, argv);
    ScreenSession s;
    if (!s.start()) return 1;
    current = &s;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    current = nullptr;
    return 0;
}

}  // namespace bench
