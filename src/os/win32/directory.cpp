// The bitmaps of a directory, as the file system's own "*.bmp" search sees
// them, in its order. The search also matches 8.3 short names, so a long name
// such as "a.bmpx" can be listed too: the platform decides what matches.
// With PNG files too, all names are searched and the long names decide, so
// that BMP and PNG files come in the file system's one order of all names.
#include "os/files.h"
#include "os/types.h"
#include "os/win32/windows_api.h"

namespace os {

std::vector<std::wstring> ListBitmapNames(const wchar_t* directory, ImageFiles files) {
    std::vector<std::wstring> names;
    const bool bmpOnly = files == ImageFiles::kBmp;
    const std::wstring pattern = std::wstring(directory) + kPathSeparator + (bmpOnly ? L"*.bmp" : L"*");
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            (bmpOnly || HasImageExtension(found.cFileName, files)))
            names.emplace_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

}  // namespace os
