#pragma once

#include <utility>

#include "core/app_update.h"
#include "core/wallet_model.h"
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

// Signed in as Sara with a stale balance of 1 in her record, the backend's
// balance read answering 40.5, and the shared wallet fresh.
class SignedInWalletTest : public ApiTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ApiTest::SetUp());
        WalletModel::resetForTesting();
        storeToken(QStringLiteral("tok"));
        storeUser({{"id", 7}, {"name", "Sara"}, {"balance", 1.0}});
        backend.on(QStringLiteral("balance"), fake::Reply::json({{"success", true}, {"balance", 40.5}}));
    }
    void TearDown() override {
        WalletModel::resetForTesting();
        ApiTest::TearDown();
    }
    WalletModel& wallet = WalletModel::shared();
};

// For tests that count the requests of the transport alone: the balance read
// that a money answer without a balance starts belongs to the wallet.
struct WithoutWalletReads {
    WithoutWalletReads() : saved(std::exchange(RemoteShopApi::onActionAnswer, nullptr)) {}
    ~WithoutWalletReads() { RemoteShopApi::onActionAnswer = std::move(saved); }
    decltype(RemoteShopApi::onActionAnswer) saved;
};
