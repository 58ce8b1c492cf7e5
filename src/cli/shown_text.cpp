/*
 * Makes text fit to print on a terminal: wide text is converted to UTF-8 first, then walked one
 * sequence at a time, each copied or escaped.
 */
#include "cli/shown_text.h"

#include <cstdio>

#include "os/text.h"
#include "os/utf8_sequence.h"

namespace {

bool IsControl(char32_t character) {
    return character < 0x20 || (character >= 0x7f && character <= 0x9f);
}

void AppendEscaped(std::string& shown, unsigned value) {
    // Room for the backslash, the x, two digits and the final NUL; the values passed are single
    // bytes or controls up to 0x9f.
    char escape[5];
    std::snprintf(escape, sizeof escape, "\\x%02x", value);
    shown += escape;
}

}  // namespace

std::string ShownUtf8(const std::string& utf8) {
    std::string shown;
    shown.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t character = 0;
        const std::size_t length =
            os::Utf8SequenceAt(reinterpret_cast<const unsigned char*>(utf8.data()) + at, utf8.size() - at, character);
        if (length == 0)
            AppendEscaped(shown, static_cast<unsigned char>(utf8[at]));
        else if (IsControl(character))
            AppendEscaped(shown, static_cast<unsigned>(character));
        else
            shown.append(utf8, at, length);
        // A malformed byte is stepped over alone, so the walk moves on and the byte after it is
        // tried afresh.
        at += length == 0 ? 1 : length;
    }
    return shown;
}

std::string ShownText(const std::wstring& text) {
    // Converted piece by piece between the NULs, which the conversion would
    // take for the text's end.
    std::string utf8;
    for (std::size_t start = 0;;) {
        const std::size_t nul = text.find(L'\0', start);
        // With no NUL left, the length runs past the end and substr cuts it to the remainder.
        utf8 += os::ToUtf8(text.substr(start, nul - start).c_str());
        if (nul == std::wstring::npos)
            break;
        // Put back so that it is shown as "\x00".
        utf8 += '\0';
        start = nul + 1;
    }
    return ShownUtf8(utf8);
}
