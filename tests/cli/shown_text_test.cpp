// Names as vantrel-pack shows them: control characters and bytes that are
// not UTF-8 escaped, the rest as it is.
#include <gtest/gtest.h>

#include <string>

#include "cli/shown_text.h"
#include "os/text.h"

namespace {

TEST(ShownText, EscapesControlCharactersAlone) {
    const struct {
        std::wstring text;
        std::string shown;
    } cases[] = {
        {L"skin/12.bmp", "skin/12.bmp"},
        {L"a\\b\\x1b", "a\\b\\x1b"},  // backslashes stay, and text like an escape too
        {L"\x1b]0;title\x07", "\\x1b]0;title\\x07"},
        {std::wstring(L"nul\0end", 7), "nul\\x00end"},
        {std::wstring(L"\0\0", 2), "\\x00\\x00"},
        {L"line\nforged\r\t", "line\\x0aforged\\x0d\\x09"},
        {L"\x1f\x20\x7e\x7f", "\\x1f ~\\x7f"},
        {L"\x80\x9b\x9f\xa0", "\\x80\\x9b\\x9f\xc2\xa0"},  // C1 controls; U+00A0 is none
        {L"Скин ёжика", "Скин ёжика"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(ShownText(c.text), c.shown);
    }
}

// Only well-formed UTF-8 reaches the terminal: any other byte is shown as
// its value, and the sequence after it is read afresh.
TEST(ShownText, EscapesEveryByteThatIsNotUtf8) {
    const struct {
        std::string utf8;
        std::string shown;
    } cases[] = {
        {"12\x9b.bmp", "12\\x9b.bmp"},                          // a lone continuation byte: CSI on 8-bit terminals
        {"\xc2\x9b" "2J", "\\x9b2J"},                           // U+009B itself
        {"\xff\xfe", "\\xff\\xfe"},                             // never in UTF-8
        {"\xe2\x82" "x", "\\xe2\\x82x"},                        // a sequence cut short
        {"\xe2\x82", "\\xe2\\x82"},                             // and cut by the end
        {"\xc0\xaf\xe0\x80\xaf", "\\xc0\\xaf\\xe0\\x80\\xaf"},  // overlong forms of '/'
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},                    // a surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},           // beyond U+10FFFF
        {"\xe2\x82\xac \xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf", "\xe2\x82\xac \xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf"},
        {"\xd0\x9a\x9b", "\xd0\x9a\\x9b"},                       // after a whole sequence
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(ShownUtf8(c.utf8), c.shown);
    }
}

// Natively a name is bytes, and one that is not UTF-8 comes back from the
// conversion as those bytes, which ShownText shows escaped. On Windows a name
// is UTF-16, and a lone surrogate comes out as U+FFFD.
TEST(ShownText, ANameThatIsNotUtf8IsShownEscaped) {
#ifdef _WIN32
    EXPECT_EQ(ShownText(L"12\xdc9b.bmp"), "12\xef\xbf\xbd.bmp");
#else
    EXPECT_EQ(ShownText(os::FromUtf8("skin/12\x9b.bmp")), "skin/12\\x9b.bmp");
    EXPECT_EQ(ShownText(os::FromUtf8("\xff\x1b")), "\\xff\\x1b");
#endif
}

}  // namespace
