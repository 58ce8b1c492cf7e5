// The program's "module" is simply a unique address: natively the string
// table is compiled into base, not found in a module's resources. Text is
// UTF-8 wherever it leaves the program.
#include <locale.h>
#include <wctype.h>

#include <cstring>

#include "os/text.h"
#include "os/types.h"
#include "os/utf8_sequence.h"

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
    for (std::size_t left = std::strlen(text); left > 0;) {
        char32_t c;
        std::size_t length = Utf8SequenceAt(bytes, left, c);
        if (length == 0) {
            c = 0xDC00 + *bytes;
            length = 1;
        }
        out += static_cast<wchar_t>(c);
        bytes += length;
        left -= length;
    }
    return out;
}

}  // namespace os
