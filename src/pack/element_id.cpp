#include "pack/element_id.h"

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <limits>

namespace {

// The digit blocks of the Windows C runtime, each the ten units from its
// zero: ASCII, Arabic-Indic, Extended Arabic-Indic, Devanagari, Bengali,
// Gurmukhi, Gujarati, Oriya, Telugu, Kannada, Malayalam, Thai, Lao, Tibetan,
// Myanmar, Khmer, Mongolian, fullwidth. Other Unicode digits (Tamil, say)
// are not digits there.
constexpr std::uint32_t kDigitZeros[] = {
    0x0030, 0x0660, 0x06F0, 0x0966, 0x09E6, 0x0A66, 0x0AE6, 0x0B66, 0x0C66,
    0x0CE6, 0x0D66, 0x0E50, 0x0ED0, 0x0F20, 0x1040, 0x17E0, 0x1810, 0xFF10,
};

struct UnitRange {
    std::uint32_t first;
    std::uint32_t last;
};

// What it skips before a number: the C0 blanks, space, no-break space, Ogham
// space mark, the general punctuation spaces, line and paragraph separators,
// and the ideographic space.
constexpr UnitRange kBlanks[] = {
    {0x0009, 0x000D}, {0x0020, 0x0020}, {0x00A0, 0x00A0}, {0x1680, 0x1680},
    {0x2000, 0x200A}, {0x2028, 0x2029}, {0x202F, 0x202F}, {0x205F, 0x205F},
    {0x3000, 0x3000},
};

#ifndef _WIN32
constexpr std::int64_t kLowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kHighest = std::numeric_limits<std::int32_t>::max();

// wcstol of the Windows C runtime on a 32-bit long.
std::int32_t ReadAsWindowsWcstol(const wchar_t* text) {
    while (IsWindowsLeadingBlank(static_cast<std::uint32_t>(*text)))
        ++text;
    const bool negative = *text == L'-';
    if (*text == L'-' || *text == L'+')
        ++text;
    // Held just beyond the range, so that the sign can still be applied.
    constexpr std::int64_t kBeyond = kHighest + 1;
    std::int64_t value = 0;
    for (int digit; (digit = WindowsDecimalDigit(static_cast<std::uint32_t>(*text))) >= 0; ++text)
        value = std::min(value * 10 + digit, kBeyond);
    return static_cast<std::int32_t>(std::clamp(negative ? -value : value, kLowest, kHighest));
}
#endif

}  // namespace

int WindowsDecimalDigit(std::uint32_t unit) {
    const std::uint32_t* zero =
        std::upper_bound(std::begin(kDigitZeros), std::end(kDigitZeros), unit);
    if (zero == std::begin(kDigitZeros))
        return -1;
    const std::uint32_t offset = unit - *(zero - 1);
    return offset < 10 ? static_cast<int>(offset) : -1;
}

bool IsWindowsLeadingBlank(std::uint32_t unit) {
    return std::any_of(std::begin(kBlanks), std::end(kBlanks), [unit](const UnitRange& range) {
        return unit >= range.first && unit <= range.last;
    });
}

bool ParseElementId(const Str& fileName, std::int32_t& id) {
    const int dot = fileName.Find(L'.');
    if (dot < 0)
        return false;
#ifdef _WIN32
    // The program's own reading: its C runtime's, long being 32 bits wide.
    id = static_cast<std::int32_t>(std::wcstol(fileName.Left(dot).c_str(), nullptr, 10));
#else
    id = ReadAsWindowsWcstol(fileName.Left(dot).c_str());
#endif
    return true;
}
