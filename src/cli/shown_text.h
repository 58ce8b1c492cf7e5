// Text as vantrel-pack shows it on a terminal: a file name may hold control
// characters (an escape sequence that retitles the terminal, a newline that
// forges a line), which are shown as "\x1b" and the like instead.
#pragma once

#include <string>

// `text` in UTF-8 with each of U+0000–U+001F and U+007F–U+009F written as
// "\x" and two lower-case hex digits; nothing else changes (a backslash
// stays one).
std::string ShownText(const std::wstring& text);
