// The program's "module" is simply a unique address: natively the string
// table is compiled into base, not found in a module's resources.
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

}  // namespace os
