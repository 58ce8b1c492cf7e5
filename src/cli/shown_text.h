// Text as vantrel-pack shows it on a terminal: a file name may hold control
// characters (an escape sequence that retitles the terminal, a newline that
// forges a line) or bytes that are not UTF-8 (0x9b is the escape sequence's
// start on a terminal of 8-bit controls), which are shown as "\x1b" and the
// like instead.
#pragma once

#include <string>

// `text` in UTF-8 with each of U+0000–U+001F and U+007F–U+009F written as
// "\x" and two lower-case hex digits; nothing else changes (a backslash
// stays one). Natively a name's bytes that are not UTF-8 are written the
// same way, byte by byte, as ShownUtf8 does.
std::string ShownText(const std::wstring& text);

// `utf8` as ShownText shows it: the control characters, and every byte that
// does not belong to a well-formed UTF-8 sequence, as "\x" and two hex digits.
std::string ShownUtf8(const std::string& utf8);
