// Failure reasons and the directory services of the command-line tool,
// through POSIX calls; the reason is errno as the failed call left it.
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "os/os.h"
#include "os/posix/utf8.h"

namespace os {
namespace {

bool IsDirectory(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

std::string LastFailureText() {
    return std::strerror(errno);
}

bool CanListDirectory(const wchar_t* directory, std::string& reason) {
    const std::string path = ToUtf8(directory);
    DIR* const stream = opendir(path.c_str());
    if (!stream) {
        reason = std::strerror(errno);
        return false;
    }
    // Opening can succeed where reading fails (an I/O error on the device).
    errno = 0;
    bool listed = readdir(stream) != nullptr || errno == 0;
    // A directory that may be read but not searched lists names whose files
    // cannot be reached: "." inside it is reached only with search permission.
    struct stat status;
    listed = listed && stat((path + "/.").c_str(), &status) == 0;
    if (!listed)
        reason = std::strerror(errno);
    closedir(stream);
    return listed;
}

bool IsDirectory(const wchar_t* path) {
    return IsDirectory(ToUtf8(path));
}

bool PathExists(const wchar_t* path) {
    struct stat status;
    return lstat(ToUtf8(path).c_str(), &status) == 0;
}

bool CreateDirectories(const wchar_t* directory) {
    const std::string path = ToUtf8(directory);
    // Each prefix that ends before a separator, then the whole path.
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string prefix = path.substr(0, end);
        if (!prefix.empty() && mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
        if (end == std::string::npos)
            break;
    }
    if (IsDirectory(path))
        return true;
    errno = ENOTDIR;
    return false;
}

}  // namespace os
