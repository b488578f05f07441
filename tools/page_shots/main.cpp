// Renders the introduction's three pages, the required-update page, the New
// Year countdown (counting and celebrating with the gift) and the lucky gift
// page in English and Arabic to PNG files, on a still clock, against a local
// fake backend:
//   xvfb-run -a build/dev/bin/page_shots OUT_DIR
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "backend/fake_backend.h"
#include "core/app_language.h"
#include "core/box_store.h"
#include "core/remote_shop_api.h"
#include "core/session.h"
#include "modes/audio_player.h"
#include "modes/new_year_event.h"
#include "modes/views/new_year_countdown.h"
#include "modes/views/new_year_lucky_gift.h"
#include "root/onboarding_screen.h"
#include "root/service_hooks.h"
#include "root/update_screens.h"
#include "support/fake_audio_player.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/animation_preference.h"
#include "toolkit/clock.h"
#include "toolkit/navigator.h"
#include "toolkit/text_direction.h"

namespace {

void settle() {
    for (int i = 0; i < 6; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// The real timers (the gift check) run while the still clock stays put.
void pause(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace

int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("page_shots");
    QDir().mkpath(out);
    connectServices();
    TextDirection::install();
    AnimationPreference::setDisabledForTesting(true);
    AudioPlayer::setFactoryForTesting(
        [] { return std::unique_ptr<AudioPlayer>(std::make_unique<FakeAudioPlayer>()); });
    const qint64 midnight = QDateTime(QDate(2026, 12, 31), QTime(21, 0), Qt::UTC).toMSecsSinceEpoch();
    // Twelve seconds before the moment, in the season.
    ManualClock clock(midnight - 12'000);
    clock.install();

    QTemporaryDir dir;
    BoxStore::setFolder(dir.path());
    fake::FakeBackend backend;
    backend.start();
    RemoteShopApi::setBaseUrlForTesting(backend.apiBase());
    QCoro::waitFor(Session::init());
    QCoro::waitFor(Session::saveCurrentUser({{"id", 7}, {"name", "Lina"}, {"email", "lina@tovira.example"}}));
    QCoro::waitFor(Session::saveAuthToken(QStringLiteral("tok-7")));
    const auto status = [&](qint64 momentMs) {
        backend.on(QStringLiteral("newyear_status"), fake::Reply::json({{"success", true},
                                                                        {"now_ms", clock.wall()},
                                                                        {"new_year_ms", momentMs},
                                                                        {"gift_open", true},
                                                                        {"claimed", false},
                                                                        {"eligible", true},
                                                                        {"needs_kyc", false},
                                                                        {"kyc_status", "approved"}}));
        QCoro::waitFor(NewYearEvent::refresh());
    };

    UpdateInfo release;
    release.latest = QStringLiteral("1.1.0");
    release.build = 80;
    release.minBuild = 80;
    release.url = QStringLiteral("https://tovira.example/get");
    release.notes = {{QStringLiteral("en"), QStringLiteral("Faster start and a clearer wallet.")},
                     {QStringLiteral("ar"), QStringLiteral("بدء أسرع ومحفظة أوضح.")}};

    for (const QString lang : {"en", "ar"}) {
        QCoro::waitFor(AppLanguage::setLocale(lang));
        QApplication::setLayoutDirection(AppLanguage::isRtl() ? Qt::RightToLeft : Qt::LeftToRight);
        ToviraTheme::registerFonts();
        Theme::applyTheme();
        const auto save = [&](QWidget* w, const QString& name) {
            settle();
            w->grab().save(out + QStringLiteral("/%1_%2.png").arg(name, lang));
        };
        {
            Navigator nav;
            nav.resize(440, 700);
            auto* intro = new OnboardingScreen;
            nav.push(intro);
            nav.show();
            settle();
            pause(300);
            for (int i = 0; i < OnboardingScreen::kPageCount; ++i) {
                intro->jumpToPage(i);
                pause(300);
                save(&nav, QStringLiteral("onboarding_%1").arg(i + 1));
            }
        }
        {
            UpdateRequiredScreen update(release);
            update.resize(440, 700);
            update.show();
            settle();
            pause(300);
            save(&update, QStringLiteral("update_required"));
        }
        {
            Navigator nav;
            nav.resize(440, 700);
            nav.push(new QLabel(QStringLiteral("home")));
            nav.show();
            settle();
            clock.setWall(midnight - 12'000);
            status(midnight);
            NewYearCountdownScreen::pushOn(&nav);
            settle();
            pause(700);
            save(&nav, QStringLiteral("countdown"));
            nav.popIfCurrent(nav.currentWidget());
            settle();
            pause(500);
            clock.advance(12'500);
            status(midnight);
            NewYearCountdownScreen::pushOn(&nav);
            settle();
            // The gift check asks after 1.5 s and shows the opener 1.5 s after its yes.
            pause(4000);
            save(&nav, QStringLiteral("countdown_gift"));
            nav.popIfCurrent(nav.currentWidget());
            settle();
            pause(500);
            nav.push(new LuckyGiftScreen);
            settle();
            pause(700);
            save(&nav, QStringLiteral("lucky_gift"));
        }
    }
    return 0;
}
