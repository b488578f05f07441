// What a change of look or language costs with forty pages open: the app
// root on the offscreen platform, forty real pages pushed on its navigator,
// and each iteration one change followed by the event-loop turns it takes to
// show (the styling pass, the refreshes, the paint of the top page).
//
//   build/<preset>/bin/style_bench
//
// Goals: a language change under 20 ms, a palette or mode change under 40 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "account/login_screen.h"
#include "core/app_language.h"
#include "core/box_store.h"
#include "core/remote_shop_api.h"
#include "core/session.h"
#include "root/onboarding_screen.h"
#include "root/tovira_app.h"
#include "theme/palette_card.h"
#include "theme/tovira_theme.h"
#include "toolkit/animation_preference.h"
#include "toolkit/clock.h"
#include "toolkit/navigator.h"

namespace {

constexpr int kPages = 40;

// The palette card as the account page shows it.
class PalettePage : public View {
public:
    PalettePage() {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new PaletteCard);
        layout->addStretch();
    }
};

struct Scene {
    std::unique_ptr<ToviraApp> app;
    int widgets = 0;
};

// Every deferred delete, queued call and paint the change left behind.
void drain() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

Scene& scene() {
    static Scene s = [] {
        Scene out;
        out.app = std::make_unique<ToviraApp>();
        out.app->resize(440, 700);
        out.app->show();
        drain();
        Navigator* nav = out.app->navigator();
        for (int i = 0; i < kPages; ++i) {
            QWidget* page = nullptr;
            switch (i % 3) {
            case 0:
                page = new LoginScreen;
                break;
            case 1:
                page = new OnboardingScreen;
                break;
            default:
                page = new PalettePage;
                break;
            }
            nav->push(page);
            drain();
        }
        out.widgets = int(QApplication::allWidgets().size());
        return out;
    }();
    return s;
}

void run(benchmark::State& state, const std::function<void(bool)>& change) {
    Scene& s = scene();
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        change(flip);
        drain();
    }
    // Back where it started, for the next benchmark.
    if (flip) {
        change(false);
        drain();
    }
    state.counters["widgets"] = s.widgets;
}

void BM_PaletteChange(benchmark::State& state) {
    run(state, [](bool on) {
        QCoro::waitFor(ToviraTheme::setPalette(on ? QStringLiteral("ocean") : QStringLiteral("tovira")));
    });
}

// A mode swatch: the mode's flags and its palette change together.
void BM_ModeChange(benchmark::State& state) {
    run(state, [](bool on) {
        QCoro::waitFor(ToviraTheme::setPalette(on ? QStringLiteral("pharaoh") : QStringLiteral("tovira")));
    });
}

void BM_ThemeModeChange(benchmark::State& state) {
    run(state, [](bool on) {
        QCoro::waitFor(ToviraTheme::setThemeMode(on ? QStringLiteral("dark") : QStringLiteral("light")));
    });
}

void BM_LanguageChange(benchmark::State& state) {
    run(state,
        [](bool on) { QCoro::waitFor(AppLanguage::setLocale(on ? QStringLiteral("tr") : QStringLiteral("en"))); });
}

// Also turns every page right to left and back.
void BM_LanguageChangeToRightToLeft(benchmark::State& state) {
    run(state,
        [](bool on) { QCoro::waitFor(AppLanguage::setLocale(on ? QStringLiteral("ar") : QStringLiteral("en"))); });
}

BENCHMARK(BM_PaletteChange)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ModeChange)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ThemeModeChange)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_LanguageChange)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_LanguageChangeToRightToLeft)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    BoxStore::setFolder(dir.path());
    // Nothing leaves the machine, no animation runs and the splash never
    // moves on while the pages are measured.
    RemoteShopApi::setBaseUrlForTesting(QStringLiteral("http://127.0.0.1:9/quenza_api"));
    AnimationPreference::setDisabledForTesting(true);
    Clock::setTimerScaleForTesting(1000.0);
    if (!QCoro::waitFor(Session::init()).ok()) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    scene().app.reset();
    QCoro::waitFor(BoxStore::closeAllForTesting());
    return 0;
}
