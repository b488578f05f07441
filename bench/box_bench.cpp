// Targets: a put under 10 µs on average; opening a box of 10,000 frames
// under 20 ms.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "core/box_store.h"

namespace {

const QString kBox = QStringLiteral("bench_box");
constexpr int kPuts = 10000;

// A value the size of a typical session entry (a cached JSON answer line).
const QString kValue = QStringLiteral(R"({"id":1234,"name":"Bench User","balance":"15.75"})");

QStringList makeKeys(int n) {
    QStringList keys;
    for (int i = 0; i < n; ++i) keys << QStringLiteral("setting_key_%1").arg(i);
    return keys;
}

Box* freshBox(const QTemporaryDir& dir, bool keepFile) {
    QCoro::waitFor(BoxStore::closeAllForTesting());
    BoxStore::setFolder(dir.path());
    if (!keepFile) QFile::remove(BoxStore::boxPath(kBox));
    return QCoro::waitFor(BoxStore::open(kBox, BoxKind::Text)).box;
}

QCoro::Task<bool> putAll(Box* box, const QStringList& keys) {
    bool ok = true;
    for (int i = 0; i < kPuts; ++i) ok &= (co_await box->put(keys[i % keys.size()], kValue)).ok();
    co_return ok;
}

// Arg: how many distinct keys the puts cycle through. 10,000 never compacts;
// 1 is the coin counter's pattern, compacting after every 61 puts.
void BM_Put10000(benchmark::State& state) {
    QTemporaryDir dir;
    const QStringList keys = makeKeys(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        Box* box = freshBox(dir, false);
        state.ResumeTiming();
        if (!box || !QCoro::waitFor(putAll(box, keys))) state.SkipWithError("put failed");
    }
    state.counters["per_put"] =
        benchmark::Counter(kPuts, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    QCoro::waitFor(BoxStore::closeAllForTesting());
}
BENCHMARK(BM_Put10000)->Arg(10000)->Arg(50)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Open10000Frames(benchmark::State& state) {
    QTemporaryDir dir;
    Box* box = freshBox(dir, false);
    if (!box || !QCoro::waitFor(putAll(box, makeKeys(kPuts)))) state.SkipWithError("setup failed");
    for (auto _ : state) {
        state.PauseTiming();
        QCoro::waitFor(BoxStore::closeAllForTesting());
        BoxStore::setFolder(dir.path());
        state.ResumeTiming();
        const auto r = QCoro::waitFor(BoxStore::open(kBox, BoxKind::Text));
        if (!r.box || r.box->liveCount() != kPuts) state.SkipWithError("open failed");
    }
    QCoro::waitFor(BoxStore::closeAllForTesting());
}
BENCHMARK(BM_Open10000Frames)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
