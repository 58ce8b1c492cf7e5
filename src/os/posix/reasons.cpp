// Failure reasons through POSIX calls, and whether a directory can be listed
// (with the reason when not); the reason is errno as the failed call left it.
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "os/directories.h"
#include "os/reasons.h"
#include "os/text.h"

namespace os {

std::string LastFailureText() {
    return std::strerror(errno);
}

Failure LastFailure() {
    return static_cast<Failure>(errno);
}

void RestoreFailure(Failure failure) {
    errno = static_cast<int>(failure);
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

}  // namespace os
