#include <gtest/gtest.h>

#include "core/app_language.h"
#include "wallet/bank_card_face.h"

using std::chrono::seconds;

TEST(CardTexts, CountdownTable) {
    const struct {
        qint64 s;
        const char* shown;
    } cases[] = {
        {0, "00:00:00"},         {5, "00:00:05"},           {3665, "01:01:05"},  {5 * 3600 + 1800, "05:30:00"},
        {24 * 3600, "24:00:00"}, {100 * 3600, "100:00:00"}, {86399, "23:59:59"}, {-30, "00:00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(cardCountdown(seconds(c.s)).toStdString(), c.shown) << c.s;
}

TEST(CardTexts, RemovalTable) {
    const struct {
        qint64 s;
        const char* shown;
    } cases[] = {
        {25 * 3600, "Removed in 1 days"}, {3 * 86400 + 5, "Removed in 3 days"}, {86400, "Removed in 1 days"},
        {86399, "Removed in 23 hours"},   {2 * 3600, "Removed in 2 hours"},     {3600, "Removed in 1 hours"},
        {3599, "Removed in 59 minutes"},  {30, "Removed in 1 minutes"},         {0, "Removed in 1 minutes"},
    };
    for (const auto& c : cases) EXPECT_EQ(cardRemovalText(seconds(c.s)).toStdString(), c.shown) << c.s;
}
