// The program's "module" is simply a unique address: natively the string
// table is compiled into base, not found in a module's resources. Text is
// UTF-8 wherever it leaves the program.
#include <locale.h>
#include <wctype.h>

#include "os/text.h"
#include "os/types.h"

namespace os {
namespace {

const char kOwnModule = 0;

// Windows lower-cases by the Unicode tables whatever the user's locale; the
// built-in UTF-8 C locale does the same here.
locale_t UnicodeCaseLocale() {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return locale;
}

}  // namespace

ModuleHandle GetOwnModule() {
    return const_cast<char*>(&kOwnModule);
}

void LowerCaseInPlace(wchar_t* text) {
    const locale_t locale = UnicodeCaseLocale();
    for (; *text; ++text) {
        const auto c = static_cast<wint_t>(*text);
        *text = static_cast<wchar_t>(locale ? towlower_l(c, locale) : towlower(c));
    }
}

std::string ToAnsi(const wchar_t* text) {
    return ToUtf8(text);
}

// UTF-8 as the file system and the terminal take it.
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kEscapeFirst = 0xDC80;  // lone surrogates carry undecodable bytes
constexpr char32_t kEscapeLast = 0xDCFF;

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

void AppendEncoded(std::string& out, char32_t c) {
    if (c >= kEscapeFirst && c <= kEscapeLast) {
        out += static_cast<char>(c - 0xDC00);
        return;
    }
    if (IsSurrogate(c) || c > 0x10FFFF)
        c = kReplacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one well-formed sequence at `text`; returns its length in bytes, or
// 0 when the bytes there are not one (overlong, surrogate, out of range, cut).
int DecodeOne(const unsigned char* text, char32_t& c) {
    const unsigned char lead = text[0];
    int length;
    char32_t minimum;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, minimum = 0x80, c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, minimum = 0x800, c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, minimum = 0x10000, c = lead & 0x07;
    } else {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        if ((text[i] & 0xC0) != 0x80)  // also stops at the terminating zero
            return 0;
        c = (c << 6) | (text[i] & 0x3F);
    }
    if (c < minimum || c > 0x10FFFF || IsSurrogate(c))
        return 0;
    return length;
}

}  // namespace

std::string ToUtf8(const wchar_t* text) {
    std::string out;
    for (; *text; ++text)
        AppendEncoded(out, static_cast<char32_t>(*text));
    return out;
}

std::wstring FromUtf8(const char* text) {
    std::wstring out;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    while (*bytes) {
        char32_t c = *bytes;
        int length = 1;
        if (c >= 0x80) {
            length = DecodeOne(bytes, c);
            if (length == 0) {
                c = 0xDC00 + *bytes;
                length = 1;
            }
        }
        out += static_cast<wchar_t>(c);
        bytes += length;
    }
    return out;
}

}  // namespace os
