// What a name in the file system is, and directories made along a path,
// through Win32.
#include <string>

#include "os/paths.h"
#include "os/win32/windows_api.h"

namespace os {

bool IsDirectory(const wchar_t* path) {
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool PathExists(const wchar_t* path) {
    return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

namespace {

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

bool IsDriveLetter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

// Where the part of `path` that names directories to create begins: past
// "\\?\" or "\\.\" and the drive or "UNC\server\share" after it, past
// "\\server\share", past "C:" or past a leading separator. None of these can be
// created, and "\\?" is no name at all.
std::size_t CreatableStart(const std::wstring& path) {
    std::size_t at = 0;
    const auto skipComponent = [&] {
        while (at < path.size() && !IsSeparator(path[at]))
            ++at;
        if (at < path.size())
            ++at;
    };
    if (path.size() >= 4 && IsSeparator(path[0]) && IsSeparator(path[1]) &&
        (path[2] == L'?' || path[2] == L'.') && IsSeparator(path[3])) {
        at = 4;
        if (path.compare(at, 4, L"UNC\\") == 0 || path.compare(at, 4, L"unc\\") == 0) {
            at += 4;
            skipComponent();  // server
            skipComponent();  // share
        } else {
            skipComponent();  // "C:" or a volume's name
        }
        return at;
    }
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        at = 2;
        skipComponent();  // server
        skipComponent();  // share
        return at;
    }
    if (path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == L':')
        at = 2;
    while (at < path.size() && IsSeparator(path[at]))
        ++at;
    return at;
}

}  // namespace

std::wstring ResolveDriveRelative(const std::wstring& path) {
    if (path.size() < 2 || !IsDriveLetter(path[0]) || path[1] != L':' ||
        (path.size() > 2 && IsSeparator(path[2])))
        return path;
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return path;
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed)
        return path;
    full.resize(length);
    return full;
}

bool CreateDirectories(const wchar_t* directory, Failure& failure) {
    const std::wstring path = directory;
    const std::size_t start = CreatableStart(path);
    for (std::size_t end = start;; ++end) {
        end = path.find_first_of(L"\\/", end);
        const std::wstring prefix = path.substr(0, end);
        if (prefix.size() > start && !IsSeparator(prefix.back()) &&
            !CreateDirectoryW(prefix.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
            failure = GetLastError();
            return false;
        }
        if (end == std::wstring::npos)
            break;
    }
    if (IsDirectory(directory))
        return true;
    failure = ERROR_DIRECTORY;
    return false;
}

}  // namespace os
