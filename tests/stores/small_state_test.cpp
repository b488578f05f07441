#include "core/coin_store.h"
#include "core/kyc_state.h"
#include "core/push_setup.h"
#include "core/screen_capture.h"
#include "session_fixture.h"

namespace {

TEST_F(StoreTest, CoinsCountFromZeroAndSurviveARestart) {
    ASSERT_TRUE(waitFor(CoinStore::init()).ok());
    EXPECT_EQ(CoinStore::coins().value(), 0);
    int heard = 0;
    CoinStore::coins().listen([&] { ++heard; });

    // Quick taps raise the count before their writes complete.
    auto a = CoinStore::add();
    auto b = CoinStore::add();
    auto c = CoinStore::add();
    EXPECT_EQ(CoinStore::coins().value(), 3);
    EXPECT_EQ(heard, 3);
    EXPECT_EQ(waitFor(std::move(a)), 1);
    EXPECT_EQ(waitFor(std::move(b)), 2);
    EXPECT_EQ(waitFor(std::move(c)), 3);

    waitFor(BoxStore::closeAllForTesting());
    CoinStore::coins().setValue(0);
    BoxStore::setFolder(dir.path());
    ASSERT_TRUE(waitFor(CoinStore::init()).ok());
    EXPECT_EQ(CoinStore::coins().value(), 3);
    EXPECT_EQ(BoxStore::box(CoinStore::kBoxName)->get("coins"), std::optional<BoxValue>(qint64(3)));
}

TEST_F(StoreTest, ACoinWhoseWriteFailsStaysForThisRun) {
    // Not even opened: the tap still counts.
    EXPECT_EQ(waitFor(CoinStore::add()), 1);
    ASSERT_TRUE(waitFor(CoinStore::init()).ok());
    EXPECT_EQ(CoinStore::coins().value(), 0);
    std::optional<Seam> fault(std::in_place, &BoxStore::setWriteFaultForTesting,
                              [] { return QStringLiteral("disk full"); });
    EXPECT_EQ(waitFor(CoinStore::add()), 1);
    EXPECT_EQ(CoinStore::coins().value(), 1);
    fault.reset();
}

TEST(KycState, OnlyTheExactApprovedStatusIsApproved) {
    EXPECT_EQ(KycState::status().value(), "unknown");
    EXPECT_FALSE(KycState::isApproved());
    for (const char* s : {"none", "pending", "rejected", "Approved", " approved", ""}) {
        EXPECT_EQ(KycState::set(s), s);
        EXPECT_FALSE(KycState::isApproved()) << s;
    }
    int heard = 0;
    KycState::status().listen([&] { ++heard; });
    KycState::set("approved");
    KycState::set("approved");
    EXPECT_TRUE(KycState::isApproved());
    EXPECT_EQ(heard, 1);
}

TEST(SecureScreen, TheHookRunsOnlyWhenTheCountLeavesAndReturnsToZero) {
    std::vector<bool> calls;
    Seam hook{&SecureScreen::setHookForTesting, [&](bool protect) { calls.push_back(protect); }};
    waitFor(SecureScreen::off());  // unmatched: nothing
    EXPECT_EQ(SecureScreen::count(), 0);
    waitFor(SecureScreen::on());
    waitFor(SecureScreen::on());
    waitFor(SecureScreen::off());
    EXPECT_EQ(calls, std::vector<bool>{true});
    waitFor(SecureScreen::off());
    waitFor(SecureScreen::off());
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
    EXPECT_EQ(SecureScreen::count(), 0);
}

TEST(PushHooks, CompleteAtOnce) {
    auto a = initPush();
    auto b = registerDeviceTokenAfterLogin();
    EXPECT_TRUE(a.isReady());
    EXPECT_TRUE(b.isReady());
}

}  // namespace
