/*
 * Converts between wide text and native paths: directly on Windows, where paths are wide already,
 * and through UTF-8 elsewhere, independent of the locale.
 */
#include "wide_path.h"

#include "os/text.h"

#ifdef _WIN32

std::filesystem::path WidePath(const std::wstring& text) {
    return std::filesystem::path(text);
}

std::wstring PathText(const std::filesystem::path& path) {
    return path.wstring();
}

#else

std::filesystem::path WidePath(const std::wstring& text) {
    return std::filesystem::u8path(os::ToUtf8(text.c_str()));
}

std::wstring PathText(const std::filesystem::path& path) {
    return os::FromUtf8(path.c_str());
}

#endif
