#include "modes/views/gaming_zone_model.h"

#include <QSignalSpy>
#include <memory>

#include "core/app_language.h"
#include "core/json.h"
#include "core/text_keys.h"
#include "support/fake_calls.h"
#include "support/store_fixture.h"
#include "toolkit/completion.h"
#include "toolkit/one_shot_timer.h"

namespace {

using Answer = std::shared_ptr<Toolkit::Completion<ApiResult>>;
using Yes = std::shared_ptr<Toolkit::Completion<bool>>;

// Every request and question the model made, each answered by the test.
struct Calls : FakeCalls<> {
    std::vector<std::pair<QString, Yes>> questions;
};

class FakeZone : public GamingZoneSource {
public:
    explicit FakeZone(Calls* calls) : m_calls(calls) {}
    // The canned answers go through the readers, as the real source's do.
    QCoro::Task<GamingZoneAnswer> gamingZone() override {
        const ApiResult answer = co_await ask("gaming_zone");
        co_return readGamingZone(answer);
    }
    QCoro::Task<EnterGamingAnswer> enterGaming() override {
        const ApiResult answer = co_await ask("enter_gaming");
        co_return readEnterGaming(answer);
    }

private:
    QCoro::Task<ApiResult> ask(const char* op) { return m_calls->ask(QString::fromLatin1(op)); }
    Calls* m_calls;
};

QString say(TextKey k) { return AppLanguage::translate(k); }

// The server's clock text of `ms`.
std::string at(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString("yyyy-MM-dd HH:mm:ss").toStdString();
}

void drain() {
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

}  // namespace

// The model alone, against a fake source and a hand-moved clock; the
// countdown's timers wait for the test.
class GamingZoneModelTest : public StoreFixture<> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StoreFixture::SetUp());
        model = std::make_unique<GamingZoneModel>(std::make_unique<FakeZone>(&calls));
        model->setSteps({[this](QString text) {
            auto yes = std::make_shared<Toolkit::Completion<bool>>();
            calls.questions.emplace_back(std::move(text), yes);
            return Toolkit::awaitCompletion(yes);
        }});
        connect();
    }

    void connect() {
        QObject::connect(model.get(), &GamingZoneModel::notice, [this](const QString& t) { notices << t; });
        QObject::connect(model.get(), &GamingZoneModel::balance, [this](double usd) { balances.push_back(usd); });
    }

    // Starts the model and answers its first load.
    void load(const Json& body) {
        model->start();
        calls.answerNext(body);
        drain();
    }

    // A live round of the server whose clock reads `serverNow`.
    Json round(qint64 serverNow, std::optional<qint64> endsAt, const char* status = "active") {
        Json r = {{"success", true},       {"now", at(serverNow)},     {"status", status},
                  {"entry_fee_iqd", 5000}, {"prize_pool_iqd", 250000}, {"winners_count", 3}};
        if (endsAt) r["ends_at"] = at(*endsAt);
        return r;
    }

    // Moves the clock on by `ms`, one second at a time, firing what falls due
    // and answering each gaming_zone with `next`.
    void run(qint64 ms, const std::function<Json()>& next) {
        for (qint64 done = 0; done < ms; done += 1000) {
            clock.advance(1000);
            OneShotTimer::fireDueForTesting();
            drain();
            while (calls.anyOpen()) {
                calls.answerNext(next());
                drain();
            }
        }
    }

    Seam manualTimers{&OneShotTimer::setManualForTesting, true, false};
    Calls calls;
    std::unique_ptr<GamingZoneModel> model;
    QStringList notices;
    std::vector<double> balances;
};

TEST_F(GamingZoneModelTest, AFailedFirstLoadShowsTheDefaults) {
    EXPECT_TRUE(model->loading());
    load({{"success", false}, {"message", "Please log in again."}});
    EXPECT_FALSE(model->loading());
    EXPECT_EQ(model->title(), say(Tk::gaming_zone_title));
    EXPECT_EQ(model->badge(), GamingZoneModel::Badge::Soon);
    EXPECT_EQ(model->round().prizePoolIqd, 0);
    EXPECT_EQ(model->pitch(), say(Tk::gaming_zone_pitch));
    EXPECT_EQ(model->deadline(), GamingZoneModel::Deadline::NoDeadline);
    EXPECT_EQ(model->round().winnersCount, 1);
    EXPECT_EQ(model->round().entryFeeIqd, 0);
    EXPECT_EQ(model->button(), GamingZoneModel::Button::Other);
    EXPECT_EQ(model->buttonText(), say(Tk::gaming_zone_join));
    EXPECT_EQ(model->backgroundUrl(), "");
    EXPECT_FALSE(model->ticking());

    model->press();
    drain();
    EXPECT_EQ(notices, QStringList{say(Tk::gaming_zone_soon_toast)});
    EXPECT_TRUE(calls.questions.empty());
    EXPECT_EQ(calls.count("enter_gaming"), 0);
}

TEST_F(GamingZoneModelTest, TheBadgeAndATapFollowJoinedThenStatus) {
    struct Case {
        bool entered;
        Json status;  // null: absent
        GamingZoneModel::Badge badge;
        GamingZoneModel::Button button;
        std::optional<TextKey> tapSays;  // none: the tap asks to join
    };
    using B = GamingZoneModel::Badge;
    using Btn = GamingZoneModel::Button;
    const std::vector<Case> cases = {
        {true, "active", B::Entered, Btn::Entered, Tk::gaming_zone_entered_msg},
        {true, "timeout", B::Entered, Btn::Entered, Tk::gaming_zone_entered_msg},
        {false, "active", B::Live, Btn::Join, std::nullopt},
        {false, "timeout", B::Ended, Btn::Other, Tk::gaming_zone_over},
        {false, "soon", B::Soon, Btn::Other, Tk::gaming_zone_soon_toast},
        {false, nullptr, B::Soon, Btn::Other, Tk::gaming_zone_soon_toast},
        {false, "ACTIVE", B::Soon, Btn::Other, Tk::gaming_zone_soon_toast},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status.dump() + (c.entered ? " entered" : ""));
        calls = {};
        notices.clear();
        model = std::make_unique<GamingZoneModel>(std::make_unique<FakeZone>(&calls));
        model->setSteps({[this](QString text) {
            auto yes = std::make_shared<Toolkit::Completion<bool>>();
            calls.questions.emplace_back(std::move(text), yes);
            return Toolkit::awaitCompletion(yes);
        }});
        connect();
        Json body = {{"success", true}, {"entered", c.entered}};
        if (!c.status.is_null()) body["status"] = c.status;
        load(body);
        EXPECT_EQ(model->badge(), c.badge);
        EXPECT_EQ(model->button(), c.button);
        model->press();
        drain();
        if (!c.tapSays) {
            EXPECT_EQ(calls.questions.size(), 1u);
            EXPECT_TRUE(notices.isEmpty());
            // Answered, so the join that asked ends with this case.
            for (auto& q : calls.questions) q.second->complete(false);
            drain();
        } else {
            EXPECT_TRUE(calls.questions.empty());
            EXPECT_EQ(notices, QStringList{say(*c.tapSays)});
        }
    }
}

TEST_F(GamingZoneModelTest, TheCountdownSplitsIntoDaysHoursMinutesAndSeconds) {
    struct Case {
        qint64 ms;
        std::array<QString, 4> shown;
    };
    const qint64 s = 1000, m = 60 * s, h = 60 * m, d = 24 * h;
    const std::vector<Case> cases = {
        {d + 2 * h + 3 * m + 4 * s, {"01", "02", "03", "04"}},
        {120 * d, {"120", "00", "00", "00"}},
        {0, {"00", "00", "00", "00"}},
        {59 * s + 999, {"00", "00", "00", "59"}},
        {23 * h + 59 * m + 59 * s, {"00", "23", "59", "59"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(GamingZoneModel::figures(GamingZoneModel::split(c.ms)), c.shown);
    }
}

// The device runs ten minutes fast: the countdown keeps to the server's clock.
TEST_F(GamingZoneModelTest, TheCountdownRunsOnTheServersClock) {
    const qint64 device = clock.wall();
    const qint64 server = device - 10 * 60'000;
    load(round(server, server + 60 * 60'000));
    EXPECT_EQ(model->offsetMs(), -10 * 60'000);
    ASSERT_TRUE(model->timeLeftMs());
    EXPECT_EQ(*model->timeLeftMs(), 60 * 60'000);
    EXPECT_EQ(model->deadline(), GamingZoneModel::Deadline::Countdown);
    EXPECT_TRUE(model->ticking());

    QSignalSpy ticks(model.get(), &GamingZoneModel::ticked);
    run(3000, [] { return Json(); });
    EXPECT_EQ(ticks.count(), 3);
    EXPECT_EQ(*model->timeLeftMs(), 60 * 60'000 - 3000);
    // An answer without a readable `now` keeps the offset.
    Json next = round(server, server + 60 * 60'000);
    next["now"] = "soon";
    model = std::make_unique<GamingZoneModel>(std::make_unique<FakeZone>(&calls));
    load(next);
    EXPECT_EQ(model->offsetMs(), 0);
}

TEST_F(GamingZoneModelTest, JoiningAsksThenPaysOnceAndShowsTheBalance) {
    load(round(clock.wall(), clock.wall() + 3600'000));
    ASSERT_TRUE(model->canJoin());

    // Cancelled: nothing sent.
    model->press();
    drain();
    ASSERT_EQ(calls.questions.size(), 1u);
    EXPECT_EQ(calls.questions[0].first,
              say(Tk::gaming_zone_fee_confirm)
                  .replace("{amount}", QChar(0x2066) + CurrencyService::formatIqd(5000) + QChar(0x2069)));
    EXPECT_TRUE(model->busy());
    model->press();  // a press while the question is open asks nothing more
    drain();
    EXPECT_EQ(calls.questions.size(), 1u);
    calls.questions[0].second->complete(false);
    drain();
    EXPECT_FALSE(model->busy());
    EXPECT_EQ(calls.count("enter_gaming"), 0);
    EXPECT_TRUE(notices.isEmpty());

    // Yes: one request, then joined.
    model->press();
    drain();
    ASSERT_EQ(calls.questions.size(), 2u);
    calls.questions[1].second->complete(true);
    drain();
    EXPECT_TRUE(model->sending());
    EXPECT_EQ(model->button(), GamingZoneModel::Button::Sending);
    model->press();
    drain();
    EXPECT_EQ(calls.count("enter_gaming"), 1);
    calls.answerNext({{"success", true}, {"balance", 12.5}});
    drain();
    EXPECT_FALSE(model->sending());
    EXPECT_TRUE(model->entered());
    EXPECT_EQ(model->badge(), GamingZoneModel::Badge::Entered);
    EXPECT_EQ(model->button(), GamingZoneModel::Button::Entered);
    EXPECT_EQ(balances, std::vector<double>{12.5});
    EXPECT_EQ(notices, QStringList{say(Tk::gaming_zone_joined)});
    // The round is not asked for again; a new tap says it is joined.
    EXPECT_EQ(calls.count("gaming_zone"), 1);
    model->press();
    drain();
    EXPECT_EQ(notices.last(), say(Tk::gaming_zone_entered_msg));
    EXPECT_EQ(calls.count("enter_gaming"), 1);
}

TEST_F(GamingZoneModelTest, ARefusedJoinShowsWhyAndMayBeTriedAgain) {
    load(round(clock.wall(), clock.wall() + 3600'000));
    const std::vector<std::pair<Json, QString>> refusals = {
        {{{"success", false}, {"message", "Your balance is too low to join."}},
         "Your balance is too low to join."},
        {{{"success", false}, {"message", 42}}, say(Tk::try_again)},
        {{{"success", "true"}, {"balance", 3}}, say(Tk::try_again)},
        {{{"success", false}}, say(Tk::try_again)},
    };
    for (size_t i = 0; i < refusals.size(); ++i) {
        SCOPED_TRACE(refusals[i].first.dump());
        model->press();
        drain();
        ASSERT_EQ(calls.questions.size(), i + 1);
        calls.questions[i].second->complete(true);
        drain();
        calls.answerNext(refusals[i].first);
        drain();
        EXPECT_EQ(notices.last(), refusals[i].second);
        EXPECT_FALSE(model->entered());
        EXPECT_FALSE(model->busy());
        EXPECT_EQ(model->button(), GamingZoneModel::Button::Join);
    }
    EXPECT_TRUE(balances.empty());
}

// The draw moment passes while the card is open and the server still sends
// the old round: the card says it is over and asks again at each tick, about
// once a second, never while an ask is open, until a future moment comes.
TEST_F(GamingZoneModelTest, ARoundOverIsAskedAboutAgainEverySecond) {
    const qint64 ends = clock.wall() + 5000;
    load(round(clock.wall(), ends));
    run(5000, [&] { return round(clock.wall(), ends); });
    EXPECT_EQ(model->deadline(), GamingZoneModel::Deadline::Countdown);
    run(1000, [&] { return round(clock.wall(), ends); });
    // The tick after the moment asked at once, and the answer was still past.
    EXPECT_EQ(calls.count("gaming_zone"), 2);
    EXPECT_EQ(model->deadline(), GamingZoneModel::Deadline::RoundOver);
    EXPECT_TRUE(model->ticking());

    run(10'000, [&] { return round(clock.wall(), ends); });
    EXPECT_EQ(calls.count("gaming_zone"), 2 + 10);
    for (size_t i = 2; i < calls.list.size(); ++i)
        EXPECT_EQ(calls.list[i].atMonotonicMs - calls.list[i - 1].atMonotonicMs, GamingZoneModel::kTickMs) << i;

    // An ask still open: no second one beside it, however long it takes.
    clock.advance(1000);
    OneShotTimer::fireDueForTesting();
    drain();
    ASSERT_TRUE(calls.anyOpen());
    EXPECT_FALSE(model->ticking());
    for (int i = 0; i < 5; ++i) {
        clock.advance(1000);
        OneShotTimer::fireDueForTesting();
        drain();
    }
    EXPECT_EQ(calls.count("gaming_zone"), 13);
    // A failed answer keeps the past moment: the next tick asks again.
    calls.answerNext(Json{{"success", false}});
    drain();
    EXPECT_TRUE(model->ticking());
    run(1000, [&] { return round(clock.wall(), ends); });
    EXPECT_EQ(calls.count("gaming_zone"), 14);

    // The next round's moment brings the countdown back, and the asks stop.
    const qint64 next = clock.wall() + 10 * 60'000;
    run(1000, [&] { return round(clock.wall(), next); });
    EXPECT_EQ(calls.count("gaming_zone"), 15);
    EXPECT_EQ(model->deadline(), GamingZoneModel::Deadline::Countdown);
    EXPECT_TRUE(model->ticking());
    run(60'000, [] { return Json(); });
    EXPECT_EQ(calls.count("gaming_zone"), 15);
}

TEST_F(GamingZoneModelTest, AnEndedRoundWithoutAMomentIsNotAskedAgain) {
    load(round(clock.wall(), std::nullopt, "timeout"));
    EXPECT_EQ(model->deadline(), GamingZoneModel::Deadline::RoundOver);
    run(2 * 60'000, [] { return Json(); });
    EXPECT_EQ(calls.count("gaming_zone"), 1);
}

TEST_F(GamingZoneModelTest, AnswersAfterTheModelWentAreDropped) {
    model->start();
    model->press();
    Calls* c = &calls;
    model.reset();
    c->answerNext(round(clock.wall(), clock.wall() + 3600'000));
    drain();
    EXPECT_EQ(OneShotTimer::pendingCountForTesting(), 0);
}
