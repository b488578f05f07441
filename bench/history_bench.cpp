// The purchase history at 50, 500 and 5,000 entries in the answer: from the
// page's push to the list on screen (`shown_ms`, the local backend answering
// at once; `cpu_ms` of the main thread), the memory the shown page holds
// (`rss_mb`), and a quiet reload of the 10-second poll whose answer changed
// one entry (`BM_HistoryPoll`). Goals: under 50 ms for 50 entries, and memory
// flat in the number of entries (the page asks for 50). The baseline is a page of 50 plain labels pushed the same
// way. Needs a display: run it under xvfb-run -a (or QT_QPA_PLATFORM=
// offscreen), from a release build.
#include <benchmark/benchmark.h>

#include <QLabel>
#include <QVBoxLayout>

#include "home/history_screen.h"
#include "screen_session.h"
#include "signed_in_main.h"
#include "toolkit/clock.h"
#include "toolkit/one_shot_timer.h"

namespace {

bench::ScreenSession* session = nullptr;

// Code cards, bundles, gifts and card requests in turn, the first a pending
// request so the poll runs; `mark` changes the last entry's note.
QByteArray history(int n, int mark = 0) {
    Json items = Json::array();
    for (int i = 0; i < n; ++i) {
        Json e = {{"id", std::to_string(1000 + i)},
                  {"product_name", "Zain " + std::to_string(5 + i % 20) + " USD recharge card"},
                  {"price", 5.25 + i % 20},
                  {"category", "mobile"},
                  {"created_at", "2026-03-05 18:07:00"}};
        switch (i % 4) {
        case 0:
            e["kind"] = "card_request";
            e["status"] = i == 0 ? "pending" : "done";
            e["secret_code"] = "PS-" + std::to_string(i);
            e["note"] = "The code came from the supplier after a short wait.";
            break;
        case 1:
            e["kind"] = "purchase";
            e["card_number"] = "SN" + std::to_string(880000 + i);
            e["secret_code"] = "4821-7710-" + std::to_string(i);
            break;
        case 2:
            e["kind"] = "bundle";
            e["status"] = "done";
            e["number"] = "07701234567";
            e["note"] = "Loaded onto the number by the operator.";
            break;
        default:
            e["kind"] = "purchase";
            e["gift_from"] = "Omar";
            e["gift_message"] = "Happy birthday, enjoy the game and see you on the weekend!";
            e["secret_code"] = "G-" + std::to_string(i);
        }
        items.push_back(e);
    }
    if (n > 0) items[size_t(n - 1)]["note"] = "mark " + std::to_string(mark);
    return QByteArray::fromStdString(Json({{"success", true}, {"items", items}}).dump());
}

void serve(int n, int mark = 0) {
    session->backend.on(QStringLiteral("list_shop_purchase_history"),
                        fake::Reply::raw(200, history(n, mark), "application/json"));
}

void report(benchmark::State& state, double wall, double cpu, double rss, qint64 runs) {
    state.counters["shown_ms"] = wall / double(runs);
    state.counters["cpu_ms"] = cpu / double(runs);
    state.counters["rss_mb"] = rss;
}

void BM_HistoryShown(benchmark::State& state) {
    const int n = int(state.range(0));
    serve(n);
    QWidget* window = session->nav.get();
    double wall = 0, cpu = 0, rss = 0;
    qint64 runs = 0;
    for (auto _ : state) {
        const double before = bench::statusMb("VmRSS:");
        const double w0 = bench::wallMs(), c0 = bench::cpuMs();
        auto* page = new HistoryScreen(QString());
        session->nav->push(page);
        if (!bench::spin(window, [&] { return !page->loading(); })) {
            state.SkipWithError("the history did not load");
            return;
        }
        wall += bench::wallMs() - w0;
        cpu += bench::cpuMs() - c0;
        rss = std::max(rss, bench::statusMb("VmRSS:") - before);
        ++runs;
        state.PauseTiming();
        session->nav->pop();
        bench::drain(window);
        session->backend.clearRequests();
        state.ResumeTiming();
    }
    report(state, wall, cpu, rss, runs);
}
BENCHMARK(BM_HistoryShown)->Arg(50)->Arg(500)->Arg(5000)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// The poll's quiet reload with one entry changed, from the timer to the
// list painted again.
void BM_HistoryPoll(benchmark::State& state) {
    const int n = int(state.range(0));
    ManualClock clock;
    clock.install();
    OneShotTimer::setManualForTesting(true);
    serve(n);
    QWidget* window = session->nav.get();
    auto* page = new HistoryScreen(QString());
    session->nav->push(page);
    if (!bench::spin(window, [&] { return !page->loading() && page->polling(); })) {
        state.SkipWithError("the history did not poll");
        return;
    }
    double wall = 0, cpu = 0;
    qint64 runs = 0;
    int mark = 0;
    for (auto _ : state) {
        state.PauseTiming();
        serve(n, ++mark);
        session->backend.clearRequests();
        state.ResumeTiming();
        const double w0 = bench::wallMs(), c0 = bench::cpuMs();
        clock.advance(HistoryScreen::kPollMs);
        OneShotTimer::fireDueForTesting();
        if (!bench::spin(window, [&] {
                return session->backend.count(QStringLiteral("list_shop_purchase_history")) == 1 &&
                       page->polling();
            })) {
            state.SkipWithError("the poll did not come back");
            return;
        }
        wall += bench::wallMs() - w0;
        cpu += bench::cpuMs() - c0;
        ++runs;
    }
    report(state, wall, cpu, 0, runs);
    session->nav->pop();
    bench::drain(window);
    OneShotTimer::setManualForTesting(false);
    Clock::resetForTesting();
}
BENCHMARK(BM_HistoryPoll)->Arg(50)->Arg(500)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// The floor: a page of 50 plain labels in a column, pushed and painted.
void BM_BareLabelPage(benchmark::State& state) {
    QWidget* window = session->nav.get();
    double wall = 0, cpu = 0, rss = 0;
    qint64 runs = 0;
    for (auto _ : state) {
        const double before = bench::statusMb("VmRSS:");
        const double w0 = bench::wallMs(), c0 = bench::cpuMs();
        auto* page = new QWidget;
        auto* col = new QVBoxLayout(page);
        for (int i = 0; i < 50; ++i)
            col->addWidget(new QLabel(QStringLiteral("Zain %1 USD recharge card").arg(i)));
        session->nav->push(page);
        bench::drain(window);
        wall += bench::wallMs() - w0;
        cpu += bench::cpuMs() - c0;
        rss = std::max(rss, bench::statusMb("VmRSS:") - before);
        ++runs;
        state.PauseTiming();
        session->nav->pop();
        bench::drain(window);
        state.ResumeTiming();
    }
    report(state, wall, cpu, rss, runs);
}
BENCHMARK(BM_BareLabelPage)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::runSignedIn(argc, argv, session); }
