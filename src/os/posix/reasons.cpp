// Failure reasons and the directory services of the command-line tool,
// through POSIX calls; the reason is errno as the failed call left it.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "os/os.h"
#include "os/posix/utf8.h"

namespace os {
namespace {

bool SyncDirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int descriptor = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool synced = fsync(descriptor) == 0;
    return close(descriptor) == 0 && synced;
}

bool IsDirectory(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

std::string LastFailureText() {
    return std::strerror(errno);
}

bool CanListDirectory(const wchar_t* directory, std::string& reason) {
    DIR* const stream = opendir(ToUtf8(directory).c_str());
    if (!stream) {
        reason = std::strerror(errno);
        return false;
    }
    // Opening can succeed where reading fails (an I/O error on the device).
    errno = 0;
    const bool listed = readdir(stream) != nullptr || errno == 0;
    if (!listed)
        reason = std::strerror(errno);
    closedir(stream);
    return listed;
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

// A hard link cannot replace a name, so the move fails instead of
// destroying a file that appeared since the caller looked.
bool MoveFileNoReplace(const wchar_t* from, const wchar_t* to) {
    const std::string source = ToUtf8(from);
    const std::string target = ToUtf8(to);
    int descriptor = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool synced = fsync(descriptor) == 0;
    close(descriptor);
    if (!synced)
        return false;
    if (link(source.c_str(), target.c_str()) == 0) {
        unlink(source.c_str());
    } else {
        // File systems without hard links: look, then rename.
        if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
            return false;
        struct stat status;
        if (lstat(target.c_str(), &status) == 0) {
            errno = EEXIST;
            return false;
        }
        if (rename(source.c_str(), target.c_str()) != 0)
            return false;
    }
    return SyncDirectoryOf(target);
}

}  // namespace os
