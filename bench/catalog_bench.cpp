// Catalog search at 100, 1,000 and 10,000 products: one keystroke in the
// search field of the "all cards" catalog, from the key to the window painted
// again, in a window of 440 x 700. The keys type a brand's name and take it
// back ("k", "o", "r", then three backspaces), so they narrow the grid to a
// few groups and widen it to every group again. Goals: under 8 ms a key at
// 1,000 products, under 16 ms at 10,000.
//
// `key_ms` and `key_cpu_ms` are the means of all keys (wall and the
// process's CPU, all threads), `worst_key_ms` the slowest one seen, each
// from the key to the frame handed to the display server. `BM_CatalogOpen`
// gives the catalog's opening, from the push to the grid on screen: CPU
// (`open_cpu_ms`, the in-process backend's serving included, the raw answer
// made beforehand) and the memory the open catalog holds (`rss_mb`); goal
// under 200 ms at 10,000 products. Two baselines: the same key in a bare QLineEdit of the
// same window, the floor of a keystroke here; and the catalog of 1,000
// products painted again without a key, the floor of a frame of it. Needs a display: run it under
// xvfb-run -a (or QT_QPA_PLATFORM=offscreen), from a release build.
#include <benchmark/benchmark.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

#include "catalog_products.h"
#include "home/catalog_view.h"
#include "home/home_screen.h"
#include "screen_session.h"
#include "signed_in_main.h"

namespace {

bench::ScreenSession* session = nullptr;

const int kKeys[] = {Qt::Key_K, Qt::Key_O, Qt::Key_R, Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace};

void press(QWidget* field, int key) {
    const QString text = key == Qt::Key_Backspace ? QString() : QString(QChar(key).toLower());
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &up);
}

// Types the keys into `field` for as long as the state runs.
void typeKeys(benchmark::State& state, QWidget* field) {
    QWidget* window = session->nav.get();
    field->setFocus();
    bench::drain(window);
    double wall = 0, cpu = 0, worst = 0;
    double worstOf[std::size(kKeys)] = {};
    qint64 keys = 0;
    for (auto _ : state) {
        for (size_t k = 0; k < std::size(kKeys); ++k) {
            const int key = kKeys[k];
            const double w0 = bench::wallMs(), c0 = bench::cpuMs();
            press(field, key);
            bench::drain(window);
            const double w = bench::wallMs() - w0;
            wall += w;
            cpu += bench::cpuMs() - c0;
            worst = std::max(worst, w);
            worstOf[k] = std::max(worstOf[k], w);
            ++keys;
        }
    }
    state.counters["key_ms"] = wall / double(keys);
    state.counters["key_cpu_ms"] = cpu / double(keys);
    state.counters["worst_key_ms"] = worst;
    // Which of the keys was slowest: k, o, r, then the three backspaces.
    const char* const names[] = {"worst_k", "worst_o", "worst_r", "worst_bs1", "worst_bs2", "worst_bs3"};
    for (size_t k = 0; k < std::size(kKeys); ++k) state.counters[names[k]] = worstOf[k];
}

// The "all cards" catalog of `n` products, loaded and on screen.
QLineEdit* openCatalog(benchmark::State& state, int n) {
    session->backend.on(QStringLiteral("list_shop_cards"),
                        fake::Reply::raw(200, bench::catalogProducts(n), "application/json"));
    auto* home = new HomeScreen(QStringLiteral("all"));
    session->nav->push(home);
    CatalogView* view = nullptr;
    if (!bench::spin(session->nav.get(), [&] {
            view = home->findChild<CatalogView*>();
            return view && !view->loading();
        })) {
        state.SkipWithError("the catalog did not load");
        return nullptr;
    }
    auto* field = view->findChild<QLineEdit*>(QStringLiteral("catalog_search"));
    if (!field) state.SkipWithError("no search field");
    return field;
}

void BM_CatalogOpen(benchmark::State& state) {
    const int n = int(state.range(0));
    const QByteArray answer = bench::catalogProducts(n);
    double cpu = 0, wall = 0, rss = 0;
    qint64 runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        session->backend.on(QStringLiteral("list_shop_cards"), fake::Reply::raw(200, answer, "application/json"));
        bench::drain(session->nav.get());
        state.ResumeTiming();
        const double before = bench::statusMb("VmRSS:");
        const double w0 = bench::wallMs(), c0 = bench::cpuMs();
        auto* home = new HomeScreen(QStringLiteral("all"));
        session->nav->push(home);
        CatalogView* view = nullptr;
        if (!bench::spin(session->nav.get(), [&] {
                view = home->findChild<CatalogView*>();
                return view && !view->loading() && view->findChild<CatalogGrid*>();
            })) {
            state.SkipWithError("the catalog did not load");
            return;
        }
        cpu += bench::cpuMs() - c0;
        wall += bench::wallMs() - w0;
        rss = std::max(rss, bench::statusMb("VmRSS:") - before);
        ++runs;
        state.PauseTiming();
        session->nav->pop();
        bench::drain(session->nav.get());
        session->backend.clearRequests();
        state.ResumeTiming();
    }
    state.counters["open_ms"] = wall / double(runs);
    state.counters["open_cpu_ms"] = cpu / double(runs);
    state.counters["rss_mb"] = rss;
}
BENCHMARK(BM_CatalogOpen)->Arg(1000)->Arg(10000)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void closeCatalog() {
    session->nav->pop();
    bench::drain(session->nav.get());
    session->backend.clearRequests();
}

void BM_CatalogKeystroke(benchmark::State& state) {
    if (QLineEdit* field = openCatalog(state, int(state.range(0)))) typeKeys(state, field);
    closeCatalog();
}
BENCHMARK(BM_CatalogKeystroke)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// The floor of a frame: the whole window of the same catalog painted into
// an image, nothing changed.
void BM_CatalogRepaint(benchmark::State& state) {
    if (openCatalog(state, 1000)) {
        QWidget* window = session->nav.get();
        double wall = 0, cpu = 0;
        qint64 frames = 0;
        for (auto _ : state) {
            const double w0 = bench::wallMs(), c0 = bench::cpuMs();
            benchmark::DoNotOptimize(window->grab());
            wall += bench::wallMs() - w0;
            cpu += bench::cpuMs() - c0;
            ++frames;
        }
        state.counters["key_ms"] = wall / double(frames);
        state.counters["key_cpu_ms"] = cpu / double(frames);
    }
    closeCatalog();
}
BENCHMARK(BM_CatalogRepaint)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// The floor: the same keys in a bare line edit on a page of the same window.
void BM_BareLineEditKeystroke(benchmark::State& state) {
    auto* page = new QWidget;
    auto* field = new QLineEdit(page);
    field->setGeometry(16, 16, 408, 42);
    session->nav->push(page);
    bench::drain(session->nav.get());
    typeKeys(state, field);
    session->nav->pop();
    bench::drain(session->nav.get());
}
BENCHMARK(BM_BareLineEditKeystroke)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::runSignedIn(argc, argv, session); }
