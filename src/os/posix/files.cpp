// Files through POSIX descriptors. A FileHandle carries the descriptor plus
// one, so that descriptor 0 is not mistaken for kNoFile.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "os/os.h"

namespace os {

const wchar_t* const kErrorLogPath = L"error.log";

namespace {

FileHandle ToHandle(int descriptor) {
    return reinterpret_cast<FileHandle>(static_cast<std::intptr_t>(descriptor) + 1);
}

int ToDescriptor(FileHandle file) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(file) - 1);
}

FileHandle Open(const wchar_t* path, int flags) {
    const int descriptor = open(ToUtf8(path).c_str(), flags | O_CLOEXEC, 0666);
    return descriptor < 0 ? kNoFile : ToHandle(descriptor);
}

bool SyncPath(const std::string& path, int flags) {
    const int descriptor = open(path.c_str(), flags | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool synced = fsync(descriptor) == 0;
    return close(descriptor) == 0 && synced;
}

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

FileHandle OpenForAppend(const wchar_t* path) {
    return Open(path, O_WRONLY | O_CREAT | O_APPEND);
}

FileHandle CreateForWriting(const wchar_t* path) {
    return Open(path, O_WRONLY | O_CREAT | O_TRUNC);
}

bool WriteBytes(FileHandle file, const void* bytes, std::size_t count) {
    const auto* next = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t written = write(ToDescriptor(file), next, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        next += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

void CloseFile(FileHandle file) {
    if (file != kNoFile)
        close(ToDescriptor(file));
}

bool RemoveFile(const wchar_t* path) {
    return unlink(ToUtf8(path).c_str()) == 0;
}

// The data reaches the disk before the name points at it, and the new name
// reaches the disk before this returns.
bool MoveFileOver(const wchar_t* from, const wchar_t* to) {
    const std::string source = ToUtf8(from);
    const std::string target = ToUtf8(to);
    return SyncPath(source, O_RDONLY) && rename(source.c_str(), target.c_str()) == 0 &&
           SyncPath(DirectoryOf(target), O_RDONLY | O_DIRECTORY);
}

// A hard link cannot replace a name, so the move fails instead of
// destroying a file that appeared since the caller looked.
bool MoveFileNoReplace(const wchar_t* from, const wchar_t* to) {
    const std::string source = ToUtf8(from);
    const std::string target = ToUtf8(to);
    if (!SyncPath(source, O_RDONLY))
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
    return SyncPath(DirectoryOf(target), O_RDONLY | O_DIRECTORY);
}

std::FILE* OpenForReading(const wchar_t* path) {
    return std::fopen(ToUtf8(path).c_str(), "rb");
}

}  // namespace os
