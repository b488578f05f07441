#pragma once

#include <QStringList>
#include <functional>

#include "core/connectivity_service.h"

// The network as the connectivity check meets it: interfaces up or down, the
// name lookup found while up; with `hold` the lookup waits in `held` until
// the test answers it. `change` is the platform's change event.
class FakeLink : public ConnectivityPlatform {
public:
    bool up = true;
    bool hold = false;
    std::function<void(QStringList)> held;
    std::function<void()> change;

    QStringList connectionKinds() override { return {up ? QStringLiteral("wifi") : QStringLiteral("none")}; }
    void subscribe(std::function<void()> handler) override { change = std::move(handler); }
    void lookup(const QString&, std::function<void(QStringList)> done) override {
        if (hold) held = std::move(done);
        else done(up ? QStringList{QStringLiteral("9.9.9.9")} : QStringList{});
    }
};
