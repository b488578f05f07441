// Targets: a put under 10 µs of wall time on average, also while cycling
// over 50 keys (a compaction every 61 puts); opening a box of 10,000 frames
// under 20 ms. The baseline is the bare append of the same frames to a file,
// the floor of a put. Each figure gives the CPU time per put (`per_put`) and
// the wall time per put (`wall_per_put`), which includes waiting for the disk.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>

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

using Wall = std::chrono::steady_clock;

void perPut(benchmark::State& state, Wall::duration wall) {
    state.counters["per_put"] =
        benchmark::Counter(kPuts, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["wall_per_put"] =
        benchmark::Counter(std::chrono::duration<double>(wall).count() / (double(state.iterations()) * kPuts),
                           benchmark::Counter::kDefaults, benchmark::Counter::kIs1000);
}

// Arg: how many distinct keys the puts cycle through. 10,000 never compacts;
// 1 is the coin counter's pattern, compacting after every 61 puts.
void BM_Put10000(benchmark::State& state) {
    QTemporaryDir dir;
    const QStringList keys = makeKeys(int(state.range(0)));
    Wall::duration wall{};
    for (auto _ : state) {
        state.PauseTiming();
        Box* box = freshBox(dir, false);
        state.ResumeTiming();
        const auto t0 = Wall::now();
        if (!box || !QCoro::waitFor(putAll(box, keys))) state.SkipWithError("put failed");
        wall += Wall::now() - t0;
    }
    perPut(state, wall);
    QCoro::waitFor(BoxStore::closeAllForTesting());
}
BENCHMARK(BM_Put10000)->Arg(10000)->Arg(50)->Arg(1)->Unit(benchmark::kMillisecond);

// The floor: the frames a put of the bench writes, appended with one
// system call each and nothing else.
void BM_BareAppend10000(benchmark::State& state) {
    QTemporaryDir dir;
    const QByteArray frame(int(4 + 2 + QByteArray("setting_key_49").size() + 1 + 4 + kValue.toUtf8().size() + 4),
                           'x');
    Wall::duration wall{};
    for (auto _ : state) {
        state.PauseTiming();
        const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("bare")));
        ::unlink(path.constData());
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        state.ResumeTiming();
        const auto t0 = Wall::now();
        off_t at = 0;
        for (int i = 0; i < kPuts; ++i, at += frame.size())
            if (::pwrite(fd, frame.constData(), size_t(frame.size()), at) != frame.size())
                state.SkipWithError("write failed");
        wall += Wall::now() - t0;
        state.PauseTiming();
        ::close(fd);
        state.ResumeTiming();
    }
    perPut(state, wall);
}
BENCHMARK(BM_BareAppend10000)->Unit(benchmark::kMillisecond);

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
