/*
 * Checks a list of strings that grows its storage in steps: how capacity rises, how often memory
 * is allocated, and that elements keep their text when storage moves or the source string changes.
 */
#include "base/str_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../support/heap_probe.h"

namespace {

TEST(StrListTest, NewListIsEmptyWithoutStorage) {
    const StrList list;
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetSize(), 0);
    EXPECT_EQ(list.GetCapacity(), 0);
}

TEST(StrListTest, TwelveAppendsAllocateStorageFourTimes) {
    StrList list;
    const Str name(L"12.bmp");
    std::vector<int> capacities;
    // Reserved before the counter starts, so that recording capacities adds no allocations to the
    // count.
    capacities.reserve(12);
    const AllocationCounter counter;
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(list.Append(name), i);
        if (capacities.empty() || capacities.back() != list.GetCapacity())
            capacities.push_back(list.GetCapacity());
    }
    // Appending shares the string's buffer, so only the storage allocates.
    EXPECT_EQ(counter.Count(), 4u);
    // The last step, from 9 to 13, comes with the tenth append and leaves room for the twelfth.
    EXPECT_EQ(capacities, (std::vector<int>{1, 5, 9, 13}));
    EXPECT_EQ(list.GetSize(), 12);
    EXPECT_TRUE(list.GetAt(11).SharesBufferWith(name));
}

TEST(StrListTest, StepIsAnEighthOfTheSizeBetweenFourAndAThousandTwentyFour) {
    StrList list;
    std::vector<int> capacities;
    int largestStep = 0;
    for (int i = 0; i < 20000; ++i) {
        const int before = list.GetCapacity();
        list.Append(Str());
        if (list.GetCapacity() != before) {
            capacities.push_back(list.GetCapacity());
            largestStep = std::max(largestStep, list.GetCapacity() - before);
        }
    }
    const std::vector<int> first(capacities.begin(), capacities.begin() + 14);
    // After the first slot the step is a clamped eighth: 37 / 8 gives 4, so 41; 41 / 8 gives 5, so
    // 46; 51 / 8 gives 6, so 57.
    EXPECT_EQ(first, (std::vector<int>{1, 5, 9, 13, 17, 21, 25, 29, 33, 37, 41, 46, 51, 57}));
    EXPECT_EQ(largestStep, 1024);
}

TEST(StrListTest, ElementsSurviveEveryMoveOfTheStorage) {
    StrList list;
    // Each element has its own text, so one lost or shifted during a move shows up at its index.
    for (int i = 0; i < 300; ++i)
        list.Append(Str(std::to_wstring(i).c_str()));
    ASSERT_EQ(list.GetSize(), 300);
    for (int i = 0; i < 300; ++i)
        EXPECT_FALSE(list.GetAt(i) != std::to_wstring(i).c_str()) << i;
}

TEST(StrListTest, ElementsAreIndependentOfLaterChangesToTheSource) {
    StrList list;
    Str value(L"first");
    list.Append(value);
    value += L" changed";
    EXPECT_FALSE(list.GetAt(0) != L"first");

    Str element = list.GetAt(0);
    element.MakeLower();
    element += L"!";
    EXPECT_FALSE(list.GetAt(0) != L"first");
}

}  // namespace
