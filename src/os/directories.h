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

// Creates `directory` and every missing parent; true when it exists
// afterwards as a directory. On failure LastFailureText() says why.
bool CreateDirectories(const wchar_t* directory);

}  // namespace os
