#pragma once

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "toolkit/value_notifier.h"

// What the connectivity check asks of the platform: the interfaces'
// connection kinds, change events, and a name lookup.
class ConnectivityPlatform {
public:
    virtual ~ConnectivityPlatform() = default;
    // One kind per connection ("wifi", "ethernet", ...), "none" for no link.
    virtual QStringList connectionKinds() = 0;
    // Called once; `handler` runs on every connectivity change.
    virtual void subscribe(std::function<void()> handler) = 0;
    // Starts a lookup of `host`; `done` gets the raw addresses found (empty on
    // failure). It may come late or never: the caller keeps its own limit.
    virtual void lookup(const QString& host, std::function<void(QStringList)> done) = 0;
};

// Whether the internet is reachable: some interface is up and a public
// resolver's name resolves within 4 seconds. Checked at start, on every
// change and every 20 seconds once started.
class ConnectivityService {
public:
    ConnectivityService() = delete;

    // True until a check says otherwise.
    static ValueNotifier<bool>& isOnline();
    // The last check that found the internet; null after one that did not.
    static QDateTime lastOnlineAt();

    // Starts the service once: a check, the change subscription, the timer.
    static QCoro::Task<> init();
    // Answers at once from a success younger than 20 seconds, else checks.
    static QCoro::Task<bool> checkNow();

    // Test seam: the platform from the next use on (null: the real one).
    static void setPlatformForTesting(std::shared_ptr<ConnectivityPlatform> platform);
    // Test seam: not started and online, as in a new process; the platform stays.
    static void resetForTesting();

private:
    static QCoro::Task<> recheck();
    static QCoro::Task<bool> hasRealInternet();
};
