// Renders the step screens and the pages standing on the flow frame, each
// as it opens and with its error shown, in English and Arabic, to PNG files,
// against a local fake backend:
//   xvfb-run -a build/dev/bin/flow_shots OUT_DIR
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>

#include "account/forgot_password_screen.h"
#include "account/login_screen.h"
#include "account/phone_required_screen.h"
#include "account/pin_screens.h"
#include "account/signup_screen.h"
#include "core/app_language.h"
#include "core/box_store.h"
#include "core/pin_store.h"
#include "core/remote_shop_api.h"
#include "core/session.h"
#include "root/service_hooks.h"
#include "support/shot_app.h"
#include "theme/text_roles.h"
#include "theme/tovira_theme.h"
#include "toolkit/animation_preference.h"
#include "toolkit/navigator.h"
#include "toolkit/text_direction.h"
#include "wallet/card_top_up_screen.h"
#include "wallet/deposit_screen.h"
#include "wallet/gift_screen.h"
#include "wallet/merchant_pay_screen.h"
#include "wallet/payout_screen.h"
#include "wallet/savings_model.h"
#include "wallet/savings_move_screen.h"
#include "wallet/send_money_screen.h"

namespace {

void press(QWidget* page, const char* name) {
    if (auto* b = page->findChild<QAbstractButton*>(QString::fromLatin1(name))) b->click();
    ShotApp::settle();
    ShotApp::pause(200);
}

void fill(QWidget* page, const char* name, const QString& text) {
    if (auto* e = page->findChild<QLineEdit*>(QString::fromLatin1(name))) e->setText(text);
    ShotApp::settle();
}

Json product(int id, const char* name, const char* type, int stock) {
    return {{"id", id},       {"name", name}, {"type", type},        {"price", 5 + id},
            {"stock", stock}, {"image", ""},  {"on_request", false}, {"giftable", true}};
}

}  // namespace

int main(int argc, char** argv) {
    ShotApp app(argc, argv, "flow_shots");
    const QString& out = app.out;
    fake::FakeBackend& backend = app.backend;

    app.startBackend();
    backend.on(QStringLiteral("wallet_limits"), fake::Reply::json({{"success", false}}));
    backend.on(QStringLiteral("list_shop_cards"),
               fake::Reply::json({{"success", true},
                                  {"products", Json::array({product(1, "Earthlink Internet", "internet", 5),
                                                            product(2, "PUBG 60 UC", "online", 7),
                                                            product(3, "Zain bundle", "mobile", 50)})}}));
    backend.on(QStringLiteral("merchant_pay_info"), fake::Reply::json({{"success", true},
                                                                       {"merchant", {{"name", "Erbil Pharmacy"}}},
                                                                       {"kind", "static"},
                                                                       {"balance", 100}}));
    QCoro::waitFor(Session::init());
    QCoro::waitFor(Session::saveCurrentUser({{"id", 7}, {"name", "Lina"}, {"email", "lina@tovira.example"}}));
    QCoro::waitFor(Session::saveAuthToken(QStringLiteral("tok-7")));
    QCoro::waitFor(PinStore::turnPinOff());

    for (const QString lang : {"en", "ar"}) {
        ShotApp::speak(lang);
        Navigator nav;
        nav.resize(440, 760);
        nav.push(new QLabel(QStringLiteral("home")));
        nav.show();
        ShotApp::settle();
        const auto shot = [&](const QString& name) {
            ShotApp::settle();
            nav.grab().save(out + QStringLiteral("/%1_%2.png").arg(name, lang));
        };
        const auto page = [&](QWidget* w, const QString& name, const std::function<void(QWidget*)>& toError) {
            nav.push(w);
            ShotApp::settle();
            ShotApp::pause(400);
            shot(name);
            if (toError) {
                toError(w);
                shot(name + QStringLiteral("_error"));
            }
            nav.popIfCurrent(w);
            ShotApp::settle();
            ShotApp::pause(300);
        };

        page(new SendMoneyScreen, QStringLiteral("send_money"), [](QWidget* w) { press(w, "flow_next"); });
        page(new CardTopUpScreen, QStringLiteral("card_top_up"), [](QWidget* w) { press(w, "flow_next"); });
        page(new DepositScreen, QStringLiteral("deposit"), nullptr);
        page(new PayoutScreen(true), QStringLiteral("payout"), [](QWidget* w) { press(w, "flow_next"); });
        page(new GiftScreen(std::nullopt), QStringLiteral("gift"), nullptr);
        page(new SavingsMoveScreen(new SavingsMoveModel(true, 20)), QStringLiteral("savings_move"),
             [](QWidget* w) {
                 fill(w, "savings_amount", QStringLiteral("999999"));
                 press(w, "flow_next");
             });
        page(new MerchantPayScreen(QStringLiteral("M-1")), QStringLiteral("merchant_pay"), [](QWidget* w) {
            fill(w, "merchant_amount", QStringLiteral("300000"));
            press(w, "merchant_pay");
        });
        page(new PhoneRequiredScreen, QStringLiteral("phone_required"), nullptr);
        page(new ResetPinConfirmScreen, QStringLiteral("reset_pin"),
             [](QWidget* w) { press(w, "pin_reset_confirm"); });
        page(new LoginScreen, QStringLiteral("login"), nullptr);
        page(new SignupScreen, QStringLiteral("signup"), nullptr);
        page(new ForgotPasswordScreen(QString()), QStringLiteral("forgot_password"), nullptr);
    }
    return 0;
}
