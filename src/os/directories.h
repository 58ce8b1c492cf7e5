// Names in the file system: whether one exists, is a directory or can be
// listed, and the directories made along a path.
#pragma once

#include <string>

namespace os {

// Whether `directory` can be listed; false with the system's reason when it
// does not exist, is no directory or cannot be read.
bool CanListDirectory(const wchar_t* directory, std::string& reason);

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
// afterwards as a directory. On failure LastFailureText() says why.
bool CreateDirectories(const wchar_t* directory);

}  // namespace os
