// Display currency, money formatting and the exchange-rate refresh.
#include "api_fixture.h"
#include "toolkit/view.h"

namespace {

class CountingView : public View {
public:
    int refreshes = 0;
    void refresh() override { ++refreshes; }
};

class CurrencyTest : public ApiTest {
protected:
    void select(const char* code) { waitFor(CurrencyService::setCurrency(QString::fromLatin1(code))); }
    void saveRates(const QString& json) { ASSERT_TRUE(waitFor(Settings::set(Setting::FxRates, json)).ok()); }
    static constexpr qint64 kHour = 3'600'000;
};

TEST_F(CurrencyTest, FormatShowsDollarsInTheSelectedCurrency) {
    struct Case {
        const char* currency;
        double iqdPerUsd;
        double usd;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"IQD", 1310, 1, "1,310 IQD"},
        {"IQD", 1500, 2.5, "3,750 IQD"},
        {"IQD", 1, 2.5, "3 IQD"},  // halves away from zero
        {"IQD", 1, -2.5, "-3 IQD"},
        {"IQD", 1310, 0, "0 IQD"},
        {"IQD", 1000, 1234.567, "1,234,567 IQD"},
        {"USD", 1310, 1234.5, "$1,234.50"},
        {"USD", 1310, -3, "-$3.00"},
        {"USD", 1310, 0, "$0.00"},
        {"USD", 1310, 999.995, "$1,000.00"},
        {"USD", 1310, 1234567.891, "$1,234,567.89"},
        {"EUR", 1310, 100, "€92.00"},  // built-in rate
        {"TRY", 1310, -1000, "-₺34,000.00"},
        {"TRY", 1310, 0.5, "₺17.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.currency) + " " + std::to_string(c.usd));
        select(c.currency);
        CurrencyService::setIqdPerUsd(c.iqdPerUsd);
        EXPECT_EQ(CurrencyService::format(c.usd), QString::fromUtf8(c.text));
    }
}

TEST_F(CurrencyTest, FormatIqdShowsDinarsOrConvertsThemAtTheDinarRate) {
    struct Case {
        const char* currency;
        double iqd;
        const char* text;
    };
    CurrencyService::setIqdPerUsd(1500);
    const std::vector<Case> cases = {
        {"IQD", 1234567.5, "1,234,568 IQD"},
        {"IQD", -1234.5, "-1,235 IQD"},
        {"IQD", 999, "999 IQD"},
        {"USD", 3000, "$2.00"},
        {"EUR", 1500, "€0.92"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        select(c.currency);
        EXPECT_EQ(CurrencyService::formatIqd(c.iqd), QString::fromUtf8(c.text));
    }
}

TEST_F(CurrencyTest, StartsAtTheBuiltInRatesAndIgnoresADinarRateThatIsNotPositive) {
    EXPECT_EQ(CurrencyService::selectedCurrency(), QStringLiteral("IQD"));
    EXPECT_EQ(CurrencyService::format(1), QStringLiteral("1,310 IQD"));
    EXPECT_DOUBLE_EQ(CurrencyService::rateOf(QStringLiteral("EUR")), 0.92);
    EXPECT_DOUBLE_EQ(CurrencyService::rateOf(QStringLiteral("TRY")), 34.0);
    EXPECT_DOUBLE_EQ(CurrencyService::rateOf(QStringLiteral("GBP")), 1.0);
    for (double bad : {0.0, -5.0, std::nan("")}) CurrencyService::setIqdPerUsd(bad);
    EXPECT_DOUBLE_EQ(CurrencyService::rateOf(QStringLiteral("IQD")), 1310.0);
    EXPECT_TRUE(CurrencyService::ratesFetchedAt().isNull());
}

// The service only stores and tells; the app root redraws on its notifier.
TEST_F(CurrencyTest, SetCurrencyStoresOnlyKnownCodesAndTellsItsListenersWithoutRedrawing) {
    CountingView view;
    view.show();
    int told = 0;
    QObject listener;
    CurrencyService::currencyNotifier().listen([&told] { ++told; }, &listener);
    select("EUR");
    EXPECT_EQ(Settings::get(Setting::Currency), QStringLiteral("EUR"));
    EXPECT_EQ(CurrencyService::currencyNotifier().value(), QStringLiteral("EUR"));
    EXPECT_EQ(told, 1);
    backend.onRates(fake::Reply::json({{"rates", {{"EUR", 0.9}}}}));
    waitFor(CurrencyService::refreshRates());
    EXPECT_EQ(told, 2) << "new rates change the euro amounts shown";
    select("GBP");
    EXPECT_EQ(Settings::get(Setting::Currency), QStringLiteral("IQD"));
    EXPECT_EQ(CurrencyService::selectedCurrency(), QStringLiteral("IQD"));
    EXPECT_EQ(told, 3);
    clock.advance(7 * kHour);
    waitFor(CurrencyService::refreshRates());
    EXPECT_EQ(backend.ratesRequests(), 2);
    EXPECT_EQ(told, 3) << "dinar amounts do not follow the fetched rates";
    EXPECT_EQ(view.refreshes, 0);
}

TEST_F(CurrencyTest, AFetchTakesOnlyPositiveNumericEuroAndLiraRatesAndSavesThem) {
    backend.onRates(fake::Reply::json({{"rates", {{"TRY", "abc"}, {"GBP", 0.8}, {"EUR", 0.9}}}}));
    waitFor(CurrencyService::refreshRates());
    EXPECT_DOUBLE_EQ(CurrencyService::rateOf(QStringLiteral("EUR")), 0.9);
    EXPECT_DOUBLE_EQ(CurrencyService::rateOf(QStringLiteral("TRY")), 34.0);
    EXPECT_DOUBLE_EQ(CurrencyService::rateOf(QStringLiteral("GBP")), 1.0);
    EXPECT_EQ(Settings::get(Setting::FxRates),
              QStringLiteral(R"({"at":%1,"rates":{"EUR":0.9}})").arg(clock.wall()));
    EXPECT_EQ(CurrencyService::ratesFetchedAt().toMSecsSinceEpoch(), clock.wall());
}

TEST_F(CurrencyTest, UnusableAnswersSaveNothingSoTheNextCallFetchesAgain) {
    const std::vector<fake::Reply> answers = {
        fake::Reply::json({{"rates", {{"EUR", 0}}}}),
        fake::Reply::json({{"rates", {{"EUR", -1}, {"TRY", Json()}}}}),
        fake::Reply::json({{"rates", {{"EUR", 0.9}}}}, 500),
        fake::Reply::json({{"rates", Json::array({0.9})}}),
        fake::Reply::raw(200, "not json", "text/plain"),
    };
    for (const fake::Reply& answer : answers) {
        backend.onRates(answer);
        waitFor(CurrencyService::refreshRates());
    }
    EXPECT_EQ(backend.ratesRequests(), int(answers.size()));
    EXPECT_TRUE(CurrencyService::ratesFetchedAt().isNull());
    EXPECT_EQ(Settings::get(Setting::FxRates), QString());
    EXPECT_DOUBLE_EQ(CurrencyService::rateOf(QStringLiteral("EUR")), 0.92);
}

struct SavedAge {
    const char* label;
    qint64 ageMs;
    int fetches;
};

void PrintTo(const SavedAge& a, std::ostream* os) { *os << a.label; }

class SavedRatesTest : public CurrencyTest, public ::testing::WithParamInterface<SavedAge> {};

TEST_P(SavedRatesTest, ASavedRecordHoldsFetchesOffForSixHours) {
    const SavedAge& c = GetParam();
    saveRates(QStringLiteral(R"({"at":%1,"rates":{"EUR":0.95,"TRY":36.5,"XYZ":0}})").arg(clock.wall() - c.ageMs));
    waitFor(CurrencyService::refreshRates());
    EXPECT_EQ(backend.ratesRequests(), c.fetches);
    if (c.fetches == 0) {
        EXPECT_DOUBLE_EQ(CurrencyService::rateOf(QStringLiteral("EUR")), 0.95);
        EXPECT_DOUBLE_EQ(CurrencyService::rateOf(QStringLiteral("TRY")), 36.5);
        EXPECT_DOUBLE_EQ(CurrencyService::rateOf(QStringLiteral("XYZ")), 1.0);
        EXPECT_EQ(CurrencyService::ratesFetchedAt().toMSecsSinceEpoch(), clock.wall() - c.ageMs);
    } else {
        EXPECT_EQ(CurrencyService::ratesFetchedAt().toMSecsSinceEpoch(), clock.wall());
    }
}

// A record from the future is stale: it would otherwise hold fetches off for
// as long as the clock had been wrong.
INSTANTIATE_TEST_SUITE_P(Ages, SavedRatesTest,
                         ::testing::Values(SavedAge{"five_hours", 5 * 3'600'000LL, 0},
                                           SavedAge{"six_hours", 6 * 3'600'000LL, 1},
                                           SavedAge{"from_the_future", -2 * 3'600'000LL, 1}),
                         [](const auto& param) { return std::string(param.param.label); });

TEST_F(CurrencyTest, ADamagedSavedRecordIsIgnored) {
    saveRates(QStringLiteral("{not json"));
    waitFor(CurrencyService::refreshRates());
    EXPECT_EQ(backend.ratesRequests(), 1);
    EXPECT_DOUBLE_EQ(CurrencyService::rateOf(QStringLiteral("EUR")), 0.9);
}

}  // namespace
