// One PIN check against a record made with the default rounds. The goal is
// about 50 ms: slow for anyone searching the 10,000 PINs, fine on the UI
// thread.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "core/box_store.h"
#include "core/json.h"
#include "core/pin_store.h"
#include "core/session.h"

static void BM_VerifyPin(benchmark::State& state) {
    QTemporaryDir dir;
    BoxStore::setFolder(dir.path());
    QCoro::waitFor(Session::saveCurrentUser(Json{{"id", 1}}));
    QCoro::waitFor(PinStore::setPin(QStringLiteral("1234")));
    for (auto _ : state) benchmark::DoNotOptimize(PinStore::verifyPin(QStringLiteral("1234")));
    QCoro::waitFor(BoxStore::closeAllForTesting());
}
BENCHMARK(BM_VerifyPin)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
