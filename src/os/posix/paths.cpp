// What a name in the file system is, and directories made along a path,
// through POSIX calls.
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "os/paths.h"
#include "os/text.h"

namespace os {
namespace {

bool IsDirectory(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

bool IsDirectory(const wchar_t* path) {
    return IsDirectory(ToUtf8(path));
}

bool PathExists(const wchar_t* path) {
    struct stat status;
    return lstat(ToUtf8(path).c_str(), &status) == 0;
}

std::wstring ResolveDriveRelative(const std::wstring& path) {
    return path;
}

bool CreateDirectories(const wchar_t* directory, Failure& failure) {
    const std::string path = ToUtf8(directory);
    // Each prefix that ends before a separator, then the whole path.
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string prefix = path.substr(0, end);
        if (!prefix.empty() && mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) {
            failure = static_cast<Failure>(errno);
            return false;
        }
        if (end == std::string::npos)
            break;
    }
    if (IsDirectory(path))
        return true;
    failure = ENOTDIR;
    return false;
}

}  // namespace os
