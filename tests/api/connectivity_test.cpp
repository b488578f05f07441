// The internet check: interface status first, then a name lookup with our
// own limit, and the 20-second freshness of a success.
#include <gtest/gtest.h>

#include "config/api_config.h"
#include "core/connectivity_service.h"
#include "support/async.h"
#include "support/seams.h"

namespace {

class FakeConnectivity : public ConnectivityPlatform {
public:
    enum class Lookup { Found, Empty, BlankAddress, Never };
    QStringList kinds = {QStringLiteral("wifi")};
    Lookup lookupAnswer = Lookup::Found;
    int lookups = 0;
    int subscriptions = 0;
    QString lastHost;
    std::function<void()> change;

    QStringList connectionKinds() override { return kinds; }
    void subscribe(std::function<void()> handler) override {
        ++subscriptions;
        change = std::move(handler);
    }
    void lookup(const QString& host, std::function<void(QStringList)> done) override {
        ++lookups;
        lastHost = host;
        switch (lookupAnswer) {
        case Lookup::Found:
            done({QStringLiteral("9.9.9.9")});
            break;
        case Lookup::Empty:
            done({});
            break;
        case Lookup::BlankAddress:
            done({QString()});
            break;
        case Lookup::Never:
            break;
        }
    }
};

class ConnectivityTest : public ::testing::Test {
protected:
    bool check() { return waitFor(ConnectivityService::checkNow()); }

    ScopedClock clock;
    // The 4-second lookup limit becomes 4 ms.
    Seam fastTimers{&Clock::setTimerScaleForTesting, 0.001, 1.0};
    std::shared_ptr<FakeConnectivity> platform = std::make_shared<FakeConnectivity>();
    Seam platformSeam{&ConnectivityService::setPlatformForTesting, platform};
    Reset service{&ConnectivityService::resetForTesting};
};

TEST_F(ConnectivityTest, NoInterfaceUpMeansOfflineWithoutALookup) {
    for (const QStringList& kinds : {QStringList{QStringLiteral("none")},
                                     QStringList{QStringLiteral("none"), QStringLiteral("none")}, QStringList{}}) {
        platform->kinds = kinds;
        EXPECT_FALSE(check());
        EXPECT_FALSE(ConnectivityService::isOnline().value());
        EXPECT_TRUE(ConnectivityService::lastOnlineAt().isNull());
    }
    EXPECT_EQ(platform->lookups, 0);
}

TEST_F(ConnectivityTest, OnlineNeedsALookupThatFindsAnAddressInTime) {
    using L = FakeConnectivity::Lookup;
    struct Case {
        const char* label;
        L answer;
        bool online;
    };
    for (const Case& c :
         {Case{"found", L::Found, true}, Case{"nothing found", L::Empty, false},
          Case{"blank address", L::BlankAddress, false}, Case{"no answer in 4 s", L::Never, false}}) {
        SCOPED_TRACE(c.label);
        clock.advance(25'000);  // past the freshness of an earlier success
        platform->kinds = {QStringLiteral("none"), QStringLiteral("ethernet")};
        platform->lookupAnswer = c.answer;
        EXPECT_EQ(check(), c.online);
        EXPECT_EQ(ConnectivityService::isOnline().value(), c.online);
        EXPECT_EQ(ConnectivityService::lastOnlineAt().isNull(), !c.online);
    }
    EXPECT_EQ(platform->lastHost, ApiConfig::probeHost());
}

TEST_F(ConnectivityTest, ASuccessCountsForTwentySeconds) {
    EXPECT_TRUE(check());
    EXPECT_EQ(ConnectivityService::lastOnlineAt().toMSecsSinceEpoch(), clock.wall());
    clock.advance(5'000);
    EXPECT_TRUE(check());
    EXPECT_EQ(platform->lookups, 1);
    clock.advance(20'000);
    platform->lookupAnswer = FakeConnectivity::Lookup::Never;
    EXPECT_FALSE(check());
    EXPECT_EQ(platform->lookups, 2);
}

TEST_F(ConnectivityTest, WhileOfflineEveryCheckLooksAgain) {
    platform->lookupAnswer = FakeConnectivity::Lookup::Empty;
    EXPECT_FALSE(check());
    EXPECT_FALSE(check());
    EXPECT_EQ(platform->lookups, 2);
    platform->lookupAnswer = FakeConnectivity::Lookup::Found;
    EXPECT_TRUE(check());
}

TEST_F(ConnectivityTest, InitChecksSubscribesOnceAndFollowsChanges) {
    int changes = 0;
    QObject listening;
    ConnectivityService::isOnline().listen([&changes] { ++changes; }, &listening);
    platform->kinds = {QStringLiteral("none")};
    waitFor(ConnectivityService::init());
    waitFor(ConnectivityService::init());
    EXPECT_EQ(platform->subscriptions, 1);
    EXPECT_FALSE(ConnectivityService::isOnline().value());
    EXPECT_EQ(changes, 1);

    platform->kinds = {QStringLiteral("wifi")};
    ASSERT_TRUE(platform->change);
    platform->change();
    EXPECT_TRUE(spinUntil([] { return ConnectivityService::isOnline().value(); }));
    EXPECT_EQ(changes, 2);
}

TEST_F(ConnectivityTest, ThePeriodicCheckNoticesALostLink) {
    waitFor(ConnectivityService::init());
    ASSERT_TRUE(ConnectivityService::isOnline().value());
    platform->kinds = {QStringLiteral("none")};
    // 20 s of timer at this scale is 20 ms.
    EXPECT_TRUE(spinUntil([] { return !ConnectivityService::isOnline().value(); }));
}

}  // namespace
