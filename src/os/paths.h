// Paths in the file system: whether a name exists or is a directory, a
// drive-relative path resolved, and the directories made along a path.
#pragma once

#include <string>

#include "os/reasons.h"

namespace os {

// Whether anything (file, directory, link) carries the name `path`.
bool PathExists(const wchar_t* path);

// Whether `path` names a directory (or a link to one).
bool IsDirectory(const wchar_t* path);

// A drive-relative path (on Windows "Z:rel.res", relative to the current
// directory of that drive) as the system resolves it when it opens a file:
// "Z:\\<that directory>\\rel.res", so that an output given so lands where the
// same name given as an input is read. Any other path, and every path
// natively, comes back as it is.
std::wstring ResolveDriveRelative(const std::wstring& path);

// Creates `directory` and every missing parent; true when it exists
// afterwards as a directory. On failure `failure` is the system's reason.
bool CreateDirectories(const wchar_t* directory, Failure& failure);

}  // namespace os
