/*
 * Checks the log's time stamp as exact text for fixed moments, and the clock only by the ranges of
 * its fields, since its value differs on every run.
 */
#include <gtest/gtest.h>

#include "os/clock.h"

namespace {

struct TimestampCase {
    os::LocalTime time;
    const wchar_t* expected;
};

// The hours 14 and 21 would come out as 02 and 09 on a 12-hour clock. The trailing " - " belongs
// to the stamp.
TEST(LogTimestampTest, FixedMomentsAreFormattedWithLeadingZerosAnd24Hours) {
    const TimestampCase cases[] = {
        {{2009, 2, 3, 14, 5, 9}, L"2009.02.03 14:05:09 - "},
        {{2009, 2, 3, 21, 5, 9}, L"2009.02.03 21:05:09 - "},
        {{2024, 12, 31, 23, 59, 59}, L"2024.12.31 23:59:59 - "},
        {{2000, 1, 1, 0, 0, 0}, L"2000.01.01 00:00:00 - "},
        {{2011, 7, 15, 9, 30, 0}, L"2011.07.15 09:30:00 - "},
        {{2012, 2, 29, 12, 0, 1}, L"2012.02.29 12:00:01 - "},
    };
    for (const TimestampCase& c : cases)
        EXPECT_EQ(os::FormatLogTimestamp(c.time), c.expected);
}

TEST(LogTimestampTest, TheClockReadsAPlausibleLocalTime) {
    const os::LocalTime now = os::ReadLocalTime();
    // The C library's tm counts years from 1900 and months from 0; LocalTime holds the full year
    // and months from 1.
    EXPECT_GE(now.year, 2020);
    EXPECT_TRUE(now.month >= 1 && now.month <= 12);
    EXPECT_TRUE(now.day >= 1 && now.day <= 31);
    EXPECT_TRUE(now.hour >= 0 && now.hour <= 23);
    EXPECT_TRUE(now.minute >= 0 && now.minute <= 59);
    // 60 is allowed for a leap second.
    EXPECT_TRUE(now.second >= 0 && now.second <= 60);
}

}  // namespace
