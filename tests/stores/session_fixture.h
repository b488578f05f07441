#pragma once

#include <QFile>

#include "core/coin_store.h"
#include "support/store_fixture.h"

// A fresh store folder, a hand-moved clock, an in-memory credential store and
// PIN hashing cheap enough for tests.
class StoreTest : public StoreFixture<> {
protected:
    void init() { ASSERT_TRUE(waitFor(Session::init()).ok()); }

    // Closes every box and forgets memory, as quitting and starting again would.
    void restart() {
        closeStores();
        init();
    }

    void signIn(const Json& user) { ASSERT_TRUE(waitFor(Session::saveCurrentUser(user)).ok()); }

    // Everything of the session box on disk, compaction leftovers included.
    QByteArray sessionFileBytes() const {
        QByteArray all;
        for (const QString& path :
             {BoxStore::boxPath(SessionBox::kName), BoxStore::compactionPath(SessionBox::kName)}) {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly)) all += f.readAll();
        }
        return all;
    }

    Box* sessionBox() const { return BoxStore::box(SessionBox::kName); }

    // The coins counted in memory belong to the run the test stands for.
    Reset coins{[] { CoinStore::coins().setValue(0); }};
    Seam cheapPins{&PinStore::setPinIterationsForTesting, 1000, 200'000};
};
