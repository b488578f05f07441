#pragma once

#include <utility>

#include "core/app_update.h"
#include "support/scoped_backend.h"
#include "support/store_fixture.h"

// A fresh session store, a hand-moved clock and the fake backend, with the
// client pointed at it; no update known or checked yet.
class ApiTest : public StoreFixture<> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StoreFixture::SetUp());
        ASSERT_TRUE(waitFor(Session::init()).ok());
        ASSERT_TRUE(backend.serve());
    }

    void storeToken(const QString& token) { ASSERT_TRUE(waitFor(Session::saveAuthToken(token)).ok()); }
    void storeUser(const Json& user) { ASSERT_TRUE(waitFor(Session::saveCurrentUser(user)).ok()); }

    Reset updateReset{&AppUpdate::resetForTesting};
    ScopedBackend backend;
};

// For tests that count the requests of the transport alone: the balance read
// that a money answer without a balance starts belongs to the wallet.
struct WithoutWalletReads {
    WithoutWalletReads() : saved(std::exchange(RemoteShopApi::onActionAnswer, nullptr)) {}
    ~WithoutWalletReads() { RemoteShopApi::onActionAnswer = std::move(saved); }
    decltype(RemoteShopApi::onActionAnswer) saved;
};
