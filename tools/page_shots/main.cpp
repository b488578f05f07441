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
#include "support/shot_app.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/animation_preference.h"
#include "toolkit/clock.h"
#include "toolkit/navigator.h"
#include "toolkit/text_direction.h"

int main(int argc, char** argv) {
    ShotApp app(argc, argv, "page_shots");
    const QString& out = app.out;
    fake::FakeBackend& backend = app.backend;
    AudioPlayer::setFactoryForTesting(
        [] { return std::unique_ptr<AudioPlayer>(std::make_unique<FakeAudioPlayer>()); });
    const qint64 midnight = QDateTime(QDate(2026, 12, 31), QTime(21, 0), Qt::UTC).toMSecsSinceEpoch();
    // Twelve seconds before the moment, in the season.
    ManualClock clock(midnight - 12'000);
    clock.install();

    app.startBackend();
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
        ShotApp::speak(lang);
        const auto save = [&](QWidget* w, const QString& name) {
            ShotApp::settle();
            w->grab().save(out + QStringLiteral("/%1_%2.png").arg(name, lang));
        };
        {
            Navigator nav;
            nav.resize(440, 700);
            auto* intro = new OnboardingScreen;
            nav.push(intro);
            nav.show();
            ShotApp::settle();
            ShotApp::pause(300);
            for (int i = 0; i < OnboardingScreen::kPageCount; ++i) {
                intro->jumpToPage(i);
                ShotApp::pause(300);
                save(&nav, QStringLiteral("onboarding_%1").arg(i + 1));
            }
        }
        {
            UpdateRequiredScreen update(release);
            update.resize(440, 700);
            update.show();
            ShotApp::settle();
            ShotApp::pause(300);
            save(&update, QStringLiteral("update_required"));
        }
        {
            Navigator nav;
            nav.resize(440, 700);
            nav.push(new QLabel(QStringLiteral("home")));
            nav.show();
            ShotApp::settle();
            clock.setWall(midnight - 12'000);
            status(midnight);
            NewYearCountdownScreen::pushOn(&nav);
            ShotApp::settle();
            ShotApp::pause(700);
            save(&nav, QStringLiteral("countdown"));
            nav.popIfCurrent(nav.currentWidget());
            ShotApp::settle();
            ShotApp::pause(500);
            clock.advance(12'500);
            status(midnight);
            NewYearCountdownScreen::pushOn(&nav);
            ShotApp::settle();
            // The gift check asks after 1.5 s and shows the opener 1.5 s after its yes.
            ShotApp::pause(4000);
            save(&nav, QStringLiteral("countdown_gift"));
            nav.popIfCurrent(nav.currentWidget());
            ShotApp::settle();
            ShotApp::pause(500);
            nav.push(new LuckyGiftScreen);
            ShotApp::settle();
            ShotApp::pause(700);
            save(&nav, QStringLiteral("lucky_gift"));
        }
    }
    return 0;
}
