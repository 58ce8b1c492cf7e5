// One well-formed UTF-8 sequence, as the POSIX seam decodes file names and
// as vantrel-pack tells the text it shows from stray bytes: one rule for both,
// so that a name shown as it is decodes as the name it opens.
#pragma once

#include <cstddef>

namespace os {

// The length of the well-formed UTF-8 sequence at the start of `text`, which
// has `available` bytes, with its code point in `character`; 0 when the
// bytes there start none (a stray continuation byte, a sequence cut short, an
// overlong form, a surrogate, beyond U+10FFFF).
inline std::size_t Utf8SequenceAt(const unsigned char* text, std::size_t available, char32_t& character) {
    const unsigned char lead = text[0];
    std::size_t length;
    char32_t least;  // the smallest code point that needs the length
    if (lead < 0x80) {
        character = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, least = 0x80, character = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, least = 0x800, character = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, least = 0x10000, character = lead & 0x07;
    } else {
        return 0;
    }
    if (available < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((text[i] & 0xC0) != 0x80)
            return 0;
        character = character << 6 | (text[i] & 0x3F);
    }
    const bool surrogate = character >= 0xD800 && character <= 0xDFFF;
    return character < least || surrogate || character > 0x10FFFF ? 0 : length;
}

}  // namespace os
