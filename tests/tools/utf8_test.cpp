/*
 * Checks the UTF-8 conversions both ways on valid text, then the decoder's refusal of malformed
 * bytes and the encoder's replacement of a lone surrogate.
 */
#include "tools/utf8.h"

#include <gtest/gtest.h>

namespace {

struct Valid {
    const char* bytes;
    std::wstring text;
};

// Covers sequences of one to four bytes; E2 82 AC, for example, carries the bits of U+20AC in
// three.
const Valid kValid[] = {
    {"", L""},
    {"skin/12.bmp", L"skin/12.bmp"},
    {"\xD1\x81\xD0\xBA\xD0\xB8\xD0\xBD", L"скин"},
    {"\xE2\x82\xAC", L"\u20AC"},
    {"\xF0\x9F\x93\x9E", std::wstring(1, static_cast<wchar_t>(0x1F4DE))},
};

TEST(Utf8, DecodesAndEncodesValidText) {
    for (const Valid& valid : kValid) {
        std::wstring text;
        ASSERT_TRUE(DecodeUtf8(valid.bytes, text)) << valid.bytes;
        EXPECT_EQ(text, valid.text) << valid.bytes;
        EXPECT_EQ(EncodeUtf8(valid.text.c_str()), valid.bytes);
    }
}

TEST(Utf8, RefusesBytesThatAreNoUtf8) {
    // The literal with "c" is split because a hex escape would otherwise take the c as another
    // digit.
    const char* const invalid[] = {
        "\x80",              // continuation without lead
        "\xC0\x80",          // overlong zero
        "\xE0\x80\xAF",      // overlong slash
        "\xED\xA0\x80",      // surrogate
        "\xF4\x90\x80\x80",  // beyond U+10FFFF
        "\xD1",              // cut short
        "ab\xD1" "c",        // lead followed by no continuation
        "\xFF",
    };
    for (const char* bytes : invalid) {
        std::wstring text;
        EXPECT_FALSE(DecodeUtf8(bytes, text)) << testing::PrintToString(std::string(bytes));
    }
}

TEST(Utf8, ReplacesWhatIsNoCodePoint) {
    // EF BF BD is U+FFFD, the replacement character.
    const wchar_t surrogate[] = {L'a', static_cast<wchar_t>(0xD800), L'\0'};
    EXPECT_EQ(EncodeUtf8(surrogate), "a\xEF\xBF\xBD");
}

}  // namespace
