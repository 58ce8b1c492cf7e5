// The bitmaps of a directory. Windows leaves the order to the file system;
// here the names are sorted the way NTFS lists a directory (the UTF-16 units
// of the upper-cased names, compared as numbers), so that a pack built here
// comes out as the Windows program builds it from the same directory there.
// Windows' "*.bmp" search also matches 8.3 short names (so "a.bmpx" can
// appear there); only real ".bmp" (and ".png") names match here. BMP and PNG
// files share the one order.
#include <dirent.h>
#include <locale.h>
#include <sys/stat.h>
#include <wctype.h>

#include <algorithm>
#include <cstring>

#include "os/directories.h"
#include "os/files.h"
#include "os/text.h"
#include "os/types.h"

namespace os {
namespace {

// Upper case by Unicode's simple mapping, the same under every locale the
// user may have set; ASCII only where the system lacks C.UTF-8.
class UpperCase {
public:
    UpperCase() : locale(newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0))) {}
    ~UpperCase() {
        if (locale)
            freelocale(locale);
    }
    UpperCase(const UpperCase&) = delete;
    UpperCase& operator=(const UpperCase&) = delete;

    char16_t operator()(char16_t unit) const {
        if (locale)
            return static_cast<char16_t>(towupper_l(unit, locale));
        return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - u'a' + u'A') : unit;
    }

private:
    locale_t locale;
};

// A name as NTFS orders it: UTF-16 units, each upper-cased (surrogates stay).
std::u16string CollationKey(const std::wstring& name, const UpperCase& upper) {
    std::u16string key;
    for (const wchar_t c : name) {
        const std::uint32_t point = static_cast<std::uint32_t>(c);
        if (point > 0xFFFF) {
            key.push_back(static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10)));
            key.push_back(static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF)));
        } else {
            key.push_back(upper(static_cast<char16_t>(point)));
        }
    }
    return key;
}

// NTFS order, then the exact name: two names that differ only in letter case
// cannot share an NTFS directory, but they can share one here.
void SortAsNtfsLists(std::vector<std::wstring>& names) {
    const UpperCase upper;
    std::vector<std::pair<std::u16string, std::wstring>> keyed;
    keyed.reserve(names.size());
    for (std::wstring& name : names)
        keyed.emplace_back(CollationKey(name, upper), std::move(name));
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i] = std::move(keyed[i].second);
}

// Windows lists every match but a directory: a link counts as what it points
// to, and one that leads nowhere (dangling, a loop) as a file. FIFOs and
// devices are listed too; the reader refuses them, so the user sees which
// element is missing.
bool IsDirectory(const std::string& path, const dirent& entry) {
    struct stat status;
    if (stat(path.c_str(), &status) == 0)
        return S_ISDIR(status.st_mode);
    return entry.d_type == DT_DIR;
}

}  // namespace

std::vector<std::wstring> ListBitmapNames(const wchar_t* directory, ImageFiles files) {
    std::vector<std::wstring> names;
    const std::string directoryPath = ToUtf8(directory);
    DIR* const stream = opendir(directoryPath.c_str());
    if (!stream)
        return names;
    while (const dirent* found = readdir(stream)) {
        std::wstring name = FromUtf8(found->d_name);
        if (HasImageExtension(name, files) &&
            !IsDirectory(directoryPath + static_cast<char>(kPathSeparator) + found->d_name, *found))
            names.push_back(std::move(name));
    }
    closedir(stream);
    SortAsNtfsLists(names);
    return names;
}

}  // namespace os
