#include "wallet/merchant_find_model.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>

#include "core/json.h"
#include "support/seams.h"
#include "toolkit/completion.h"
#include "toolkit/one_shot_timer.h"
#include "wallet/merchant_texts.h"

namespace {

using Answer = std::shared_ptr<Toolkit::Completion<ApiResult>>;

struct Search {
    QString q;
    Answer answer;
};

class FakeFind : public MerchantFindSource {
public:
    explicit FakeFind(std::vector<Search>* log) : m_log(log) {}
    // The canned answer goes through the reader the remote source uses.
    QCoro::Task<MerchantFindAnswer> find(QString q) override {
        auto answer = std::make_shared<Toolkit::Completion<ApiResult>>();
        m_log->push_back({q, answer});
        co_return readMerchantFind(co_await Toolkit::awaitCompletion(answer));
    }

private:
    std::vector<Search>* m_log;
};

Json shops(std::initializer_list<const char*> names) {
    Json list = Json::array();
    int n = 0;
    for (const char* name : names) list.push_back({{"code", "M" + std::to_string(++n)}, {"name", name}});
    return {{"success", true}, {"shops", list}};
}

}  // namespace

// The search alone, on manual timers and a hand-moved clock.
class MerchantFindModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        model = std::make_unique<MerchantFindModel>(std::make_unique<FakeFind>(&log));
        model->start();
    }
    void TearDown() override {
        model.reset();
        for (Search& s : log) s.answer->complete(Json::object());
        settle();
    }
    static void settle() {
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    }
    void answer(size_t index, const Json& body) {
        log.at(index).answer->complete(body);
        settle();
    }
    QStringList names() const {
        QStringList out;
        for (const MerchantShop& s : model->shops()) out << s.name;
        return out;
    }
    void pass(qint64 ms) {
        clock.advance(ms);
        OneShotTimer::fireDueForTesting();
        settle();
    }

    ScopedClock clock;
    Seam manualTimers{&OneShotTimer::setManualForTesting, true, false};
    std::vector<Search> log;
    std::unique_ptr<MerchantFindModel> model;
};

TEST_F(MerchantFindModelTest, QuickKeystrokesSendOneSearchAfterTheLastPauses) {
    ASSERT_EQ(log.size(), 1u);  // the opening search, empty
    EXPECT_EQ(log[0].q, "");
    answer(0, shops({"Recent"}));

    const QString typed = QStringLiteral(" كافي");
    for (int i = 1; i <= typed.size(); ++i) {
        model->setQuery(typed.left(i));
        pass(MerchantFindModel::kPauseMs - 1);
    }
    EXPECT_EQ(log.size(), 1u);
    EXPECT_TRUE(model->isPausing());
    pass(1);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].q, QStringLiteral("كافي"));  // trimmed
    EXPECT_FALSE(model->isPausing());

    // The search action goes at once, without waiting for a pause.
    model->setQuery(QStringLiteral("كافيه"));
    model->submit();
    EXPECT_EQ(log.size(), 3u);
    EXPECT_TRUE(model->isPausing());  // the pending pause is left alone
}

TEST_F(MerchantFindModelTest, OnlyTheLatestSearchApplies) {
    answer(0, shops({"Recent"}));
    model->setQuery(QStringLiteral("ca"));
    model->submit();
    model->setQuery(QStringLiteral("caf"));
    model->submit();
    ASSERT_EQ(log.size(), 3u);

    // The later answer first, then the earlier one: only the later shows.
    answer(1 + 1, shops({"Cafe Baghdad"}));
    EXPECT_FALSE(model->isLoading());
    answer(1, {{"success", false}, {"message", "old failure"}});
    EXPECT_EQ(names(), QStringList{"Cafe Baghdad"});
    EXPECT_FALSE(model->errorText());
    EXPECT_FALSE(model->isLoading());

    // In order: the ring stays until the latest answer comes.
    model->setQuery(QStringLiteral("cafe"));
    model->submit();
    model->setQuery(QStringLiteral("cafes"));
    model->submit();
    answer(3, shops({"Old"}));
    EXPECT_TRUE(model->isLoading());
    EXPECT_EQ(names(), QStringList{"Cafe Baghdad"});
    answer(4, {{"success", false}});
    EXPECT_EQ(model->errorText(), "Something went wrong.");
    // The shops of the earlier success stay behind the error.
    EXPECT_EQ(names(), QStringList{"Cafe Baghdad"});
    EXPECT_EQ(model->placeholder(), MerchantFindModel::Placeholder::Error);
}

TEST_F(MerchantFindModelTest, ThePlaceholderFollowsTheQueryLength) {
    using P = MerchantFindModel::Placeholder;
    EXPECT_EQ(model->placeholder(), P::None);  // the first search runs
    const struct {
        const char* query;
        P shown;
        bool recent;
    } cases[] = {
        {"", P::NoRecent, true},     {"   ", P::NoRecent, true}, {"a", P::TypeMore, false},
        {" b ", P::TypeMore, false}, {"ab", P::NotFound, false}, {"کافێ", P::NotFound, false},
    };
    for (const auto& c : cases) {
        model->setQuery(QString::fromUtf8(c.query));
        model->submit();
        EXPECT_EQ(model->placeholder(), P::None) << c.query;  // while loading
        answer(log.size() - 1, {{"success", true}});          // no list: no shops
        EXPECT_EQ(model->placeholder(), c.shown) << c.query;
        EXPECT_EQ(model->showsRecent(), c.recent) << c.query;
    }
    // A one-letter query is still sent.
    EXPECT_EQ(log[3].q, "a");
}

TEST_F(MerchantFindModelTest, ClearingSearchesTheEmptyQueryAtOnce) {
    answer(0, shops({"Recent"}));
    int cleared = 0;
    QObject::connect(model.get(), &MerchantFindModel::queryChanged, [&] { ++cleared; });
    model->setQuery(QStringLiteral("zz"));
    model->clear();
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(model->query(), "");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].q, "");
}

TEST_F(MerchantFindModelTest, NothingRunsOnceTheModelWent) {
    answer(0, shops({"Recent"}));
    model->setQuery(QStringLiteral("pending"));
    model->submit();
    model->setQuery(QStringLiteral("pending too"));
    ASSERT_EQ(OneShotTimer::pendingCountForTesting(), 1);
    model.reset();
    // The pause went with the model, and the answer in flight finds nobody.
    EXPECT_EQ(OneShotTimer::pendingCountForTesting(), 0);
    pass(MerchantFindModel::kPauseMs);
    answer(1, shops({"Late"}));
    EXPECT_EQ(log.size(), 2u);
}

TEST(MerchantTexts, InitialsNumbersAndTheLogoAddress) {
    const struct {
        const char* name;
        const char* initial;
    } initials[] = {
        {"", "A"},
        {"cafe", "C"},
        {"e\u0301cole", "E\u0301"},                             // a letter and its mark are one character
        {"\U0001F1EE\U0001F1F6 Shop", "\U0001F1EE\U0001F1F6"},  // a flag is one too
        {"مقهى", "م"},
    };
    for (const auto& c : initials)
        EXPECT_EQ(MerchantTexts::initial(QString::fromUtf8(c.name), QStringLiteral("A")),
                  QString::fromUtf8(c.initial))
            << c.name;

    const struct {
        double value;
        const char* shown;
    } numbers[] = {{0, "0"},          {999, "999"},     {1000, "1,000"}, {25000, "25,000"}, {1234567, "1,234,567"},
                   {2500.5, "2,501"}, {-1500, "-1,500"}};
    for (const auto& c : numbers) EXPECT_EQ(MerchantTexts::number(c.value), c.shown) << c.value;
    EXPECT_EQ(MerchantTexts::iqd(1234567), "1,234,567 IQD");

    EXPECT_EQ(MerchantTexts::logoUrl(QString()), "");
    const QString url = MerchantTexts::logoUrl(QStringLiteral("a&b=c#d%e f"));
    EXPECT_TRUE(url.endsWith(QLatin1String("action=merchant_logo&k=a%26b%3Dc%23d%25e%20f"))) << url.toStdString();
}
