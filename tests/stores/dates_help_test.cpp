#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "config/api_config.h"
#include "core/app_dates.h"
#include "core/country_codes.h"
#include "core/help_content.h"
#include "core/json.h"

namespace {

// Every test runs in its own process, so the zone can be set before Qt
// first reads local time.
class AppDatesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("TZ", "<+03>-3", 1);
        tzset();
    }
};

TEST_F(AppDatesTest, ShortReadsServerTimesIntoLocalTime) {
    struct Case {
        Json in;
        QString expected;
    };
    const std::vector<Case> cases{
        {"2025-03-01 14:05:09", "2025-03-01 17:05"},        // no zone: UTC
        {"2025-03-01T14:05:09+03:00", "2025-03-01 14:05"},  // keeps its offset
        {"2025-03-01T14:05:09+0300", "2025-03-01 14:05"},
        {"2025-03-01T11:05:09.123456Z", "2025-03-01 14:05"},
        {"  2025-12-31 22:30  ", "2026-01-01 01:30"},  // no seconds, across the year
        {"2025-03-01T14:05-01:30", "2025-03-01 18:35"},
        {"2025-03-01", "2025-03-01"},                          // a date alone
        {"2025-03-01 14:05:09+03", "2025-03-01 14:05:09+03"},  // hours-only offset
        {"2025-02-30 10:00:00", "2025-02-30 10:00:00"},        // no such day
        {"2025-03-01 25:00:00", "2025-03-01 25:00:00"},
        {"2025-03-01 14:05:09 UTC", "2025-03-01 14:05:09 UTC"},
        {"  not a date at all  ", "not a date at all"},
        {Json(), ""},
        {Json(20250301), "20250301"},
    };
    for (const auto& c : cases) EXPECT_EQ(AppDates::shortText(c.in), c.expected) << c.in.dump();
    EXPECT_EQ(AppDates::shortText(QString()), "");
}

TEST_F(AppDatesTest, FormatPadsEverythingButTheYear) {
    const auto when = AppDates::parse("0999-01-02 06:07:00");
    ASSERT_TRUE(when.has_value());
    EXPECT_EQ(AppDates::format(*when), "999-01-02 09:07");
    EXPECT_FALSE(AppDates::parse("2025-03-01").has_value());
    EXPECT_EQ(AppDates::parse("2025-03-01T14:05:09Z")->toUTC().time(), QTime(14, 5, 9));
}

TEST(CountryCode, TenCountriesIraqFirst) {
    const auto& all = CountryCode::all();
    ASSERT_EQ(all.size(), 10u);
    EXPECT_EQ(all.front().label(), QString::fromUtf8("\xF0\x9F\x87\xAE\xF0\x9F\x87\xB6 +964"));
    EXPECT_EQ(all.back().dialCode, "+1");
}

TEST(HelpContent, EnglishHasTwelveTopicsAndNinePoints) {
    const auto topics = helpTopics("en");
    ASSERT_EQ(topics.size(), 12);
    std::vector<int> lineCounts;
    for (const auto& t : topics) lineCounts.push_back(int(t.lines.size()));
    EXPECT_EQ(lineCounts, (std::vector<int>{4, 5, 4, 3, 3, 2, 3, 2, 1, 7, 2, 2}));
    EXPECT_EQ(topics[0].title, "Getting started");
    EXPECT_EQ(topics[0].icon, "rocket_launch_rounded");
    EXPECT_EQ(topics[3].accent, 0xFF475569u);
    EXPECT_EQ(topics[11].title, "Updates & contact");
    EXPECT_EQ(
        topics[2].lines[3],
        QString::fromUtf8("Bundles (pink): type the number to load; we load it and you see \u201cLoaded\u201d."));

    const auto [points, tips] = securityPoints("en");
    ASSERT_EQ(points.size(), 9);
    EXPECT_EQ(points[0].title, "Your balance lives on our server");
    EXPECT_EQ(points[8].icon, "system_update_rounded");
    ASSERT_EQ(tips.size(), 3);
    EXPECT_TRUE(tips[1].contains(ApiConfig::shopDomain()));
    EXPECT_FALSE(tips[1].contains("{"));
}

TEST(HelpContent, UnknownLanguagesReadEnglish) {
    for (const char* lang : {"de", "", "../en", "EN"}) {
        const auto topics = helpTopics(lang);
        ASSERT_EQ(topics.size(), 12) << lang;
        EXPECT_EQ(topics[0].title, "Getting started") << lang;
        EXPECT_EQ(securityPoints(lang).first.size(), 9) << lang;
    }
}

}  // namespace
