/*
 * Replaces control characters by visible escapes while the text is still wide, then converts it to
 * UTF-8.
 */
#include "cli/shown_text.h"

#include <cstdio>

#include "os/text.h"

namespace {

bool IsControl(wchar_t character) {
    return character < 0x20 || (character >= 0x7f && character <= 0x9f);
}

}  // namespace

std::string ShownText(const std::wstring& text) {
    std::wstring shown;
    shown.reserve(text.size());
    for (const wchar_t character : text) {
        if (!IsControl(character)) {
            shown += character;
            continue;
        }
        // Room for the backslash, the "x", two digits and the terminator; IsControl accepts
        // nothing above 0x9f, so two digits suffice.
        wchar_t escape[5];
        std::swprintf(escape, 5, L"\\x%02x", static_cast<unsigned>(character));
        shown += escape;
    }
    return os::ToUtf8(shown.c_str());
}
