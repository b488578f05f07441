#include "core/wallet_model.h"

#include <QSignalSpy>

#include "api_fixture.h"

// The shared balance as the client's answers move it, against the fake
// backend through the real request path.
using WalletModelTest = SignedInWalletTest;

TEST_F(WalletModelTest, AMoneyAnswerSetsTheBalanceItCarriesOrOneReadFetchesIt) {
    struct Case {
        const char* name;
        Json answer;
        int reads;
        std::optional<double> balance;
    };
    const std::vector<Case> cases = {
        {"carried", {{"success", true}, {"balance", 12.25}}, 0, 12.25},
        {"carried as text", {{"success", true}, {"balance", "12.5"}}, 0, 12.5},
        {"not carried", {{"success", true}}, 1, 40.5},
        {"not a number", {{"success", true}, {"balance", "lots"}}, 1, 40.5},
        {"refused", {{"success", false}, {"balance", 3.0}}, 0, std::nullopt},
        {"success not exactly true", {{"success", "true"}, {"balance", 3.0}}, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WalletModel::resetForTesting();
        backend.clearRequests();
        backend.on(QStringLiteral("redeem_voucher"), fake::Reply::json(c.answer));
        QSignalSpy changed(&wallet, &WalletModel::balanceChanged);
        QSignalSpy moved(&wallet, &WalletModel::moneyMoved);
        waitFor(RemoteShopApi::redeemVoucher(QStringLiteral("ABC")));
        if (c.reads) {
            ASSERT_TRUE(changed.count() > 0 || changed.wait(5000));
        }
        EXPECT_EQ(backend.count(QStringLiteral("balance")), c.reads);
        EXPECT_EQ(wallet.balance(), c.balance);
        EXPECT_EQ(changed.count(), c.balance ? 1 : 0);
        EXPECT_EQ(moved.count(), c.balance ? 1 : 0);
    }
}

TEST_F(WalletModelTest, AnAnswerOfAnActionThatMovesNoMoneyLeavesTheBalance) {
    backend.on(QStringLiteral("check_voucher"), fake::Reply::json({{"success", true}, {"balance", 3.0}}));
    QSignalSpy changed(&wallet, &WalletModel::balanceChanged);
    waitFor(RemoteShopApi::checkVoucher(QStringLiteral("ABC")));
    EXPECT_FALSE(wallet.balance());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(backend.count(QStringLiteral("balance")), 0);
}

TEST_F(WalletModelTest, AReadOvertakenByACarriedBalanceIsDropped) {
    backend.on(QStringLiteral("balance"), fake::Reply::json({{"success", true}, {"balance", 99.0}}).delayed(300));
    backend.on(QStringLiteral("send_money"), fake::Reply::json({{"success", true}, {"balance", 20.0}}));
    QCoro::Task<> read = wallet.refresh();
    waitFor(RemoteShopApi::sendMoney(1.0, QStringLiteral("sara@x"), QString()));
    EXPECT_EQ(wallet.balance(), 20.0);
    waitFor(std::move(read));
    EXPECT_EQ(wallet.balance(), 20.0);
}

TEST_F(WalletModelTest, OnlyTheLatestReadApplies) {
    backend.once(QStringLiteral("balance"), fake::Reply::json({{"success", true}, {"balance", 1.0}}).delayed(300));
    backend.once(QStringLiteral("balance"), fake::Reply::json({{"success", true}, {"balance", 2.0}}));
    QCoro::Task<> first = wallet.refresh();
    waitFor(wallet.refresh());
    EXPECT_EQ(wallet.balance(), 2.0);
    waitFor(std::move(first));
    EXPECT_EQ(wallet.balance(), 2.0);
}

TEST_F(WalletModelTest, AnotherAccountNeverSeesTheBalance) {
    waitFor(wallet.refresh());
    ASSERT_EQ(wallet.balance(), 40.5);
    storeUser({{"id", 8}, {"name", "Omar"}, {"balance", 2.0}});
    EXPECT_FALSE(wallet.balance());
}
