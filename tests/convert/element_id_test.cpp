#include "pack/element_id.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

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
    // Unicode digits and blanks, as the Windows C runtime reads them.
    {L"\u0661\u0662.bmp", 12},                     // Arabic-Indic
    {L"\u06F4\u06F0.bmp", 40},                     // Extended Arabic-Indic
    {L"\uFF11\uFF12.bmp", 12},                     // fullwidth
    {L"\u096F.bmp", 9},                             // Devanagari
    {L"1\u0E53\uFF15.bmp", 135},                   // blocks mixed
    {L"-\u0663.bmp", -3},
    {L"\u00A0\u2003\u3000\u202F7.bmp", 7},        // no-break, em, ideographic spaces
    {L"\u0BE7.bmp", 0},                             // Tamil: no digit there
    {L"\u200B7.bmp", 0},                            // zero width space: no blank there
    {L"\uFF0D7.bmp", 0},                            // fullwidth minus: no sign
    {L"\uFF19\uFF19\uFF19\uFF19\uFF19\uFF19\uFF19\uFF19\uFF19\uFF19.bmp", 2147483647},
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

// The ten units of each block, and the units beside them.
TEST(ElementId, DigitTableHoldsBlocksOfTen) {
    const struct {
        std::uint32_t unit;
        int value;
    } cases[] = {
        {0x002F, -1}, {0x0030, 0}, {0x0039, 9}, {0x003A, -1}, {0x065F, -1}, {0x0660, 0},
        {0x0669, 9},  {0x066A, -1}, {0x0965, -1}, {0x0966, 0}, {0x096F, 9}, {0x1819, 9},
        {0x181A, -1}, {0xFF0F, -1}, {0xFF10, 0}, {0xFF19, 9}, {0xFF1A, -1}, {0x0000, -1},
        {0xFFFF, -1}, {0x1D7CE, -1},  // mathematical bold zero, beyond 16 bits
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value, WindowsDecimalDigit(c.unit)) << std::hex << c.unit;
}

#ifdef _WIN32
// The tables against the C runtime that the program calls, unit by unit:
// what it takes as a digit (with its value) and what it skips before a
// number.
TEST(ElementId, TablesMatchTheCRuntime) {
    int digits = 0;
    int blanks = 0;
    for (std::uint32_t unit = 1; unit <= 0xFFFF; ++unit) {
        const wchar_t alone[] = {static_cast<wchar_t>(unit), L'\0'};
        wchar_t* end = nullptr;
        const long value = std::wcstol(alone, &end, 10);
        const int digit = end == alone + 1 ? static_cast<int>(value) : -1;
        EXPECT_EQ(digit, WindowsDecimalDigit(unit)) << std::hex << unit;

        const wchar_t beforeSeven[] = {static_cast<wchar_t>(unit), L'7', L'\0'};
        const long seven = std::wcstol(beforeSeven, &end, 10);
        const bool blank = digit < 0 && unit != L'+' && end == beforeSeven + 2 && seven == 7;
        EXPECT_EQ(blank, IsWindowsLeadingBlank(unit)) << std::hex << unit;
        digits += digit >= 0;
        blanks += blank;
    }
    EXPECT_EQ(180, digits);
    EXPECT_EQ(24, blanks);
}
#endif

}  // namespace
