// The directory part of a POSIX path, as the system reads it: "." for a
// bare name, "/" for a name at the root.
#pragma once

#include <string>

namespace os {

inline std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace os
