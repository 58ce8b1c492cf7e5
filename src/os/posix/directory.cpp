// The bitmaps of a directory. Windows leaves the order to the file system;
// here the names are sorted so that a pack built from a directory comes out
// the same on every machine. Windows' search also matches 8.3 short names
// (so "a.bmpx" can appear there); only real ".bmp" names match here.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "os/os.h"
#include "os/posix/utf8.h"

namespace os {
namespace {

// Letter case folded for ASCII only, the same under every locale.
wchar_t FoldCase(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

bool HasBitmapExtension(const char* name) {
    constexpr char kExtension[] = ".bmp";
    constexpr std::size_t kLength = sizeof kExtension - 1;
    const std::size_t length = std::strlen(name);
    return length >= kLength &&
           std::equal(kExtension, kExtension + kLength, name + length - kLength,
                      [](char e, char c) { return FoldCase(static_cast<unsigned char>(c)) == e; });
}

// Case-insensitive order, then the exact name, so that the order is total.
bool ComesBefore(const std::wstring& a, const std::wstring& b) {
    const auto folded = [](wchar_t x, wchar_t y) { return FoldCase(x) < FoldCase(y); };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), folded))
        return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), folded))
        return false;
    return a < b;
}

// A file, or a link to one, as Windows would list it; not a directory.
bool IsRegularFile(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

std::vector<std::wstring> ListBitmapNames(const wchar_t* directory) {
    std::vector<std::wstring> names;
    const std::string directoryPath = ToUtf8(directory);
    DIR* const stream = opendir(directoryPath.c_str());
    if (!stream)
        return names;
    while (const dirent* found = readdir(stream)) {
        if (HasBitmapExtension(found->d_name) &&
            IsRegularFile(directoryPath + static_cast<char>(kPathSeparator) + found->d_name))
            names.push_back(FromUtf8(found->d_name));
    }
    closedir(stream);
    std::sort(names.begin(), names.end(), ComesBefore);
    return names;
}

}  // namespace os
