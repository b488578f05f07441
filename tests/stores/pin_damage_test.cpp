// Damaged PIN failure and lockout values in the session box.
#include <limits>
#include <optional>

#include "core/json.h"
#include "session_fixture.h"

namespace {

class PinDamageTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        init();
        signIn(Json{{"id", 5}});
    }
    void put(const QString& key, qint64 value) {
        ASSERT_TRUE(waitFor(sessionBox()->put(key, QString::number(value))).ok());
    }
};

}  // namespace

TEST_F(PinDamageTest, AHugeFailureCountStillLocksAndNeverWrapsAround) {
    put(QStringLiteral("pin_fails_5"), std::numeric_limits<qint64>::max());
    EXPECT_EQ(waitFor(PinStore::registerPinFailure()), 900);
    EXPECT_EQ(PinStore::pinLockLeft(), 900);
    EXPECT_EQ(sessionBox()->getText(QStringLiteral("pin_fails_5")),
              QString::number(std::numeric_limits<qint64>::max()));
}

TEST_F(PinDamageTest, StoredLockEndsAtTheLimitsNeitherWrapNorStretch) {
    const struct {
        qint64 until;
        int left;
    } cases[] = {
        {std::numeric_limits<qint64>::min(), 0},
        {std::numeric_limits<qint64>::min() + 1, 0},
        {-1, 0},
        {std::numeric_limits<qint64>::max(), 900},
        {clock.wall() + 1, 1},
    };
    for (const auto& c : cases) {
        put(QStringLiteral("pin_lock_until_5"), c.until);
        EXPECT_EQ(PinStore::pinLockLeft(), c.left) << c.until;
    }
}

TEST_F(PinDamageTest, RefusedWritesStillCountWrongEntriesAndLock) {
    std::optional<Seam> fault(std::in_place, &BoxStore::setWriteFaultForTesting,
                              [] { return QStringLiteral("disk full"); });
    const int locks[] = {0, 0, 0, 0, 30, 60};
    for (int expected : locks) EXPECT_EQ(waitFor(PinStore::registerPinFailure()), expected);
    EXPECT_EQ(PinStore::pinLockLeft(), 60);
    fault.reset();
    EXPECT_FALSE(sessionBox()->contains(QStringLiteral("pin_fails_5")));
    // A correct entry clears what this run counted as well.
    ASSERT_TRUE(waitFor(PinStore::clearPinFailures()).ok());
    EXPECT_EQ(PinStore::pinLockLeft(), 0);
    EXPECT_EQ(waitFor(PinStore::registerPinFailure()), 0);
}
