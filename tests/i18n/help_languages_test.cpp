#include <gtest/gtest.h>

#include "config/api_config.h"
#include "core/help_content.h"

namespace {

// Every language has the English structure: the same topics with the same
// number of lines and icons, the same points and tips, and its own words.
TEST(HelpLanguages, EachLanguageMirrorsTheEnglishStructure) {
    const auto enTopics = helpTopics("en");
    const auto [enPoints, enTips] = securityPoints("en");
    for (const char* lang : {"ar", "ku", "tr"}) {
        SCOPED_TRACE(lang);
        const auto topics = helpTopics(lang);
        ASSERT_EQ(topics.size(), 12);
        for (int i = 0; i < topics.size(); ++i) {
            EXPECT_EQ(topics[i].lines.size(), enTopics[i].lines.size()) << "topic " << i;
            EXPECT_EQ(topics[i].icon, enTopics[i].icon) << "topic " << i;
            EXPECT_NE(topics[i].title, enTopics[i].title) << "topic " << i << " is not translated";
            for (const auto& line : topics[i].lines) EXPECT_FALSE(line.trimmed().isEmpty());
        }
        const auto [points, tips] = securityPoints(lang);
        ASSERT_EQ(points.size(), 9);
        ASSERT_EQ(tips.size(), 3);
        for (int i = 0; i < points.size(); ++i) {
            EXPECT_EQ(points[i].icon, enPoints[i].icon) << "point " << i;
            EXPECT_NE(points[i].title, enPoints[i].title) << "point " << i << " is not translated";
        }
        EXPECT_TRUE(tips[1].contains(ApiConfig::shopDomain()));
        for (const auto& tip : tips) EXPECT_FALSE(tip.contains('{'));
    }
}

}  // namespace
