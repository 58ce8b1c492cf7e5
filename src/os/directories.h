// What a directory lists.
#pragma once

#include <string>
#include <vector>

#include "os/files.h"
#include "os/reasons.h"

namespace os {

// One name that a directory lists and what it names, as far as the listing
// tells: a link counts as what it leads to, and a link that leads nowhere
// (or a name the system would not say more of) is kUnknown.
struct DirectoryEntry {
    std::wstring name;
    FileKind kind = FileKind::kUnknown;
};

// The entries of `directory` (but "." and "..") whose names the system's
// search matches with `pattern`: "*" for every name, or "*" and an ending
// such as "*.bmp", letter case ignored. On Windows the search gives the file
// system's order and also matches 8.3 short names (so "*.bmp" can list
// "a.bmpx"); natively only the names themselves match, sorted the way NTFS
// lists a directory, so that a directory lists the same on both. False when
// the directory cannot be listed (it does not exist, is no directory, or
// cannot be read or searched); `failure` is then the system's reason.
bool ListDirectory(const wchar_t* directory, const wchar_t* pattern, std::vector<DirectoryEntry>& entries,
                   Failure& failure);

}  // namespace os
