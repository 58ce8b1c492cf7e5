/*
 * Checks the conversion between wide text and UTF-8 in both directions. Valid text must survive
 * unchanged on every platform. Invalid bytes are where platforms part: on Windows they become
 * U+FFFD and are lost, elsewhere they must come back byte for byte, so that a file with such a
 * name can still be reached.
 */
#include "os/text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct EncodingCase {
    const char* name;
    std::wstring text;
    std::string bytes;
};

TEST(Utf8Test, ValidTextRoundTrips) {
    const EncodingCase cases[] = {
        {"empty", L"", ""},
        {"ASCII", L"12.bmp", "12.bmp"},
        {"two bytes", L"Не", "\xD0\x9D\xD0\xB5"},
        {"three bytes", L"\u20AC\uFFFD", "\xE2\x82\xAC\xEF\xBF\xBD"},
        {"four bytes", L"\U0001F600\U0010FFFF", "\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"},
    };
    for (const EncodingCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(os::ToUtf8(c.text.c_str()), c.bytes);
        EXPECT_EQ(os::FromUtf8(c.bytes.c_str()), c.text);
    }
}

#ifdef _WIN32

// Windows names are UTF-16 already: what is not UTF-8 has no file to reach,
// and becomes the replacement character as the system converts it.
TEST(Utf8Test, InvalidBytesBecomeTheReplacement) {
    const EncodingCase cases[] = {
        {"never valid", L"\uFFFD\uFFFD.bmp", "\xFF\xFE.bmp"},
        {"a continuation byte alone", L"\uFFFDx", "\x80x"},
        {"a lead byte without its continuation", L"a\uFFFDx", "a\xD0x"},
    };
    for (const EncodingCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(os::FromUtf8(c.bytes.c_str()), c.text);
    }
}

TEST(Utf8Test, ALoneSurrogateBecomesTheReplacement) {
    // A high surrogate followed by a letter and not by its low half, so it encodes no character.
    // Only it is replaced; the letter behind it survives.
    const wchar_t loneSurrogate[] = {0xD800, L'a', 0};
    // The literal is split because a hex escape takes every hex digit that follows, and the "a"
    // would be read as part of \xBD.
    EXPECT_EQ(os::ToUtf8(loneSurrogate), "\xEF\xBF\xBD" "a");
}

#else

TEST(Utf8Test, InvalidBytesSurviveTheRoundTrip) {
    const char* names[] = {
        "\xFF\xFE.bmp",      // never valid
        "a\xC0\xAF",         // overlong
        "\xE2\x82",          // cut short
        "\xED\xA0\x80",      // an encoded surrogate
        "\xF4\x90\x80\x80",  // beyond U+10FFFF
        "\x80x",             // a continuation byte alone
    };
    for (const char* name : names) {
        const std::wstring wide = os::FromUtf8(name);
        // Outside ASCII only U+DC80 to U+DCFF may appear: 128 values, as many as there are bytes
        // from 0x80 to 0xFF. Valid UTF-8 never yields these surrogates, so they cannot be confused
        // with real text on the way back.
        for (wchar_t c : wide)
            EXPECT_TRUE(c < 0x80 || (c >= 0xDC80 && c <= 0xDCFF)) << std::hex << c;
        EXPECT_EQ(os::ToUtf8(wide.c_str()), name);
    }
}

TEST(Utf8Test, CharactersWithoutAnEncodingBecomeTheReplacement) {
    const wchar_t loneSurrogate[] = {0xD800, L'a', 0};
    EXPECT_EQ(os::ToUtf8(loneSurrogate), "\xEF\xBF\xBD" "a");
    // One past U+10FFFF, the last code point; this needs a wchar_t wider than 16 bits.
    const wchar_t outOfRange[] = {static_cast<wchar_t>(0x110000), 0};
    EXPECT_EQ(os::ToUtf8(outOfRange), "\xEF\xBF\xBD");
}

#endif

}  // namespace
