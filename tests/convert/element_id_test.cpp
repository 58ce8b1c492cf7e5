#include "pack/element_id.h"

#include <gtest/gtest.h>

namespace {

struct IdCase {
    const wchar_t* fileName;
    std::int32_t id;
};

const IdCase kIdCases[] = {
    {L"12.bmp", 12},
    {L"007.bmp", 7},
    {L"12.old.bmp", 12},  // the first "." ends the number
    {L"abc.bmp", 0},
    {L".bmp", 0},
    {L"-3.bmp", -3},
    {L"+8.bmp", 8},
    {L" 5.bmp", 5},
    {L"\t 6.bmp", 6},
    {L"5a.bmp", 5},
    {L"- 4.bmp", 0},  // no blank between sign and digits
    {L"2147483647.bmp", 2147483647},
    {L"2147483648.bmp", 2147483647},
    {L"99999999999.bmp", 2147483647},
    {L"123456789012345678901234567890.bmp", 2147483647},
    {L"-2147483648.bmp", -2147483647 - 1},
    {L"-2147483649.bmp", -2147483647 - 1},
    {L"-99999999999.bmp", -2147483647 - 1},
    {L"-123456789012345678901234567890.bmp", -2147483647 - 1},
};

TEST(ElementId, TakesTheDecimalNumberBeforeTheFirstDot) {
    for (const IdCase& c : kIdCases) {
        std::int32_t id = 0x5555;
        EXPECT_TRUE(ParseElementId(c.fileName, id)) << c.fileName;
        EXPECT_EQ(c.id, id) << c.fileName;
    }
}

TEST(ElementId, NameWithoutDotGivesNoIdentifier) {
    for (const wchar_t* name : {L"12", L"", L"bitmap"}) {
        std::int32_t id = 77;
        EXPECT_FALSE(ParseElementId(name, id)) << name;
        EXPECT_EQ(77, id) << name;
    }
}

}  // namespace
