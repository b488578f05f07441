#include <QCryptographicHash>

#include "core/json.h"
#include "session_fixture.h"

namespace {

class PinTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        init();
        signIn(Json{{"id", 9}});
    }
    int fail() { return waitFor(PinStore::registerPinFailure()); }
    QString stored(const QString& key) const { return sessionBox()->getText(key); }
};

TEST_F(PinTest, LockoutScheduleFromTheFifthWrongEntry) {
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(fail(), 0) << i;
        EXPECT_EQ(PinStore::pinLockLeft(), 0) << i;
    }
    for (int expected : {30, 60, 120, 240, 480, 900, 900}) {
        EXPECT_EQ(fail(), expected);
        EXPECT_EQ(PinStore::pinLockLeft(), expected);
        // The last partial second still counts as a whole one.
        clock.advance(qint64(expected) * 1000 - 999);
        EXPECT_EQ(PinStore::pinLockLeft(), 1);
        clock.advance(999);
        EXPECT_EQ(PinStore::pinLockLeft(), 0);
    }
    EXPECT_EQ(stored("pin_fails_9"), "11");
}

TEST_F(PinTest, LockLeftRoundsUpAndSurvivesARestart) {
    for (int i = 0; i < 5; ++i) fail();
    clock.advance(999);  // 29.001 s left
    EXPECT_EQ(PinStore::pinLockLeft(), 30);
    clock.advance(1);
    EXPECT_EQ(PinStore::pinLockLeft(), 29);
    restart();
    EXPECT_EQ(PinStore::pinLockLeft(), 29);
    EXPECT_EQ(fail(), 60);
}

TEST_F(PinTest, AWallClockSetBackNeitherStretchesNorEndsALock) {
    for (int i = 0; i < 5; ++i) fail();
    // Within the run the lock follows the monotonic clock.
    clock.setWall(clock.wall() - 3'600'000);
    EXPECT_EQ(PinStore::pinLockLeft(), 30);
    clock.setWall(clock.wall() + 7'200'000);
    EXPECT_EQ(PinStore::pinLockLeft(), 30);

    // After a restart only the stored wall time is left; a clock set back by
    // an hour reads at most the longest lock.
    restart();
    clock.setWall(clock.wall() - 7'200'000);
    EXPECT_EQ(PinStore::pinLockLeft(), 900);
}

TEST_F(PinTest, ACorrectEntryResetsTheCount) {
    for (int i = 0; i < 7; ++i) fail();
    ASSERT_TRUE(waitFor(PinStore::clearPinFailures()).ok());
    EXPECT_EQ(PinStore::pinLockLeft(), 0);
    EXPECT_FALSE(sessionBox()->contains("pin_fails_9"));
    EXPECT_FALSE(sessionBox()->contains("pin_lock_until_9"));
    EXPECT_EQ(fail(), 0);
    EXPECT_EQ(stored("pin_fails_9"), "1");
}

TEST_F(PinTest, PinResetKeepsTheFailureCount) {
    ASSERT_TRUE(waitFor(PinStore::setPin("1234")).ok());
    for (int i = 0; i < 4; ++i) fail();
    ASSERT_TRUE(waitFor(PinStore::clearPin()).ok());
    EXPECT_FALSE(PinStore::hasPinSet());
    ASSERT_TRUE(waitFor(PinStore::setPin("5678")).ok());
    EXPECT_EQ(fail(), 30);
}

TEST_F(PinTest, SetTurnOffAndClearMoveBetweenTheStates) {
    EXPECT_FALSE(PinStore::hasPinSet());
    EXPECT_FALSE(PinStore::isPinOff());

    ASSERT_TRUE(waitFor(PinStore::turnPinOff()).ok());
    EXPECT_TRUE(PinStore::isPinOff());
    ASSERT_TRUE(waitFor(PinStore::clearPin()).ok());
    EXPECT_TRUE(PinStore::isPinOff());
    EXPECT_FALSE(PinStore::hasPinSet());

    ASSERT_TRUE(waitFor(PinStore::setPin("1234")).ok());
    EXPECT_TRUE(PinStore::hasPinSet());
    EXPECT_FALSE(PinStore::isPinOff());
    EXPECT_FALSE(sessionBox()->contains("pin_off_9"));

    ASSERT_TRUE(waitFor(PinStore::turnPinOff()).ok());
    EXPECT_FALSE(PinStore::hasPinSet());
    EXPECT_TRUE(PinStore::isPinOff());
    EXPECT_FALSE(PinStore::verifyPin("1234"));
}

TEST_F(PinTest, VerifyChecksThePinAndIgnoresTheLockout) {
    ASSERT_TRUE(waitFor(PinStore::setPin("1234")).ok());
    for (const char* wrong : {"", "1235", "12345", "123", " 1234"})
        EXPECT_FALSE(PinStore::verifyPin(wrong)) << wrong;
    for (int i = 0; i < 5; ++i) fail();
    EXPECT_GT(PinStore::pinLockLeft(), 0);
    EXPECT_TRUE(PinStore::verifyPin("1234"));
}

TEST_F(PinTest, RecordsAreSaltedPerUser) {
    ASSERT_TRUE(waitFor(PinStore::setPin("1234")).ok());
    const QString first = stored("pin_hash_9");
    signIn(Json{{"id", 10}});
    ASSERT_TRUE(waitFor(PinStore::setPin("1234")).ok());
    const QString second = stored("pin_hash_10");

    EXPECT_NE(first, second);
    const QString bare = QString::fromLatin1(QCryptographicHash::hash("1234", QCryptographicHash::Sha256).toHex());
    for (const QString& record : {first, second}) {
        EXPECT_TRUE(record.startsWith("pbkdf2-sha256$")) << record.toStdString();
        EXPECT_FALSE(record.contains(bare));
        EXPECT_FALSE(record.contains("1234$"));
    }
    EXPECT_TRUE(PinStore::verifyPin("1234"));
    signIn(Json{{"id", 9}});
    EXPECT_TRUE(PinStore::verifyPin("1234"));
}

TEST_F(PinTest, NewRecordsUseTheTunedRoundsAndTheRoundsTheyCarry) {
    Seam pinRounds{&PinStore::setPinIterationsForTesting, 200'000, 200'000};
    ASSERT_TRUE(waitFor(PinStore::setPin("2468")).ok());
    EXPECT_TRUE(stored("pin_hash_9").startsWith("pbkdf2-sha256$200000$"));
    // A record keeps verifying with its own rounds after the default changes.
    Seam pinRounds2{&PinStore::setPinIterationsForTesting, 1000, 200'000};
    EXPECT_TRUE(PinStore::verifyPin("2468"));
}

TEST_F(PinTest, DamagedRecordsNeverVerify) {
    for (const char* record :
         {"pbkdf2-sha256$0$AAAA$AAAA", "pbkdf2-sha256$1000$$", "pbkdf2-sha256$abc$AAAA$AAAA",
          "pbkdf2-sha256$99999999999$AAAAAAAAAAAAAAAAAAAAAA==$AAAA", "sha1$1$a$b", "1234", "zzzz"}) {
        ASSERT_TRUE(waitFor(sessionBox()->put("pin_hash_9", QString::fromLatin1(record))).ok());
        EXPECT_TRUE(PinStore::hasPinSet());
        EXPECT_FALSE(PinStore::verifyPin("1234")) << record;
    }
}

TEST_F(PinTest, LegacyRecordVerifiesOnceThenIsStoredSalted) {
    const QString legacy =
        QString::fromLatin1(QCryptographicHash::hash("4321", QCryptographicHash::Sha256).toHex());
    ASSERT_TRUE(waitFor(sessionBox()->put("pin_hash_9", legacy)).ok());
    EXPECT_FALSE(PinStore::verifyPin("1234"));
    EXPECT_EQ(stored("pin_hash_9"), legacy);

    EXPECT_TRUE(PinStore::verifyPin("4321"));
    const QString upgraded = stored("pin_hash_9");
    EXPECT_TRUE(upgraded.startsWith("pbkdf2-sha256$"));
    EXPECT_TRUE(PinStore::verifyPin("4321"));
    EXPECT_FALSE(PinStore::verifyPin("1234"));

    // The new record is what reaches the file.
    restart();
    EXPECT_EQ(stored("pin_hash_9"), upgraded);
    EXPECT_TRUE(PinStore::verifyPin("4321"));
}

TEST_F(StoreTest, SignedOutEveryPinOperationDoesNothing) {
    init();
    ASSERT_TRUE(waitFor(sessionBox()->put("pin_hash_0", "x")).ok());
    ASSERT_TRUE(waitFor(sessionBox()->put("pin_off_0", "1")).ok());
    ASSERT_TRUE(waitFor(sessionBox()->put("pin_fails_0", "8")).ok());
    const int live = sessionBox()->liveCount();
    const int dead = sessionBox()->deadCount();

    EXPECT_FALSE(PinStore::hasPinSet());
    EXPECT_FALSE(PinStore::isPinOff());
    EXPECT_FALSE(PinStore::verifyPin("x"));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(waitFor(PinStore::registerPinFailure()), 0);
    EXPECT_EQ(PinStore::pinLockLeft(), 0);
    EXPECT_TRUE(waitFor(PinStore::setPin("1234")).ok());
    EXPECT_TRUE(waitFor(PinStore::turnPinOff()).ok());
    EXPECT_TRUE(waitFor(PinStore::clearPin()).ok());
    EXPECT_TRUE(waitFor(PinStore::clearPinFailures()).ok());

    EXPECT_EQ(sessionBox()->liveCount(), live);
    EXPECT_EQ(sessionBox()->deadCount(), dead);
    EXPECT_EQ(sessionBox()->getText("pin_fails_0"), "8");
}

}  // namespace
