#include "core/connectivity_service.h"

#include <qcoro/qcorofuture.h>

#include <QCoreApplication>
#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QTimer>
#include <optional>

#include "config/api_config.h"
#include "toolkit/clock.h"
#include "toolkit/net_module.h"

namespace {

constexpr qint64 kFreshMs = 20'000;
constexpr qint64 kPeriodMs = 20'000;
constexpr qint64 kLookupLimitMs = 4'000;

// The network module's answers (QNetworkInformation for the interfaces,
// QHostInfo for the lookup); recheck() has it open before the first ask.
class SystemConnectivity final : public ConnectivityPlatform {
public:
    QStringList connectionKinds() override {
        const NetModule* net = NetModules::ifOpen();
        // Without the module nothing can be reached.
        return net ? net->connectionKinds() : QStringList{QStringLiteral("none")};
    }

    void subscribe(std::function<void()> handler) override {
        if (const NetModule* net = NetModules::ifOpen()) net->subscribeConnectivity(std::move(handler));
    }

    void lookup(const QString& host, std::function<void(QStringList)> done) override {
        if (const NetModule* net = NetModules::ifOpen()) net->lookupHost(host, std::move(done));
        else done({});
    }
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
    // The system's platform answers once the network module is open, after
    // the app's first frame.
    if (!state().platform) co_await NetModules::ready();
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
