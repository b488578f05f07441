#include "home/dashboard_model.h"

#include "core/app_language.h"
#include "core/json.h"
#include "core/kyc_answers.h"
#include "core/kyc_state.h"
#include "core/remote_shop_api.h"
#include "core/services_config.h"
#include "core/session.h"
#include "core/text_keys.h"
#include "core/wallet_model.h"
#include "theme/tovira_theme.h"
#include "toolkit/app_lifecycle.h"
#include "toolkit/haptics.h"
#include "toolkit/one_shot_timer.h"

namespace {

// Not tied to the model: a change of modes repaints the app even when the
// page that asked has gone meanwhile.
QCoro::Task<bool> refreshServices() {
    const bool changed = co_await ServicesConfig::refresh();
    if (ServicesConfig::modesChanged()) {
        ToviraTheme::refreshPalette();
        co_return false;
    }
    co_return changed;
}

class RemoteDashboard : public DashboardSource {
public:
    QCoro::Task<WalletActivityAnswer> activity(int limit) override {
        const ApiResult answer = co_await RemoteShopApi::walletActivity(limit);
        co_return readWalletActivity(answer, size_t(limit));
    }
    QCoro::Task<DashboardAnswers::GiftProgress> giftProgress() override {
        const auto id = Session::getCurrentUserId();
        if (!id || *id < 1) co_return DashboardAnswers::GiftProgress{};
        const ApiResult answer = co_await RemoteShopApi::getShopGiftProgress();
        if (ApiAnswers::succeeded(answer)) ShopGiftInfo::remember(answer);
        co_return DashboardAnswers::readGiftProgress(answer);
    }
    QCoro::Task<DashboardAnswers::Badges> badges() override {
        if (!Session::getCurrentUserId()) co_return DashboardAnswers::Badges{};
        const ApiResult answer = co_await RemoteShopApi::serviceBadges();
        co_return DashboardAnswers::readBadges(answer);
    }
    void seen(const QString& badgeKey) override { RemoteShopApi::serviceSeen(badgeKey); }
    QCoro::Task<bool> rate() override {
        const ApiResult answer = co_await RemoteShopApi::getExchangeRate();
        co_return DashboardAnswers::applyRateAnswer(answer);
    }
    QCoro::Task<QString> kycStatus() override {
        const ApiResult answer = co_await RemoteShopApi::kycStatus();
        co_return readKycStatus(answer).status;
    }
    QCoro::Task<> balance() override { co_await WalletModel::shared().refresh(); }
    QCoro::Task<bool> services() override { return refreshServices(); }
};

}  // namespace

std::unique_ptr<DashboardSource> DashboardSource::remote() { return std::make_unique<RemoteDashboard>(); }

DashboardModel::DashboardModel(std::unique_ptr<DashboardSource> source, QObject* parent)
    : QObject(parent),
      m_source(std::move(source)),
      m_refresh([this] { Q_EMIT changed(); }),
      m_revealTimer(new OneShotTimer(this)),
      m_resumed(AppLifecycle::notifier().value() == AppLifecycleState::Resumed) {
    // A page opened from anywhere (the drawer, a sheet) may move money: the
    // card and the activity follow the shared balance, not this page's loads.
    connect(&WalletModel::shared(), &WalletModel::balanceChanged, this, [this] { Q_EMIT changed(); });
}

DashboardModel::~DashboardModel() = default;

double DashboardModel::balance() const { return WalletModel::shared().balance().value_or(0.0); }

std::optional<QString> DashboardModel::activityError() const {
    if (!m_activity || m_activity->outcome.ok) return std::nullopt;
    return m_activity->outcome.messageOr(AppLanguage::translate(Tk::transfer_history_load_failed)).trimmed();
}

void DashboardModel::setServicesExpanded(bool on) {
    if (on == m_servicesExpanded) return;
    m_servicesExpanded = on;
    Q_EMIT changed();
}

void DashboardModel::toggleBalance() {
    m_revealTimer->cancel();
    if (m_balanceHidden) {
        m_balanceHidden = false;
        Q_EMIT changed();
        m_revealTimer->start(kRevealMs, [this] {
            m_balanceHidden = true;
            Q_EMIT changed();
        });
    } else {
        m_balanceHidden = true;
        Q_EMIT changed();
    }
}

void DashboardModel::markSeen(const QString& badgeKey) {
    if (!m_badges.contains(badgeKey)) return;
    m_badges.insert(badgeKey, 0);
    Q_EMIT changed();
    m_source->seen(badgeKey);
}

void DashboardModel::openGame() {
    m_revealTimer->cancel();
    Haptics::selectionClick();
    m_balanceHidden = true;
    m_zoneOpen = false;
    m_gameOpen = true;
    Q_EMIT changed();
}

void DashboardModel::openGift() {
    m_revealTimer->cancel();
    Haptics::selectionClick();
    m_balanceHidden = true;
    m_gameOpen = false;
    m_zoneOpen = true;
    Q_EMIT changed();
}

void DashboardModel::closeGame() {
    if (!m_gameOpen) return;
    m_gameOpen = false;
    Q_EMIT changed();
}

void DashboardModel::closeGift() {
    if (!m_zoneOpen) return;
    m_zoneOpen = false;
    Q_EMIT changed();
}

// The section shows the latest load only: an earlier one that answers late
// is dropped.
void DashboardModel::loadActivity() {
    const int run = ++m_activityRun;
    m_activity.reset();
    runActivity(run);
}

QCoro::Task<> DashboardModel::runActivity(int run) {
    m_activityLoads.begin();
    WalletActivityAnswer answer = co_await m_life(m_source->activity(kActivityLimit));
    if (run == m_activityRun) {
        m_activity = std::move(answer);
        Q_EMIT changed();
    }
    m_activityLoads.end();
}

void DashboardModel::loadGift() {
    const int run = ++m_giftRun;
    m_gift.reset();
    runGift(run);
}

QCoro::Task<> DashboardModel::runGift(int run) {
    DashboardAnswers::GiftProgress answer = co_await m_life(m_source->giftProgress());
    if (run != m_giftRun) co_return;
    m_gift = std::move(answer);
    Q_EMIT changed();
}

void DashboardModel::loadServices() { runServices(); }

QCoro::Task<> DashboardModel::runServices() {
    m_serviceLoads.begin();
    const bool changedHere = co_await m_life(m_source->services());
    if (changedHere) Q_EMIT changed();
    m_serviceLoads.end();
}

void DashboardModel::loadBadges() {
    loadServices();
    runBadges();
}

QCoro::Task<> DashboardModel::runBadges() {
    m_badgeLoads.begin();
    DashboardAnswers::Badges answer = co_await m_life(m_source->badges());
    if (answer.ok) {
        m_badges = std::move(answer.counts);
        m_seen = std::move(answer.seen);
        Q_EMIT changed();
    }
    m_badgeLoads.end();
}

QCoro::Task<> DashboardModel::badgesLoaded() { return m_badgeLoads.idle(); }
QCoro::Task<> DashboardModel::servicesLoaded() { return m_serviceLoads.idle(); }

void DashboardModel::loadBalance() { runBalance(); }

QCoro::Task<> DashboardModel::runBalance() {
    m_balanceLoads.begin();
    co_await m_life(m_source->balance());
    m_balanceLoads.end();
}

void DashboardModel::loadRate() { runRate(); }

QCoro::Task<> DashboardModel::runRate() {
    const bool taken = co_await m_life(m_source->rate());
    if (taken) Q_EMIT changed();
}

void DashboardModel::refresh() {
    std::optional<SendGuard::Hold> hold = m_refresh.take();
    if (!hold) return;
    runRefresh(std::move(*hold));
}

QCoro::Task<> DashboardModel::runRefresh(SendGuard::Hold hold) {
    m_refreshLoads.begin();
    loadGift();
    loadActivity();
    Q_EMIT changed();
    loadBalance();
    loadServices();
    co_await m_life(m_balanceLoads.idle());
    co_await m_life(m_activityLoads.idle());
    co_await m_life(m_serviceLoads.idle());
    m_refreshLoads.end();
    hold.release();
}

QCoro::Task<> DashboardModel::refreshed() { return m_refreshLoads.idle(); }

QCoro::Task<> DashboardModel::recheckKyc() {
    const QString status = co_await m_life(m_source->kycStatus());
    KycState::set(status);
    loadBalance();
}

void DashboardModel::startBadgePolling() {
    m_badgeTimer = new OneShotTimer(this);
    armBadgeTimer();
    AppLifecycle::notifier().listen([this] { onLifecycle(); }, this);
}

void DashboardModel::armBadgeTimer() {
    m_badgeTimer->start(kBadgeEveryMs, [this] {
        armBadgeTimer();
        loadBadges();
    });
}

void DashboardModel::onLifecycle() {
    const bool resumed = AppLifecycle::notifier().value() == AppLifecycleState::Resumed;
    const bool returned = resumed && !m_resumed;
    m_resumed = resumed;
    if (returned) loadBadges();
}
