/*
 * Checks CentredIconOffset against a table of sizes, including clients smaller than the icon,
 * where the offset turns negative.
 */
#include "ui/icon_placement.h"

#include <gtest/gtest.h>

TEST(CentredIconOffsetTest, RoundsUpHalvesAndTruncatesTowardZero) {
    struct Case {
        int client;
        int icon;
        int offset;
    };
    // The dividend is client - icon + 1: 2 and 32 give -29, and -29 / 2 is -14.
    const Case cases[] = {
        {37, 32, 3},   // (37 - 32 + 1) / 2
        {36, 32, 2},   // the odd half rounds down
        {32, 32, 0},
        {0, 32, -15},  // -31 / 2 truncates toward zero, not down to -16
        {1, 32, -15},
        {2, 32, -14},
        {0, 16, -7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CentredIconOffset(c.client, c.icon), c.offset) << c.client << " " << c.icon;
    }
}
