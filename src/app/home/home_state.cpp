#include "home/home_state.h"

#include <cmath>
#include <limits>

#include "account/kyc_screen.h"
#include "core/app_language.h"
#include "core/currency_service.h"
#include "core/kyc_state.h"
#include "core/remote_shop_api.h"
#include "core/services_config.h"
#include "core/session.h"
#include "core/shop_gift_info.h"
#include "core/text_keys.h"
#include "core/wallet_model.h"
#include "modes/new_year_event.h"
#include "theme/tovira_theme.h"
#include "toolkit/app_lifecycle.h"
#include "toolkit/haptics.h"
#include "toolkit/navigator.h"
#include "toolkit/one_shot_timer.h"
#include "toolkit/snack_bar.h"

namespace {

QHash<QString, int> countsOf(const Json& map) {
    QHash<QString, int> out;
    if (!map.is_object()) return out;
    for (auto it = map.begin(); it != map.end(); ++it)
        out.insert(QString::fromStdString(it.key()), HomeState::readCount(it.value()));
    return out;
}

QHash<QString, QString> marksOf(const Json& map) {
    QHash<QString, QString> out;
    if (!map.is_object()) return out;
    for (auto it = map.begin(); it != map.end(); ++it)
        out.insert(QString::fromStdString(it.key()), JsonRead::text(it.value()));
    return out;
}

}  // namespace

std::optional<double> HomeState::readAmount(const Json& v) {
    std::optional<double> d;
    if (v.is_number()) d = v.get<double>();
    else d = JsonRead::parseNumber(JsonRead::utf8(JsonRead::text(v)));
    if (d && !std::isfinite(*d)) d = 0.0;
    return d;
}

int HomeState::readCount(const Json& v) {
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        return u > std::uint64_t(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(u);
    }
    if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        return int(std::clamp<std::int64_t>(i, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    if (v.is_number_float()) {
        const double d = std::trunc(v.get<double>());
        if (!std::isfinite(d)) return 0;
        return int(
            std::clamp(d, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
    }
    return 0;
}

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
    : View(parent),
      m_category(std::move(category)),
      m_bestOnly(bestOnly),
      m_revealTimer(new OneShotTimer(this)),
      m_resumed(AppLifecycle::notifier().value() == AppLifecycleState::Resumed) {
    // A page opened from anywhere (the drawer, a sheet) may move money: the
    // card and the activity follow the shared balance, not this page's loads.
    connect(&WalletModel::shared(), &WalletModel::balanceChanged, this, [this] { stateChanged(); });
    connect(&WalletModel::shared(), &WalletModel::moneyMoved, this, [this] {
        if (isDashboard()) startActivityLoad();
    });
}

void HomeState::startBadgePolling() {
    m_badgeTimer = new OneShotTimer(this);
    armBadgeTimer();
    AppLifecycle::notifier().listen([this] { onLifecycle(); }, this);
}

void HomeState::armBadgeTimer() {
    m_badgeTimer->start(kBadgeEveryMs, [this] {
        armBadgeTimer();
        loadBadges();
    });
}

void HomeState::onLifecycle() {
    const bool resumed = AppLifecycle::notifier().value() == AppLifecycleState::Resumed;
    const bool returned = resumed && !m_resumed;
    m_resumed = resumed;
    if (returned) loadBadges();
}

void HomeState::setServicesExpanded(bool on) {
    if (on == m_servicesExpanded) return;
    m_servicesExpanded = on;
    stateChanged();
}

// The section shows the latest load only: an earlier one that answers late
// is dropped.
QCoro::Task<> HomeState::startActivityLoad() {
    const int run = ++m_activityRun;
    m_activity.reset();
    QPointer<HomeState> self(this);
    const ApiResult answer = co_await RemoteShopApi::walletActivity(kActivityLimit);
    if (!self || run != self->m_activityRun) co_return;
    self->m_activity = answer;
    self->stateChanged();
}

QCoro::Task<> HomeState::startGiftLoad() {
    const int run = ++m_giftRun;
    m_gift.reset();
    QPointer<HomeState> self(this);
    Json answer = co_await loadGiftProgress();
    if (!self || run != self->m_giftRun) co_return;
    self->m_gift = std::move(answer);
    self->stateChanged();
}

QCoro::Task<> HomeState::loadServices() {
    QPointer<HomeState> self(this);
    const bool changed = co_await ServicesConfig::refresh();
    if (ServicesConfig::modesChanged()) {
        ToviraTheme::refreshPalette();
        co_return;
    }
    if (changed && self) self->stateChanged();
}

QCoro::Task<> HomeState::loadBadges() {
    QPointer<HomeState> self(this);
    loadServices();
    if (!Session::getCurrentUserId()) co_return;
    const ApiResult answer = co_await RemoteShopApi::serviceBadges();
    if (!self || !JsonRead::isTrue(answer, "success")) co_return;
    self->m_badges = countsOf(JsonRead::at(answer, "badges"));
    self->m_seen = marksOf(JsonRead::at(answer, "seen"));
    self->stateChanged();
}

QCoro::Task<> HomeState::loadBalance() { co_await WalletModel::shared().refresh(); }

double HomeState::balance() const { return WalletModel::shared().balance().value_or(0.0); }

QCoro::Task<Json> HomeState::loadGiftProgress() {
    const auto id = Session::getCurrentUserId();
    if (!id || *id < 1) co_return Json{{"success", false}};
    ApiResult answer = co_await RemoteShopApi::getShopGiftProgress();
    if (JsonRead::isTrue(answer, "success")) ShopGiftInfo::remember(answer);
    co_return answer;
}

QCoro::Task<> HomeState::loadExchangeRate() {
    QPointer<HomeState> self(this);
    const ApiResult answer = co_await RemoteShopApi::getExchangeRate();
    if (self && applyRateAnswer(answer)) self->stateChanged();
}

bool HomeState::applyRateAnswer(const Json& answer) {
    if (!JsonRead::isTrue(answer, "success")) return false;
    const auto rate = readAmount(JsonRead::at(answer, "usd_to_iqd"));
    if (!rate || !(*rate > 0)) return false;
    CurrencyService::setIqdPerUsd(*rate);
    return true;
}

QCoro::Task<> HomeState::refreshDashboard() {
    QPointer<HomeState> self(this);
    startGiftLoad();
    auto activity = startActivityLoad();
    stateChanged();
    auto balance = loadBalance();
    auto services = loadServices();
    co_await std::move(balance);
    co_await std::move(activity);
    co_await std::move(services);
}

void HomeState::onNewYear() {
    if (!isDashboard()) return;
    stateChanged();
    if (NewYearEvent::claimed()) loadBalance();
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
    if (!self) co_return;
    const ApiResult answer = co_await RemoteShopApi::kycStatus();
    if (!self) co_return;
    const Json& status = JsonRead::at(answer, "status");
    KycState::set(status.is_null() ? QStringLiteral("none") : JsonRead::text(status));
    self->loadBalance();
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
    self->loadBalance();
    self->loadBadges();
    if (self->isDashboard()) {
        self->startActivityLoad();
        self->stateChanged();
    }
}

void HomeState::toggleBalance() {
    m_revealTimer->cancel();
    if (m_balanceHidden) {
        m_balanceHidden = false;
        stateChanged();
        m_revealTimer->start(kRevealMs, [this] {
            m_balanceHidden = true;
            stateChanged();
        });
    } else {
        m_balanceHidden = true;
        stateChanged();
    }
}

void HomeState::markSeen(const QString& key) {
    const QString k = badgeKeyOf(key);
    if (!m_badges.contains(k)) return;
    m_badges.insert(k, 0);
    stateChanged();
    RemoteShopApi::serviceSeen(k);
}

void HomeState::openGame() {
    m_revealTimer->cancel();
    Haptics::selectionClick();
    m_balanceHidden = true;
    m_zoneOpen = false;
    m_gameOpen = true;
    stateChanged();
}

void HomeState::openGift() {
    m_revealTimer->cancel();
    Haptics::selectionClick();
    m_balanceHidden = true;
    m_gameOpen = false;
    m_zoneOpen = true;
    stateChanged();
}

void HomeState::closeGame() {
    if (!m_gameOpen) return;
    m_gameOpen = false;
    stateChanged();
}

void HomeState::closeGift() {
    if (!m_zoneOpen) return;
    m_zoneOpen = false;
    stateChanged();
}

void HomeState::setBalanceFromZone(double usd) { WalletModel::shared().setBalance(usd); }
