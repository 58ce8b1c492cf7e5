/*
 * Wraps the Win32 calls for string resources, lower case and conversion between UTF-16 and byte
 * strings. The conversions share one scheme: measure the text, ask for the size needed, then
 * convert into a string of that size.
 */
#include "os/text.h"
#include "os/types.h"
#include "os/win32/windows_api.h"

namespace os {

ModuleHandle GetOwnModule() {
    return GetModuleHandleW(nullptr);
}

// A capacity of 0 makes LoadStringW store a pointer to the resource itself in `buffer`, and that
// text need not end in a zero.
int LoadStringRaw(ModuleHandle module, unsigned id, wchar_t* buffer, int capacity) {
    return LoadStringW(static_cast<HINSTANCE>(module), id, buffer, capacity);
}

void LowerCaseInPlace(wchar_t* text) {
    CharLowerW(text);
}

// Characters the ANSI code page lacks are replaced, so the result may not convert back.
std::string ToAnsi(const wchar_t* text) {
    const int length = lstrlenW(text);
    if (length == 0)
        return std::string();
    const int size = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, length, &bytes[0], size, nullptr, nullptr);
    return bytes;
}

std::string ToUtf8(const wchar_t* text) {
    const int length = lstrlenW(text);
    if (length == 0)
        return std::string();
    // The length is passed without the closing zero, so the size counts none either: one Cyrillic
    // letter gives 2.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, &bytes[0], size, nullptr, nullptr);
    return bytes;
}

std::wstring FromUtf8(const char* text) {
    const int length = lstrlenA(text);
    if (length == 0)
        return std::wstring();
    const int size = MultiByteToWideChar(CP_UTF8, 0, text, length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, length, &wide[0], size);
    return wide;
}

}  // namespace os
