#include "wallet/transfer_history_model.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimeZone>
#include <ctime>
#include <memory>

#include "core/app_language.h"
#include "core/json.h"
#include "core/text_keys.h"
#include "support/fake_calls.h"
#include "support/print_to.h"
#include "toolkit/completion.h"

namespace {

using Answer = std::shared_ptr<Toolkit::Completion<ApiResult>>;

// Each load asks for all kinds or transfers only.
using Calls = FakeCalls<ApiResult, bool>;

class FakeHistory : public TransferHistorySource {
public:
    explicit FakeHistory(Calls* calls) : m_calls(calls) {}
    QCoro::Task<WalletActivityAnswer> activity(bool allKinds) override {
        const ApiResult answer = co_await m_calls->ask(QStringLiteral("activity"), allKinds);
        co_return readWalletActivity(answer, size_t(TransferHistoryModel::kLimit));
    }

private:
    Calls* m_calls;
};

Json item(const char* kind, double total, const char* status, const char* title,
          const char* at = "2026-12-16 09:00") {
    return {{"kind", kind}, {"status", status}, {"total", total}, {"title", title}, {"at", at}};
}

// Index: 0 received, 1 sent, 2 card bought, 3 deposit waiting (no sign),
// 4 payout waiting, 5 gift received (no sign), 6 refunded bundle (no sign).
Json fixture() {
    return {{"success", true},
            {"items",
             {item("received", 40, "done", "Sara Ali"), item("sent", 15, "done", "Omar Khaled"),
              item("purchase", 7.75, "done", "Zain card"), item("deposit", 100, "pending", "FastPay"),
              item("payout", 20, "pending", "Rafidain Bank"), item("gift_received", 9, "done", "Sara gift"),
              item("bundle", 3, "refunded", "Asiacell bundle"), Json("not a map")}}};
}

std::vector<int> keptRows(const TransferHistoryModel& m) {
    std::vector<int> out;
    for (const auto& g : m.groups(QDateTime(QDate(2026, 12, 16), QTime(12, 0))))
        out.insert(out.end(), g.rows.begin(), g.rows.end());
    return out;
}

// The zone of local time for the test, put back after it.
class ScopedZone {
public:
    explicit ScopedZone(const char* zone) : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedZone() {
        if (m_had) qputenv("TZ", m_old);
        else qunsetenv("TZ");
        tzset();
    }

private:
    bool m_had;
    QByteArray m_old;
};

}  // namespace

class TransferHistoryModelTest : public ::testing::Test {
protected:
    void TearDown() override {
        model.reset();
        for (auto& c : calls.list) c.answer->complete(Json::object());
        settle();
    }
    static void settle() {
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    }
    void open(bool allKinds, const Json& answer = fixture()) {
        model = std::make_unique<TransferHistoryModel>(allKinds, std::make_unique<FakeHistory>(&calls));
        model->ensureLoaded();
        settle();
        calls.answerAt(calls.list.size() - 1, answer);
        settle();
    }

    Calls calls;
    std::unique_ptr<TransferHistoryModel> model;
};

TEST_F(TransferHistoryModelTest, EachChipAndTheSearchKeepTheirEntries) {
    struct Case {
        const char* filter;
        const char* query;
        std::vector<int> kept;
    };
    const std::vector<Case> cases = {
        {"all", "", {0, 1, 2, 3, 4, 5, 6}},
        {"in", "", {0}},
        {"out", "", {1, 2, 4}},
        {"cards", "", {2, 5, 6}},
        {"pending", "", {3, 4}},
        {"all", "  SARA ", {0, 5}},
        {"in", "sara", {0}},
        {"cards", "sara", {5}},
        {"out", "sara", {}},
        {"pending", "bank", {4}},
        {"all", "nobody", {}},
        {"all", "   ", {0, 1, 2, 3, 4, 5, 6}},
    };
    open(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.filter) + " / " + c.query);
        model->setFilter(QString::fromLatin1(c.filter));
        model->setQuery(QString::fromLatin1(c.query));
        EXPECT_EQ(keptRows(*model), c.kept);
    }
}

TEST_F(TransferHistoryModelTest, TheTotalsCountEveryItemWhateverTheFilterAndSearch) {
    open(true);
    ASSERT_TRUE(model->answer());
    for (const char* filter : {"all", "in", "out", "cards", "pending"}) {
        SCOPED_TRACE(filter);
        model->setFilter(QString::fromLatin1(filter));
        model->setQuery(QStringLiteral("nobody"));
        // The waiting deposit, the gift received and the refund move nothing.
        EXPECT_DOUBLE_EQ(model->answer()->moneyIn, 40);
        EXPECT_DOUBLE_EQ(model->answer()->moneyOut, 15 + 7.75 + 20);
        EXPECT_EQ(model->answer()->entries.size(), 7u);
    }
}

TEST_F(TransferHistoryModelTest, TheFormsDifferInTheirChipsAndRequest) {
    open(false);
    EXPECT_EQ(model->filters(), QStringList({u"all"_qs, u"in"_qs, u"out"_qs}));
    EXPECT_FALSE(calls.list.back().args);
    // A chip the form lacks changes nothing.
    model->setFilter(QStringLiteral("cards"));
    EXPECT_EQ(model->filter(), QStringLiteral("all"));
    TearDown();
    calls = {};
    open(true);
    EXPECT_EQ(model->filters(), QStringList({u"all"_qs, u"in"_qs, u"out"_qs, u"cards"_qs, u"pending"_qs}));
    EXPECT_TRUE(calls.list.back().args);
}

TEST_F(TransferHistoryModelTest, NothingLoadsBeforeTheFirstShowingAndOnlyTheLatestAnswerShows) {
    model = std::make_unique<TransferHistoryModel>(true, std::make_unique<FakeHistory>(&calls));
    settle();
    EXPECT_TRUE(calls.list.empty());
    model->ensureLoaded();
    model->ensureLoaded();
    settle();
    ASSERT_EQ(calls.list.size(), 1u);
    EXPECT_TRUE(model->isLoading());
    model->refresh();
    settle();
    ASSERT_EQ(calls.list.size(), 2u);
    calls.answerAt(1, {{"success", false}, {"message", "Down for a moment."}});
    settle();
    EXPECT_FALSE(model->isLoading());
    EXPECT_EQ(model->failureText(), QStringLiteral("Down for a moment."));
    // The older answer comes late: it is dropped.
    calls.answerAt(0, fixture());
    settle();
    EXPECT_EQ(model->failureText(), QStringLiteral("Down for a moment."));
    EXPECT_TRUE(model->answer()->entries.empty());

    bool ended = false;
    model->refresh();
    [](TransferHistoryModel* m, bool* resumed) -> QCoro::Task<> {
        co_await m->loaded();
        *resumed = true;
    }(model.get(), &ended);
    calls.answerAt(2, {{"success", false}});
    settle();
    EXPECT_TRUE(ended);
    EXPECT_EQ(model->failureText(), AppLanguage::translate(Tk::transfer_history_load_failed));
}

TEST_F(TransferHistoryModelTest, ClosingTheSearchEmptiesTheQuery) {
    open(true);
    model->setSearchOpen(true);
    model->setQuery(QStringLiteral("sara"));
    EXPECT_EQ(keptRows(*model).size(), 2u);
    model->setSearchOpen(false);
    EXPECT_TRUE(model->query().isEmpty());
    EXPECT_EQ(keptRows(*model).size(), 7u);
}

// Calendar days between the local dates, so a day of 23 or 25 hours still
// counts one; under Berlin's clock changes of 2026.
TEST(TransferHistoryDays, DayLabelsCountCalendarDaysAcrossClockChanges) {
    const ScopedZone zone("Europe/Berlin");
    const QString today = AppLanguage::translate(Tk::hist_today);
    const QString yesterday = AppLanguage::translate(Tk::hist_yesterday);
    struct Case {
        const char* name;
        QDateTime now;
        QDateTime at;
        QString label;
    };
    auto local = [](int y, int mo, int d, int h, int mi) { return QDateTime(QDate(y, mo, d), QTime(h, mi)); };
    // The zone took: these midnights are 23 and 25 hours apart.
    ASSERT_EQ(local(2026, 3, 29, 0, 0).secsTo(local(2026, 3, 30, 0, 0)), 23 * 3600);
    ASSERT_EQ(local(2026, 10, 25, 0, 0).secsTo(local(2026, 10, 26, 0, 0)), 25 * 3600);
    const std::vector<Case> cases = {
        {"same day", local(2026, 12, 16, 9, 0), local(2026, 12, 16, 0, 5), today},
        {"late last night", local(2026, 12, 16, 0, 10), local(2026, 12, 15, 23, 50), yesterday},
        {"two days", local(2026, 12, 14, 10, 0), local(2026, 12, 12, 23, 0), u"2026-12-12"_qs},
        {"the day after spring forward", local(2026, 3, 30, 0, 30), local(2026, 3, 29, 0, 30), yesterday},
        {"across spring forward", local(2026, 3, 30, 10, 0), local(2026, 3, 29, 10, 0), yesterday},
        {"spring forward day itself", local(2026, 3, 29, 23, 0), local(2026, 3, 29, 0, 30), today},
        {"across fall back", local(2026, 10, 26, 0, 15), local(2026, 10, 25, 23, 45), yesterday},
        {"two days over fall back", local(2026, 10, 26, 23, 0), local(2026, 10, 24, 1, 0), u"2026-10-24"_qs},
        {"in the future", local(2026, 12, 16, 9, 0), local(2026, 12, 17, 8, 0), u"2026-12-17"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TransferHistoryModel::dayLabel(c.at, c.now), c.label);
    }
    EXPECT_TRUE(TransferHistoryModel::dayLabel(std::nullopt, local(2026, 12, 16, 9, 0)).isEmpty());
}

// Days and the entries in them run newest first, whatever order the answer
// has: a day the answer split is one group, an undated entry comes last.
TEST_F(TransferHistoryModelTest, GroupsAreDaysNewestFirstWhateverTheAnswersOrder) {
    // Server times are UTC.
    open(true,
         {{"success", true},
          {"items",
           {item("sent", 1, "done", "a", "2026-12-16 07:00"), item("sent", 1, "done", "b", "2026-12-16 08:00"),
            item("sent", 1, "done", "c", "2026-12-12 12:00"), item("sent", 1, "done", "d", "2026-12-13 06:00"),
            item("sent", 1, "done", "e", ""), item("sent", 1, "done", "f", "2026-12-14 12:00"),
            item("sent", 1, "done", "g", "2026-12-16 06:00")}}});
    const QDateTime now = QDateTime(QDate(2026, 12, 16), QTime(12, 0), QTimeZone::utc()).toLocalTime();
    const auto groups = model->groups(now);
    ASSERT_EQ(groups.size(), 5u);
    EXPECT_EQ(groups[0].label, QStringLiteral("Today"));
    EXPECT_EQ(groups[0].rows, std::vector<int>({1, 0, 6}));
    EXPECT_EQ(groups[1].rows, std::vector<int>({5}));
    EXPECT_EQ(groups[2].rows, std::vector<int>({3}));
    EXPECT_EQ(groups[3].rows, std::vector<int>({2}));
    EXPECT_TRUE(groups[4].label.isEmpty());
    EXPECT_EQ(groups[4].rows, std::vector<int>({4}));
}
