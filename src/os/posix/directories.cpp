// A directory's listing. Windows leaves the order to the file system; here
// the names are sorted the way NTFS lists a directory (the UTF-16 units of
// the upper-cased names, compared as numbers), so that a pack built here
// comes out as the Windows program builds it from the same directory there.
// Windows' "*.bmp" search also matches 8.3 short names (so "a.bmpx" can
// appear there); only the names themselves match here.
#include <dirent.h>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <wctype.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "os/directories.h"
#include "os/files.h"
#include "os/posix/file_kind.h"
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
void SortAsNtfsLists(std::vector<DirectoryEntry>& entries) {
    const UpperCase upper;
    std::vector<std::pair<std::u16string, DirectoryEntry>> keyed;
    keyed.reserve(entries.size());
    for (DirectoryEntry& entry : entries)
        keyed.emplace_back(CollationKey(entry.name, upper), std::move(entry));
    std::sort(keyed.begin(), keyed.end(), [](const auto& one, const auto& other) {
        return one.first != other.first ? one.first < other.first : one.second.name < other.second.name;
    });
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i] = std::move(keyed[i].second);
}

// Letter case folded for ASCII only, as the search folds it, the same under
// every locale.
wchar_t FoldCase(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// "*" followed by an ending, matched as the ending of the name.
bool Matches(const std::wstring& name, const wchar_t* pattern) {
    const std::size_t length = std::wcslen(pattern);
    if (length == 0 || pattern[0] != L'*')
        return name == pattern;
    const std::size_t ending = length - 1;
    return name.size() >= ending &&
           std::equal(pattern + 1, pattern + length, name.end() - static_cast<std::ptrdiff_t>(ending),
                      [](wchar_t p, wchar_t c) { return FoldCase(p) == FoldCase(c); });
}

// What the entry's type tells; a link, or a file system that tells nothing,
// is looked at (a link as what it leads to, as Windows lists it).
FileKind EntryKind(DIR* stream, const dirent& entry) {
    switch (entry.d_type) {
    case DT_REG: return FileKind::kRegular;
    case DT_DIR: return FileKind::kDirectory;
    case DT_FIFO: return FileKind::kFifo;
    case DT_CHR:
    case DT_BLK: return FileKind::kDevice;
    case DT_SOCK: return FileKind::kOther;
    default: break;
    }
    struct stat status;
    if (fstatat(dirfd(stream), entry.d_name, &status, 0) != 0)
        return FileKind::kUnknown;
    return KindOf(status.st_mode);
}

bool IsDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace

bool ListDirectory(const wchar_t* directory, const wchar_t* pattern, std::vector<DirectoryEntry>& entries,
                   Failure& failure) {
    entries.clear();
    const std::string path = ToUtf8(directory);
    DIR* const stream = opendir(path.c_str());
    if (!stream) {
        failure = static_cast<Failure>(errno);
        return false;
    }
    // Opening can succeed where reading fails (an I/O error on the device).
    errno = 0;
    while (const dirent* found = readdir(stream)) {
        if (IsDotOrDotDot(found->d_name))
            continue;
        std::wstring name = FromUtf8(found->d_name);
        if (Matches(name, pattern))
            entries.push_back({std::move(name), EntryKind(stream, *found)});
        errno = 0;
    }
    bool listed = errno == 0;
    // A directory that may be read but not searched lists names whose files
    // cannot be reached: "." inside it is reached only with search permission.
    struct stat status;
    listed = listed && fstatat(dirfd(stream), ".", &status, 0) == 0;
    if (!listed)
        failure = static_cast<Failure>(errno);
    closedir(stream);
    if (!listed) {
        entries.clear();
        return false;
    }
    SortAsNtfsLists(entries);
    return true;
}

}  // namespace os
