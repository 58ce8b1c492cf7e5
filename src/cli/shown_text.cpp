#include "cli/shown_text.h"

#include <cstdio>

#include "os/text.h"

namespace {

bool IsControl(char32_t character) {
    return character < 0x20 || (character >= 0x7f && character <= 0x9f);
}

// The length of the well-formed UTF-8 sequence at `at`, with its code point
// in `character`; 0 when the byte there starts none (a stray continuation
// byte, a sequence cut short, an overlong form, a surrogate, beyond
// U+10FFFF).
std::size_t SequenceAt(const std::string& text, std::size_t at, char32_t& character) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    std::size_t length;
    char32_t least;  // the smallest code point that needs the length
    if (lead < 0x80) {
        character = lead;
        return 1;
    } else if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2, least = 0x80, character = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3, least = 0x800, character = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4, least = 0x10000, character = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() - at < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xc0) != 0x80)
            return 0;
        character = character << 6 | (next & 0x3f);
    }
    const bool surrogate = character >= 0xd800 && character <= 0xdfff;
    return character < least || surrogate || character > 0x10ffff ? 0 : length;
}

void AppendEscaped(std::string& shown, unsigned value) {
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
        const std::size_t length = SequenceAt(utf8, at, character);
        if (length == 0)
            AppendEscaped(shown, static_cast<unsigned char>(utf8[at]));
        else if (IsControl(character))
            AppendEscaped(shown, static_cast<unsigned>(character));
        else
            shown.append(utf8, at, length);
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
        utf8 += os::ToUtf8(text.substr(start, nul - start).c_str());
        if (nul == std::wstring::npos)
            break;
        utf8 += '\0';
        start = nul + 1;
    }
    return ShownUtf8(utf8);
}
