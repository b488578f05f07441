// The money history and the gift history at 100, 1,000 and 10,000 entries:
// from the page's push to its list on screen, wall time (`shown_ms`) and the
// process's CPU (`cpu_ms`; all threads, the answer already read from a
// source in the process), the first open of each size apart (`first_cpu_ms`:
// the first of the process also pays for what the first list of any kind
// sets up), and the memory the shown page holds (`rss_mb`). The entries are
// the demo's own, repeated: the demo backend is asked once, signed in as
// its user. The gift history gets the number in each tab (received and
// sent). The `Animated` ones let the page's transition and the cards'
// entrance run, as a user sees them: their `cpu_ms` is the process's CPU
// from the push over the next 1.5 seconds (the gift cards' staggered
// entrance takes up to 1.14 s). Goal: under 50 ms of CPU at 100 entries. The
// baseline is a page of 50 plain labels pushed the same way. Needs a
// display: run it under xvfb-run -a, from a release build.
#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

#include "core/json.h"
#include "core/remote_shop_api.h"
#include "core/session.h"
#include "repeated_entries.h"
#include "screen_session.h"
#include "signed_in_main.h"
#include "toolkit/animation_preference.h"
#include "wallet/gift_history_model.h"
#include "wallet/gift_history_screen.h"
#include "wallet/transfer_history_model.h"
#include "wallet/transfer_history_screen.h"

namespace {

bench::ScreenSession* session = nullptr;
Json demoActivity;
Json demoGifts;

using bench::repeated;

class Activity : public TransferHistorySource {
public:
    explicit Activity(int n) : m_answer({{"success", true}, {"items", repeated(demoActivity, n)}}) {}
    // Read here, as the real source reads its answer, so the time covers it.
    QCoro::Task<WalletActivityAnswer> activity(bool) override {
        co_return readWalletActivity(m_answer, size_t(TransferHistoryModel::kLimit));
    }

private:
    Json m_answer;
};

class Gifts : public GiftHistorySource {
public:
    explicit Gifts(int n)
        : m_answer({{"success", true},
                    {"received", repeated(JsonRead::at(demoGifts, "received"), n)},
                    {"sent", repeated(JsonRead::at(demoGifts, "sent"), n)}}) {}
    // Read here, as the real source reads its answer, so the time covers it.
    QCoro::Task<GiftHistoryAnswer> giftHistory() override { co_return readGiftHistory(m_answer); }

private:
    Json m_answer;
};

// The event loop waiting for its events for `ms`, as the app's own does.
void idle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Pushes the page `make` builds over what `prepare` gave until `loaded`
// says its list came (and, `animated`, 1.5 s more with the animations on),
// `state`'s iterations over, and pops it again. `prepare` stands for the
// network: what it builds is not timed.
template <class Prepare, class Make, class Loaded>
void opens(benchmark::State& state, Prepare prepare, Make make, Loaded loaded, bool animated = false) {
    QWidget* window = session->nav.get();
    double wall = 0, cpu = 0, rss = 0, first = -1;
    qint64 runs = 0;
    AnimationPreference::setDisabledForTesting(!animated);
    for (auto _ : state) {
        state.PauseTiming();
        auto given = prepare();
        state.ResumeTiming();
        const double before = bench::statusMb("VmRSS:");
        const double w0 = bench::wallMs(), c0 = bench::cpuMs();
        QWidget* page = make(std::move(given));
        session->nav->push(page);
        if (animated) idle(1500);
        if (!bench::spin(window, [&] { return loaded(page); })) {
            state.SkipWithError("the list did not load");
            AnimationPreference::setDisabledForTesting(true);
            return;
        }
        const double c = bench::cpuMs() - c0;
        wall += bench::wallMs() - w0;
        cpu += c;
        if (first < 0) first = c;
        rss = std::max(rss, bench::statusMb("VmRSS:") - before);
        ++runs;
        state.PauseTiming();
        session->nav->pop();
        if (animated) idle(600);
        bench::drain(window);
        state.ResumeTiming();
    }
    AnimationPreference::setDisabledForTesting(true);
    state.counters["shown_ms"] = wall / double(runs);
    state.counters["cpu_ms"] = cpu / double(runs);
    state.counters["first_cpu_ms"] = first;
    state.counters["rss_mb"] = rss;
}

template <bool animated>
void moneyHistory(benchmark::State& state) {
    const int n = int(state.range(0));
    opens(
        state, [n] { return std::make_unique<Activity>(n); },
        [](std::unique_ptr<Activity> source) {
            return new TransferHistoryScreen(new TransferHistoryModel(true, std::move(source)));
        },
        [](QWidget* page) {
            auto* model = page->findChild<TransferHistoryModel*>();
            return model && model->answer().has_value() && !model->isLoading();
        },
        animated);
}
BENCHMARK(moneyHistory<false>)
    ->Name("BM_MoneyHistoryShown")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(moneyHistory<true>)
    ->Name("BM_MoneyHistoryAnimated")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(4)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

template <bool animated>
void giftHistory(benchmark::State& state) {
    const int n = int(state.range(0));
    opens(
        state, [n] { return std::make_unique<Gifts>(n); },
        [](std::unique_ptr<Gifts> source) {
            return new GiftHistoryScreen(std::nullopt, false,
                                         new GiftHistoryModel(std::nullopt, std::move(source)));
        },
        [](QWidget* page) {
            auto* model = page->findChild<GiftHistoryModel*>();
            return model && !model->isLoading();
        },
        animated);
}
BENCHMARK(giftHistory<false>)
    ->Name("BM_GiftHistoryShown")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(giftHistory<true>)
    ->Name("BM_GiftHistoryAnimated")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(4)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// The floor: a page of 50 plain labels pushed the same way.
void BM_BareLabelPage(benchmark::State& state) {
    opens(
        state, [] { return 0; },
        [](int) {
            auto* page = new QWidget;
            auto* lay = new QVBoxLayout(page);
            for (int i = 0; i < 50; ++i) lay->addWidget(new QLabel(QStringLiteral("Entry %1").arg(i)));
            return page;
        },
        [](QWidget*) { return true; });
}
BENCHMARK(BM_BareLabelPage)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// The demo's activity and gifts, as its user sees them.
bool askTheDemo() {
    fake::FakeBackend demo;
    demo.enableDemo();
    if (!demo.start()) return false;
    RemoteShopApi::setBaseUrlForTesting(demo.apiBase());
    const auto failed = QCoro::waitFor(Session::login(QString::fromLatin1(fake::FakeBackend::kDemoEmail),
                                                      QString::fromLatin1(fake::FakeBackend::kDemoPassword)));
    if (failed) return false;
    // The answer as it came: every run reads it again, as the page's source does.
    demoActivity =
        JsonRead::at(QCoro::waitFor(RemoteShopApi::walletActivity(TransferHistoryModel::kLimit)), "items");
    demoGifts = QCoro::waitFor(RemoteShopApi::giftHistory());
    RemoteShopApi::setBaseUrlForTesting(session->backend.apiBase());
    return demoActivity.is_array() && !demoActivity.empty() && JsonRead::at(demoGifts, "received").is_array() &&
           JsonRead::at(demoGifts, "sent").is_array();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bench::ScreenSession s;
    if (!s.start()) return 1;
    session = &s;
    if (!askTheDemo()) {
        std::fprintf(stderr, "wallet_history_bench: the demo backend gave no activity or gifts\n");
        return 1;
    }
    std::printf("demo entries: %zu activity, %zu received, %zu sent gifts\n", demoActivity.size(),
                JsonRead::at(demoGifts, "received").size(), JsonRead::at(demoGifts, "sent").size());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    session = nullptr;
    return 0;
}
