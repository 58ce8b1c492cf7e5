// What a name in the file system is, and directories made along a path,
// through Win32; a failure leaves the thread's last error for
// LastFailureText().
#include <string>

#include "os/directories.h"
#include "os/win32/windows_api.h"

namespace os {

bool IsDirectory(const wchar_t* path) {
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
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
