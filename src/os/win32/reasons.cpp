// Failure reasons and directory services through Win32; the reason is the
// thread's last error as the system words it.
#include "os/os.h"
#include "os/win32/windows_api.h"

namespace os {
namespace {

std::string ErrorText(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length > 0 ? std::wstring(text, length) : L"error " + std::to_wstring(error);
    if (text)
        LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L'.'))
        message.pop_back();
    return ToAnsi(message.c_str());
}

}  // namespace

bool IsDirectory(const wchar_t* path) {
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string LastFailureText() {
    return ErrorText(GetLastError());
}

bool CanListDirectory(const wchar_t* directory, std::string& reason) {
    const DWORD attributes = GetFileAttributesW(directory);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        reason = LastFailureText();
        return false;
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        reason = ErrorText(ERROR_DIRECTORY);
        return false;
    }
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((std::wstring(directory) + kPathSeparator + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        reason = LastFailureText();
        return false;
    }
    FindClose(search);
    return true;
}

bool PathExists(const wchar_t* path) {
    return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

bool CreateDirectories(const wchar_t* directory) {
    const std::wstring path = directory;
    for (std::size_t end = path.find_first_of(L"\\/", 1);; end = path.find_first_of(L"\\/", end + 1)) {
        const std::wstring prefix = path.substr(0, end);
        // "C:" and the like name a drive, not a directory to create.
        if (!prefix.empty() && prefix.back() != L':' && !CreateDirectoryW(prefix.c_str(), nullptr) &&
            GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
        if (end == std::wstring::npos)
            break;
    }
    if (IsDirectory(directory))
        return true;
    SetLastError(ERROR_DIRECTORY);
    return false;
}

}  // namespace os
