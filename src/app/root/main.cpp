// The app module's entry point: brings the stores up, starts the services
// that live as long as the process, and hands the root view to the engine.
#include <qcoro/qcorotask.h>

#include <QApplication>

#include "core/app_update.h"
#include "core/coin_store.h"
#include "core/connectivity_service.h"
#include "core/currency_service.h"
#include "core/json.h"
#include "core/push_setup.h"
#include "core/services_config.h"
#include "core/session.h"
#include "core/session_box.h"
#include "modes/app_modes.h"
#include "modes/app_sound.h"
#include "modes/views/mode_overlays.h"
#include "root/app_binding.h"
#include "root/service_hooks.h"
#include "root/startup_error.h"
#include "root/tovira_app.h"
#include "theme/tovira_logo.h"
#include "theme/tovira_theme.h"
#include "toolkit/net_module.h"
#include "toolkit/overlay_layer.h"

namespace {

QCoro::Task<> startApp() {
    // Qt Network and its libraries stay unopened until the first frame is
    // out; a request asked for sooner goes right after it.
    NetModules::hold();
    // Nor is the font set-up done: the first frame has no text.
    ToviraTheme::holdFonts();
    // Nor does an overlay copy the whole window beneath it on that frame; its
    // next frame repaints there instead.
    OverlayLayer::holdBeneath();
    // Nor a mode's decoration: the first frame is the splash's page alone,
    // and the decoration joins as its entrance starts.
    ModeOverlay::holdArt();
    AppBinding::ensureInitialized();
    connectServices();

    // Both boxes are open before anything can read them; a box that will not
    // open (another copy holds its lock, a damaged file) ends the start with
    // a message instead of a window that never comes.
    const BoxResult session = co_await Session::init();
    if (!session.ok()) {
        AppBinding::fail(startupErrorMessage(QString::fromLatin1(SessionBox::kName), session.error));
        co_return;
    }
    const BoxResult coins = co_await CoinStore::init();
    if (!coins.ok()) {
        AppBinding::fail(startupErrorMessage(QString::fromLatin1(CoinStore::kBoxName), coins.error));
        co_return;
    }

    // The modes start from the settings, so only now.
    AppSound::followModes();
    ServicesConfig::setModesSink([](const Json& modes) { return AppModes::update(modes); });
    AppBinding::runApp(new ToviraApp);
    // None of these is awaited, and the first frame needs none: the network
    // module, their network set-up and the window's icon (drawn at every size the desktop may ask
    // for) wait for it, so it comes sooner.
    AppBinding::afterFirstFrame([] {
        NetModules::release();
        ToviraTheme::releaseFonts();
        OverlayLayer::releaseBeneath();
        ModeOverlay::releaseArt();
        initPush();
        ConnectivityService::init();
        CurrencyService::refreshRates();
        AppUpdate::check(true);
        QApplication::setWindowIcon(toviraIcon());
    });
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int tovira_app_main() {
    startApp();
    return 0;
}
