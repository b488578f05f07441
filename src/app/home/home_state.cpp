#include "home/home_state.h"

#include <QPointer>

#include "account/kyc_screen.h"
#include "core/app_language.h"
#include "core/kyc_state.h"
#include "core/text_keys.h"
#include "core/wallet_model.h"
#include "modes/new_year_event.h"
#include "toolkit/navigator.h"
#include "toolkit/snack_bar.h"

QString HomeState::badgeKeyOf(const QString& key) {
    static const QHash<QString, QString> table = {
        {QStringLiteral("svc_request"), QStringLiteral("request")},
        {QStringLiteral("svc_deposit"), QStringLiteral("deposit")},
        {QStringLiteral("svc_withdraw"), QStringLiteral("withdraw")},
        {QStringLiteral("svc_to_bank"), QStringLiteral("to_bank")},
        {QStringLiteral("svc_invoices"), QStringLiteral("invoices")},
        {QStringLiteral("svc_gift"), QStringLiteral("gift")},
    };
    return table.value(key, key);
}

const char* HomeState::greetingKey(int hour) {
    if (hour >= 5 && hour <= 11) return "greet_morning";
    if (hour >= 12 && hour <= 16) return "greet_afternoon";
    if (hour >= 17 && hour <= 21) return "greet_evening";
    return "greet_night";
}

HomeState::HomeState(std::optional<QString> category, bool bestOnly, QWidget* parent)
    : FlowFrame(parent), m_category(std::move(category)), m_bestOnly(bestOnly), m_model(new DashboardModel) {
    setEnter(Enter::Own);
    m_model->setParent(this);
    connect(m_model, &DashboardModel::changed, this, [this] { stateChanged(); });
    connect(&WalletModel::shared(), &WalletModel::moneyMoved, this, [this] {
        if (isDashboard()) m_model->loadActivity();
    });
}

QCoro::Task<> HomeState::loadBadges() {
    m_model->loadBadges();
    co_await m_model->badgesLoaded();
}

QCoro::Task<> HomeState::loadServices() {
    m_model->loadServices();
    co_await m_model->servicesLoaded();
}

QCoro::Task<> HomeState::refreshDashboard() {
    m_model->refresh();
    co_await m_model->refreshed();
}

void HomeState::onNewYear() {
    if (!isDashboard()) return;
    stateChanged();
    if (NewYearEvent::claimed()) m_model->loadBalance();
}

bool HomeState::requireKyc() {
    if (KycState::isApproved()) return true;
    if (SnackBarHost* bars = SnackBarHost::of(this)) {
        bars->removeAll();
        QPointer<HomeState> self(this);
        bars->show({AppLanguage::translate(Tk::kyc_action_locked), AppLanguage::translate(Tk::kyc_verify_now),
                    [self] {
                        if (self) self->openKyc();
                    },
                    0});
    }
    return false;
}

QCoro::Task<> HomeState::openKyc() {
    QPointer<HomeState> self(this);
    Navigator* nav = Navigator::of(this);
    if (!nav) co_return;
    // A cancelled wizard still reads the status again.
    co_await nav->push(new KycScreen);
    if (self) self->m_model->recheckKyc();
}

QCoro::Task<> HomeState::openWallet(QWidget* screen) {
    if (!requireKyc()) {
        delete screen;
        co_return;
    }
    QPointer<HomeState> self(this);
    Navigator* nav = Navigator::of(this);
    if (!nav) {
        delete screen;
        co_return;
    }
    co_await nav->push(screen);
    if (!self) co_return;
    DashboardModel* model = self->m_model;
    model->loadBalance();
    model->loadBadges();
    if (self->isDashboard()) {
        model->loadActivity();
        self->stateChanged();
    }
}

void HomeState::setBalanceFromZone(double usd) { WalletModel::shared().setBalance(usd); }
