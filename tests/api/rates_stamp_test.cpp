// Saved exchange-rate records dated far outside any real time.
#include "api_fixture.h"

namespace {

struct DamagedStamp {
    const char* label;
    const char* at;
};

void PrintTo(const DamagedStamp& d, std::ostream* os) { *os << d.label; }

// The rates live for the process, so each record runs in a process of its own.
class DamagedRatesStampTest : public ApiTest, public ::testing::WithParamInterface<DamagedStamp> {};

// Such a record says nothing about the rates' age: it must not hold the
// refresh off for ever.
TEST_P(DamagedRatesStampTest, ARecordDatedOutsideAnyTimeIsStale) {
    const QString record = QStringLiteral(R"({"at":%1,"rates":{"EUR":0.95}})").arg(QLatin1String(GetParam().at));
    ASSERT_TRUE(waitFor(Settings::set(Setting::FxRates, record)).ok());
    backend.onRates(fake::Reply::json({{"rates", {{"EUR", 0.9}}}}));
    waitFor(CurrencyService::refreshRates());
    EXPECT_EQ(backend.ratesRequests(), 1);
    EXPECT_DOUBLE_EQ(CurrencyService::rateOf(QStringLiteral("EUR")), 0.9);
    EXPECT_EQ(CurrencyService::ratesFetchedAt().toMSecsSinceEpoch(), clock.wall());
}

INSTANTIATE_TEST_SUITE_P(Stamps, DamagedRatesStampTest,
                         ::testing::Values(DamagedStamp{"lowest_integer", "-9223372036854775808"},
                                           DamagedStamp{"huge_negative_real", "-1e300"},
                                           DamagedStamp{"huge_real", "1e300"}),
                         [](const auto& param) { return std::string(param.param.label); });

}  // namespace
