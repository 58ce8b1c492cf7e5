// Names as vantrel-pack shows them: control characters escaped, the rest as
// it is.
#include <gtest/gtest.h>

#include <string>

#include "cli/shown_text.h"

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

}  // namespace
