// A directory's listing, as the file system's own search sees it, in its
// order. The search also matches 8.3 short names, so a long name such as
// "a.bmpx" can be listed for "*.bmp": the platform decides what matches.
#include "os/directories.h"
#include "os/files.h"
#include "os/types.h"
#include "os/win32/windows_api.h"

namespace os {
namespace {

bool IsDotOrDotDot(const wchar_t* name) {
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

// A link (a reparse point) is looked at when it is opened, as what it leads to.
FileKind KindOfAttributes(DWORD attributes) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return FileKind::kDirectory;
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ? FileKind::kUnknown : FileKind::kRegular;
}

}  // namespace

bool ListDirectory(const wchar_t* directory, const wchar_t* pattern, std::vector<DirectoryEntry>& entries,
                   Failure& failure) {
    entries.clear();
    // The search words a missing directory and a file in its place alike.
    const DWORD attributes = GetFileAttributesW(directory);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        failure = GetLastError();
        return false;
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        failure = ERROR_DIRECTORY;
        return false;
    }
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((std::wstring(directory) + kPathSeparator + pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES)
            return true;  // nothing matches
        failure = error;
        return false;
    }
    do {
        if (!IsDotOrDotDot(found.cFileName))
            entries.push_back({found.cFileName, KindOfAttributes(found.dwFileAttributes)});
    } while (FindNextFileW(search, &found));
    const DWORD end = GetLastError();
    FindClose(search);
    if (end != ERROR_NO_MORE_FILES) {
        failure = end;
        entries.clear();
        return false;
    }
    return true;
}

}  // namespace os
