#pragma once

#include "backend/fake_backend.h"
#include "core/currency_service.h"
#include "core/remote_shop_api.h"

// The fake backend with the client and the rate service pointed at it for
// as long as it lives.
class ScopedBackend : public fake::FakeBackend {
public:
    ~ScopedBackend() override {
        if (!m_serving) return;
        RemoteShopApi::setBaseUrlForTesting(QString());
        CurrencyService::setRatesBaseUrlForTesting(QString());
    }

    // Starts listening and points both clients here.
    [[nodiscard]] bool serve() {
        if (!start()) return false;
        m_serving = true;
        RemoteShopApi::setBaseUrlForTesting(apiBase());
        CurrencyService::setRatesBaseUrlForTesting(origin());
        return true;
    }

private:
    bool m_serving = false;
};
