// The string table is compiled in from the same header as the resource
// script; the program's "module" is simply a unique address.
#include <locale.h>
#include <wctype.h>

#include "os/string_table.h"
#include "os/text.h"
#include "os/types.h"

namespace os {
namespace {

struct TableEntry {
    unsigned id;
    const wchar_t* text;
};

#define VANTREL_STRING(id, text) {id, L"" text},
constexpr TableEntry kStringTable[] = {VANTREL_STRINGS};
#undef VANTREL_STRING

const char kOwnModule = 0;

// Windows lower-cases by the Unicode tables whatever the user's locale; the
// built-in UTF-8 C locale does the same here.
locale_t UnicodeCaseLocale() {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return locale;
}

const wchar_t* FindText(unsigned id) {
    for (const TableEntry& entry : kStringTable)
        if (entry.id == id)
            return entry.text;
    return nullptr;
}

}  // namespace

ModuleHandle GetOwnModule() {
    return const_cast<char*>(&kOwnModule);
}

int LoadStringRaw(ModuleHandle module, unsigned id, wchar_t* buffer, int capacity) {
    const wchar_t* text = module == GetOwnModule() ? FindText(id) : nullptr;
    if (text == nullptr || capacity <= 0)
        return 0;
    int count = 0;
    for (; count < capacity - 1 && text[count]; ++count)
        buffer[count] = text[count];
    buffer[count] = L'\0';
    return count;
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

}  // namespace os
