/*
 * Fills the hooks of the client, sheets, shell and account pages with small functions that call
 * into other parts of the app. Nothing is fetched or built here: each function runs when its
 * holder calls it, and the page hooks make a new page on every call. That lets the holders open
 * pages or report answers without including the classes behind them.
 */
#include "root/service_hooks.h"

#include "account/account_routes.h"
#include "account/account_screen.h"
#include "core/app_language.h"
#include "core/app_update.h"
#include "core/json.h"
#include "core/remote_shop_api.h"
#include "core/session.h"
#include "core/text_keys.h"
#include "core/wallet_model.h"
#include "home/catalog_view.h"
#include "home/history_screen.h"
#include "home/home_screen.h"
#include "home/main_shell.h"
#include "home/zel_drawer.h"
#include "receipts/pos_print.h"
#include "root/tovira_app.h"
#include "root/update_screens.h"
#include "theme/pos_print_button.h"
#include "theme/success_sheet.h"
#include "toolkit/image_picker.h"
#include "wallet/my_qr_code_screen.h"
#include "wallet/send_money_screen.h"
#include "wallet/transfer_history_screen.h"

void connectServices() {
    // The file dialog names the pictures it offers in the app's language.
    ImagePicker::setFileTypeName([] { return AppLanguage::translate(Tk::image_files); });
    // Asks the session at each call instead of keeping a copy, so a token changed by sign-in or
    // sign-out is picked up.
    RemoteShopApi::tokenSource = [] { return Session::getAuthToken(); };
    RemoteShopApi::onAnswer = [](int status, const ApiResult& answer) {
        AppUpdate::noticeResponse(status, answer);
    };
    // This one gets the action's name in place of the status, and the shared wallet model decides
    // what to do with the answer.
    RemoteShopApi::onActionAnswer = [](const QString& action, const ApiResult& answer) {
        WalletModel::shared().noticeAnswer(action, answer);
    };
    // Signs out and shows the session-ended sign-in page.
    RemoteShopApi::onSessionExpired = ToviraApp::sessionExpiredHook();
    // The sheets of the theme layer print through it.
    PosPrintHook::set(&printOnPos);
    SuccessSheet::setPrintButtonFactory(
        [](PrintAction action, QWidget* parent) { return new PosPrintButton(std::move(action), false, parent); });
    MainShell::setUpdateSheet(&showUpdateAvailableSheet);
    // The return type is spelled out because the branches make different classes. Tab 0 is the
    // home page without a category, tab 1 the same page with "all", tab 2 the transfers; any other
    // index gives the account page.
    MainShell::setTabPages([](int index) -> QWidget* {
        switch (index) {
        case 0:
            return new HomeScreen(std::nullopt);
        case 1:
            return new HomeScreen(QStringLiteral("all"));
        case 2:
            return new TransferHistoryScreen(true);
        default:
            return new AccountScreen;
        }
    });
    ZelDrawer::setCatalogPages(
        [](const QString& category, bool bestOnly) -> QWidget* { return new HomeScreen(category, bestOnly); });
    CatalogView::setHistoryOpener([](const QString& category) -> QWidget* { return new HistoryScreen(category); });
    // The account page opens these wallet pages, which live above it.
    AccountScreen::setSendMoneyPage([] { return new SendMoneyScreen; });
    AccountScreen::setMyQrCodePage(
        [](qint64 id, const QString& name, const QString& email) { return new MyQrCodeScreen(id, name, email); });
    // A sign-in or sign-up ends in the shell.
    AccountRoutes::setShellFactory([]() -> QWidget* { return new MainShell; });
}
