#include "home/dashboard_model.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <memory>

#include "core/app_language.h"
#include "core/json.h"
#include "core/text_keys.h"
#include "support/fake_calls.h"
#include "support/print_to.h"
#include "support/seams.h"
#include "toolkit/one_shot_timer.h"

namespace {

// Every request the model sends, answered by the test; the fake reads the
// answers as the real source does.
using Calls = FakeCalls<ApiResult, Json>;

class FakeDashboard : public DashboardSource {
public:
    explicit FakeDashboard(Calls* calls) : m_calls(calls) {}
    QCoro::Task<WalletActivityAnswer> activity(int limit) override {
        Json args = {{"limit", limit}};
        const ApiResult answer = co_await m_calls->ask(u"activity"_qs, std::move(args));
        co_return readWalletActivity(answer, size_t(limit));
    }
    QCoro::Task<DashboardAnswers::GiftProgress> giftProgress() override {
        const ApiResult answer = co_await m_calls->ask(u"gift"_qs);
        co_return DashboardAnswers::readGiftProgress(answer);
    }
    QCoro::Task<DashboardAnswers::Badges> badges() override {
        const ApiResult answer = co_await m_calls->ask(u"badges"_qs);
        co_return DashboardAnswers::readBadges(answer);
    }
    void seen(const QString& badgeKey) override {
        m_calls->ask(QStringLiteral("seen"), {{"key", JsonRead::utf8(badgeKey)}});
    }
    QCoro::Task<bool> rate() override {
        const ApiResult answer = co_await m_calls->ask(u"rate"_qs);
        co_return JsonRead::isTrue(answer, "success");
    }
    QCoro::Task<QString> kycStatus() override {
        const ApiResult answer = co_await m_calls->ask(u"kyc"_qs);
        co_return JsonRead::text(answer, "status");
    }
    QCoro::Task<> balance() override { co_await m_calls->ask(u"balance"_qs); }
    QCoro::Task<bool> services() override {
        const ApiResult answer = co_await m_calls->ask(u"services"_qs);
        co_return JsonRead::isTrue(answer, "changed");
    }

private:
    Calls* m_calls;
};

Json moves(std::initializer_list<const char*> titles) {
    Json items = Json::array();
    for (const char* t : titles) items.push_back({{"kind", "received"}, {"title", t}, {"total", 2}});
    return {{"success", true}, {"items", items}};
}

void settle() {
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

}  // namespace

// The dashboard's model alone, against a fake source; no widget.
class DashboardModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        model = std::make_unique<DashboardModel>(std::make_unique<FakeDashboard>(&calls));
        changes = std::make_unique<QSignalSpy>(model.get(), &DashboardModel::changed);
    }
    void TearDown() override {
        model.reset();
        calls.finishAll(Json::object());
        settle();
    }
    void answer(const char* op, const Json& body) {
        calls.answer(QString::fromLatin1(op), body);
        settle();
    }
    QStringList titles() const {
        QStringList out;
        for (const ActivityEntry& e : model->activity()->entries) out << e.title;
        return out;
    }

    ScopedClock clock;
    Seam manualTimers{&OneShotTimer::setManualForTesting, true, false};
    Calls calls;
    std::unique_ptr<DashboardModel> model;
    std::unique_ptr<QSignalSpy> changes;
};

TEST_F(DashboardModelTest, TheActivityIsBusyUntilItsAnswerAndOnlyTheLatestLoadShows) {
    model->loadActivity();
    EXPECT_TRUE(model->activityBusy());
    EXPECT_FALSE(model->activityError());
    ASSERT_EQ(calls.count("activity"), 1);
    EXPECT_EQ(calls.last("activity")->args, (Json{{"limit", DashboardModel::kActivityLimit}}));

    model->loadActivity();
    answer("activity", moves({"older"}));
    EXPECT_TRUE(model->activityBusy()) << "the first load was overtaken";
    answer("activity", moves({"Sara", "Omar"}));
    ASSERT_FALSE(model->activityBusy());
    EXPECT_EQ(titles(), (QStringList{"Sara", "Omar"}));
    EXPECT_DOUBLE_EQ(model->activity()->moneyIn, 4);
    EXPECT_EQ(model->activityRun(), 2);
}

TEST_F(DashboardModelTest, AFailedLoadSaysWhyAndHasNoEntries) {
    struct Case {
        const char* name;
        Json answer;
        QString shown;
    };
    const QString fallback = AppLanguage::translate(Tk::transfer_history_load_failed);
    const Case cases[] = {
        {"with its message", {{"success", false}, {"message", "Service paused"}}, "Service paused"},
        {"without one", {{"success", false}, {"items", Json::array({{{"kind", "sent"}}})}}, fallback},
        {"true only as text", {{"success", "true"}, {"items", Json::array()}}, fallback},
        {"a blank message", {{"success", false}, {"message", "  "}}, fallback},
        {"a message with blanks round it", {{"success", false}, {"message", " Later "}}, "Later"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model->loadActivity();
        answer("activity", c.answer);
        ASSERT_FALSE(model->activityBusy());
        EXPECT_EQ(model->activityError(), std::optional<QString>(c.shown));
        EXPECT_TRUE(model->activity()->entries.empty());
    }
    model->loadActivity();
    answer("activity", moves({}));
    EXPECT_FALSE(model->activityError()) << "an empty wallet is no failure";
}

TEST_F(DashboardModelTest, OnePullSendsOneOfEachAndAPullWhileItRunsSendsNothing) {
    model->refresh();
    EXPECT_TRUE(model->refreshing());
    EXPECT_TRUE(model->activityBusy());
    EXPECT_FALSE(model->giftProgress());
    model->refresh();
    model->refresh();
    for (const char* op : {"activity", "gift", "balance", "services"}) EXPECT_EQ(calls.count(op), 1) << op;
    EXPECT_EQ(calls.count("badges"), 0);

    bool ended = false;
    [](DashboardModel* m, bool* flag) -> QCoro::Task<> {
        co_await m->refreshed();
        *flag = true;
    }(model.get(), &ended);
    answer("activity", moves({"Sara"}));
    answer("balance", Json::object());
    EXPECT_TRUE(model->refreshing()) << "the services are still on their way";
    answer("services", {{"changed", false}});
    EXPECT_FALSE(model->refreshing());
    EXPECT_TRUE(ended);
    EXPECT_TRUE(calls.open("gift")) << "the pull does not wait for the gift";

    model->refresh();
    EXPECT_EQ(calls.count("activity"), 2) << "a pull after the last one ended asks again";
}

TEST_F(DashboardModelTest, BadgesReadOnceAndASeenBadgeIsToldOnce) {
    model->loadBadges();
    EXPECT_EQ(calls.count("services"), 1) << "the badges read the services too";
    answer("badges", {{"success", true},
                      {"badges", {{"cards", 12}, {"gift", "3"}, {"deposit", 2.9}, {"huge", 1e30}}},
                      {"seen", {{"gift", "2026-01-02 10:00:00"}}}});
    EXPECT_EQ(model->badge("cards"), 12);
    EXPECT_EQ(model->badge("gift"), 0) << "a count as text is no count";
    EXPECT_EQ(model->badge("deposit"), 2);
    EXPECT_EQ(model->badge("huge"), std::numeric_limits<int>::max());
    EXPECT_EQ(model->seen().value("gift"), "2026-01-02 10:00:00");

    model->markSeen("cards");
    EXPECT_EQ(model->badge("cards"), 0);
    ASSERT_EQ(calls.count("seen"), 1);
    EXPECT_EQ(calls.last("seen")->args, (Json{{"key", "cards"}}));
    model->markSeen("request");
    EXPECT_EQ(calls.count("seen"), 1) << "a badge the answer did not name is not told";

    model->loadBadges();
    answer("badges", {{"success", false}, {"badges", {{"cards", 5}}}});
    EXPECT_EQ(model->badge("deposit"), 2) << "a refusal keeps the badges shown";
}

TEST_F(DashboardModelTest, TheGiftShowsOnlyItsLatestAnswer) {
    model->loadGift();
    model->loadGift();
    answer("gift", {{"success", true}, {"every", 7}});
    EXPECT_FALSE(model->giftProgress()) << "the first load was overtaken";
    answer("gift", {{"success", true}, {"every", 5}, {"left", 2}});
    ASSERT_TRUE(model->giftProgress());
    ASSERT_TRUE(model->giftProgress()->info);
    EXPECT_EQ(model->giftProgress()->info->every, 5);
    EXPECT_EQ(model->giftProgress()->info->left, 2);
}

TEST_F(DashboardModelTest, TheBalanceShowsForFiveSecondsAndAnOverlayHidesIt) {
    EXPECT_TRUE(model->balanceHidden());
    model->toggleBalance();
    EXPECT_FALSE(model->balanceHidden());
    clock.advance(DashboardModel::kRevealMs - 1);
    OneShotTimer::fireDueForTesting();
    EXPECT_FALSE(model->balanceHidden());
    clock.advance(1);
    OneShotTimer::fireDueForTesting();
    EXPECT_TRUE(model->balanceHidden());

    model->toggleBalance();
    model->openGame();
    EXPECT_TRUE(model->balanceHidden());
    EXPECT_TRUE(model->gameOpen());
    model->openGift();
    EXPECT_FALSE(model->gameOpen()) << "one overlay at a time";
    EXPECT_TRUE(model->zoneOpen());
    const qsizetype before = changes->count();
    model->closeGame();
    EXPECT_EQ(changes->count(), before) << "closing what is not open changes nothing";
    model->closeGift();
    EXPECT_FALSE(model->zoneOpen());
}

TEST_F(DashboardModelTest, AnswersAfterTheModelWentAreDropped) {
    model->refresh();
    model->loadBadges();
    model.reset();
    calls.finishAll(moves({"late"}));
    settle();
    SUCCEED();
}
