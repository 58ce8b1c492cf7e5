/*
 * Converts between UTF-8 and wide strings, one wchar_t per code point. Decoding is strict and
 * stops at the first malformed sequence, while encoding always succeeds by substituting a
 * replacement character.
 */
#include "tools/utf8.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsCodePoint(char32_t c) {
    return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

// Length of the sequence that `lead` starts, and the bits it carries; 0 for
// a byte that cannot start one.
int SequenceLength(unsigned char lead, char32_t& bits) {
    if (lead < 0x80) { bits = lead; return 1; }
    // 0xC0 and 0xC1 could only start overlong forms, and leads from 0xF5 up lie beyond U+10FFFF.
    if (lead >= 0xC2 && lead < 0xE0) { bits = lead & 0x1F; return 2; }
    if (lead >= 0xE0 && lead < 0xF0) { bits = lead & 0x0F; return 3; }
    if (lead >= 0xF0 && lead < 0xF5) { bits = lead & 0x07; return 4; }
    return 0;
}

}  // namespace

bool DecodeUtf8(const char* bytes, std::wstring& text) {
    // Indexed by sequence length: E0 80 80 decodes to 0, below the 0x800 that three bytes require,
    // and is refused.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    text.clear();
    const auto* next = reinterpret_cast<const unsigned char*>(bytes);
    while (*next != 0) {
        char32_t c = 0;
        const int length = SequenceLength(*next++, c);
        if (length == 0)
            return false;
        for (int i = 1; i < length; ++i, ++next) {
            // The terminating zero fails this test too, so a sequence cut short never reads past
            // the end.
            if ((*next & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (*next & 0x3F);
        }
        if (c < kSmallest[length] || !IsCodePoint(c))  // overlong or no code point
            return false;
        text.push_back(static_cast<wchar_t>(c));
    }
    return true;
}

std::string EncodeUtf8(const wchar_t* text) {
    std::string bytes;
    for (; *text != L'\0'; ++text) {
        char32_t c = static_cast<char32_t>(*text);
        if (!IsCodePoint(c))
            c = kReplacement;
        if (c < 0x80) {
            bytes.push_back(static_cast<char>(c));
            continue;
        }
        const int length = c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        static constexpr unsigned char kLeadMarks[] = {0, 0, 0xC0, 0xE0, 0xF0};
        // The lead byte takes the top bits and each following byte six more: U+20AC has length 3
        // and becomes E2 82 AC.
        bytes.push_back(static_cast<char>(kLeadMarks[length] | (c >> (6 * (length - 1)))));
        for (int shift = 6 * (length - 2); shift >= 0; shift -= 6)
            bytes.push_back(static_cast<char>(0x80 | ((c >> shift) & 0x3F)));
    }
    return bytes;
}
