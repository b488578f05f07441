#include <gtest/gtest.h>

#include <optional>

#include "support/seams.h"

namespace {

int g_value = 0;
void setValue(int v) { g_value = v; }

TEST(SeamGuard, TheLastGuardGoneGivesBackTheRealValue) {
    {
        Seam a{&setValue, 5, -1};
        EXPECT_EQ(g_value, 5);
    }
    EXPECT_EQ(g_value, -1);
}

TEST(SeamGuard, ANestedGuardGivesBackTheValueOfTheOneAroundIt) {
    Seam outer{&setValue, 1, 0};
    {
        Seam inner{&setValue, 2};
        EXPECT_EQ(g_value, 2);
    }
    EXPECT_EQ(g_value, 1);
}

TEST(SeamGuard, GuardsGoneOutOfOrderLeaveTheNewestAliveInCharge) {
    std::optional<Seam> first(std::in_place, &setValue, 1, 0);
    std::optional<Seam> second(std::in_place, &setValue, 2, 0);
    std::optional<Seam> third(std::in_place, &setValue, 3, 0);
    second.reset();
    EXPECT_EQ(g_value, 3);  // the newest still holds
    third.reset();
    EXPECT_EQ(g_value, 1);  // not the value the gone second one set
    first.reset();
    EXPECT_EQ(g_value, 0);
    // Nothing is left over for the next guard of the seam.
    Seam again{&setValue, 7, 9};
    EXPECT_EQ(g_value, 7);
}

}  // namespace
