// The typed sources of the money actions still move the shared balance: the
// answer's `balance` reaches the wallet through the real request path while
// the source hands its caller the read answer.
#include <QSignalSpy>
#include <functional>

#include "api_fixture.h"
#include "core/json.h"
#include "core/wallet_model.h"
#include "modes/new_year_event.h"
#include "modes/views/gaming_zone_model.h"
#include "modes/views/new_year_gift_model.h"
#include "wallet/gift_model.h"

namespace {

class TypedSourcesBalanceTest : public SignedInWalletTest {
protected:
    Reset newYear{&NewYearEvent::resetForTesting};
};

TEST_F(TypedSourcesBalanceTest, AnAnswerCarryingABalanceSetsItAndTheCallerGetsTheReadAnswer) {
    const struct {
        const char* action;
        Json answer;
        // Asks through the source and says what its read answer made of it.
        std::function<bool()> ask;
    } cases[] = {
        {"gift_card",
         {{"success", true}, {"balance", 7.5}, {"gift", {{"to", "Omar"}}}},
         [] {
             const GiftCardAnswer a =
                 waitFor(GiftSource::remote()->giftCard(3, QStringLiteral("omar"), QString()));
             return a.outcome.ok && a.to == QStringLiteral("Omar");
         }},
        {"enter_gaming",
         {{"success", true}, {"balance", 8.69}},
         [] {
             const EnterGamingAnswer a = waitFor(GamingZoneSource::remote()->enterGaming());
             return a.outcome.ok && a.balance == 8.69;
         }},
        {"newyear_gift_claim",
         {{"success", true}, {"balance", "12.25"}, {"amount_iqd", 5000}},
         [] {
             const NewYearClaimAnswer a = waitFor(LuckyGiftSource::remoteClaim());
             return a.ok && a.amountIqd == 5000;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        WalletModel::resetForTesting();
        backend.on(QString::fromLatin1(c.action), fake::Reply::json(c.answer));
        QSignalSpy moved(&WalletModel::shared(), &WalletModel::moneyMoved);
        EXPECT_TRUE(c.ask());
        EXPECT_EQ(WalletModel::shared().balance(), JsonRead::number(c.answer, "balance"));
        EXPECT_EQ(moved.count(), 1);
        EXPECT_EQ(backend.count(QStringLiteral("balance")), 0);
    }
}

}  // namespace
