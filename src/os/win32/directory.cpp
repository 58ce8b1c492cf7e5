// The bitmaps of a directory, as the file system's own "*.bmp" search sees
// them, in its order. The search also matches 8.3 short names, so a long name
// such as "a.bmpx" can be listed too: the platform decides what matches.
#include "os/files.h"
#include "os/types.h"
#include "os/win32/windows_api.h"

namespace os {

std::vector<std::wstring> ListBitmapNames(const wchar_t* directory) {
    std::vector<std::wstring> names;
    const std::wstring pattern = std::wstring(directory) + kPathSeparator + L"*.bmp";
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.emplace_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

}  // namespace os
