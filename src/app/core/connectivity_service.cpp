#include "core/connectivity_service.h"

#include <qcoro/qcorofuture.h>

#include <QCoreApplication>
#include <QFuture>
#include <QHostInfo>
#include <QNetworkInformation>
#include <QPointer>
#include <QPromise>
#include <QTimer>
#include <optional>

#include "config/api_config.h"
#include "toolkit/clock.h"

namespace {

constexpr qint64 kFreshMs = 20'000;
constexpr qint64 kPeriodMs = 20'000;
constexpr qint64 kLookupLimitMs = 4'000;

// QNetworkInformation for the interfaces, QHostInfo for the lookup.
class SystemConnectivity final : public ConnectivityPlatform {
public:
    QStringList connectionKinds() override {
        QNetworkInformation* info = facility();
        // Without a status backend nothing says the link is down; the lookup
        // decides.
        if (!info) return {QStringLiteral("other")};
        if (info->reachability() == QNetworkInformation::Reachability::Disconnected)
            return {QStringLiteral("none")};
        switch (info->transportMedium()) {
        case QNetworkInformation::TransportMedium::Ethernet:
            return {QStringLiteral("ethernet")};
        case QNetworkInformation::TransportMedium::WiFi:
            return {QStringLiteral("wifi")};
        case QNetworkInformation::TransportMedium::Cellular:
            return {QStringLiteral("mobile")};
        case QNetworkInformation::TransportMedium::Bluetooth:
            return {QStringLiteral("bluetooth")};
        default:
            return {QStringLiteral("other")};
        }
    }

    void subscribe(std::function<void()> handler) override {
        QNetworkInformation* info = facility();
        if (!info) return;
        QObject::connect(info, &QNetworkInformation::reachabilityChanged, info, [handler](auto) { handler(); });
        QObject::connect(info, &QNetworkInformation::transportMediumChanged, info, [handler](auto) { handler(); });
    }

    void lookup(const QString& host, std::function<void(QStringList)> done) override {
        QHostInfo::lookupHost(host, QCoreApplication::instance(), [done](const QHostInfo& result) {
            QStringList addresses;
            if (result.error() == QHostInfo::NoError)
                for (const QHostAddress& a : result.addresses()) addresses << a.toString();
            done(addresses);
        });
    }

private:
    // Loaded at the first check and kept.
    QNetworkInformation* facility() {
        if (!m_loaded) {
            m_loaded = true;
            QNetworkInformation::loadDefaultBackend();
        }
        return QNetworkInformation::instance();
    }
    bool m_loaded = false;
};

struct ConnectivityState {
    std::shared_ptr<ConnectivityPlatform> platform;
    bool subscribed = false;
    QPointer<QTimer> timer;
    std::optional<qint64> lastOnlineMono;  // for the 20-second freshness
    std::optional<qint64> lastOnlineWall;  // for display
};

ConnectivityState& state() {
    static ConnectivityState s;
    return s;
}

ConnectivityPlatform& platform() {
    if (!state().platform) state().platform = std::make_shared<SystemConnectivity>();
    return *state().platform;
}

}  // namespace

ValueNotifier<bool>& ConnectivityService::isOnline() {
    static ValueNotifier<bool> n(true);
    return n;
}

QDateTime ConnectivityService::lastOnlineAt() {
    if (!state().lastOnlineWall) return QDateTime();
    return QDateTime::fromMSecsSinceEpoch(*state().lastOnlineWall);
}

void ConnectivityService::setPlatformForTesting(std::shared_ptr<ConnectivityPlatform> p) {
    state().platform = std::move(p);
}

void ConnectivityService::resetForTesting() {
    ConnectivityState& s = state();
    delete s.timer;
    s.subscribed = false;
    s.lastOnlineMono.reset();
    s.lastOnlineWall.reset();
    isOnline().setValue(true);
}

QCoro::Task<> ConnectivityService::init() {
    if (state().subscribed) co_return;
    // Marked before the first wait so a second init does not subscribe twice.
    state().subscribed = true;
    co_await recheck();
    platform().subscribe([] { recheck(); });
    auto* timer = new QTimer(QCoreApplication::instance());
    state().timer = timer;
    QObject::connect(timer, &QTimer::timeout, [] { recheck(); });
    timer->start(Clock::scaled(kPeriodMs));
}

QCoro::Task<bool> ConnectivityService::checkNow() {
    const std::optional<qint64> last = state().lastOnlineMono;
    if (last && isOnline().value() && Clock::monotonicMs() - *last < kFreshMs) co_return true;
    co_await recheck();
    co_return isOnline().value();
}

QCoro::Task<> ConnectivityService::recheck() {
    const QStringList kinds = platform().connectionKinds();
    const bool anyLink =
        std::any_of(kinds.begin(), kinds.end(), [](const QString& k) { return k != QLatin1String("none"); });
    bool online = false;
    if (anyLink) online = co_await hasRealInternet();
    isOnline().setValue(online);
    if (online) {
        state().lastOnlineMono = Clock::monotonicMs();
        state().lastOnlineWall = Clock::nowMs();
    } else {
        state().lastOnlineMono.reset();
        state().lastOnlineWall.reset();
    }
}

QCoro::Task<bool> ConnectivityService::hasRealInternet() {
    // Whichever comes first settles it: the lookup or our own limit, since a
    // resolver may never answer. A late answer is dropped.
    auto promise = std::make_shared<QPromise<bool>>();
    QFuture<bool> result = promise->future();
    promise->start();
    auto settle = [promise](bool value) {
        if (promise->future().isFinished()) return;
        promise->addResult(value);
        promise->finish();
    };
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [settle] { settle(false); });
    limit.start(Clock::scaledLimit(kLookupLimitMs));
    platform().lookup(ApiConfig::probeHost(), [settle](const QStringList& addresses) {
        settle(!addresses.isEmpty() && !addresses.first().isEmpty());
    });
    const bool found = co_await result;
    co_return found;
}
