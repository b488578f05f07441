#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "core/app_language.h"
#include "core/box_store.h"
#include "core/currency_service.h"
#include "core/pin_store.h"
#include "core/session.h"
#include "core/session_box.h"
#include "core/settings.h"
#include "core/wallet_model.h"
#include "support/async.h"
#include "support/fake_secret_store.h"
#include "support/print_to.h"
#include "support/seams.h"

// A fresh store folder, a hand-moved clock and an in-memory credential store
// of type `Secrets` (a FakeSecretStore or one derived from it). A fixture that
// adds to SetUp calls this one under ASSERT_NO_FATAL_FAILURE; the seams go
// back with the members.
template <class Secrets = FakeSecretStore>
class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        forgetStores();
        BoxStore::setFolder(dir.path());
    }
    void TearDown() override {
        BoxStore::setWriteFaultForTesting(nullptr);
        waitFor(BoxStore::closeAllForTesting());
        forgetStores();
    }

    // Closes every box and forgets what the stores hold in memory, as quitting
    // would; the next open reads the same folder.
    void closeStores() {
        waitFor(BoxStore::closeAllForTesting());
        forgetStores();
        BoxStore::setFolder(dir.path());
    }

    // What the stores keep in memory (the token's state, the run's PIN
    // failures and locks, the language read) belongs to one test: the next
    // one in the same process starts from nothing.
    static void forgetStores() {
        Session::resetForTesting();
        PinStore::resetForTesting();
        AppLanguage::resetForTesting();
        WalletModel::resetForTesting();
    }

    QTemporaryDir dir;
    ScopedClock clock;
    std::shared_ptr<Secrets> secrets = std::make_shared<Secrets>();
    Seam secretSeam{&Session::setSecretStoreForTesting, secrets};
    // Rates and the chosen currency read from this test's store.
    Reset currencyReset{&CurrencyService::resetForTesting};
};
