// The directory of a POSIX path: its part, and the sync that makes a name
// given in it reach the disk.
#pragma once

#include <string>

namespace os {

// As the system reads the path: "." for a bare name, "/" for a name at the
// root.
inline std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Syncs the directory where it can be opened; a directory that may be
// written but not read cannot, and its names reach the disk as late as the
// system pleases. The caller's errno is kept.
void SyncDirectory(const std::string& path);

}  // namespace os
