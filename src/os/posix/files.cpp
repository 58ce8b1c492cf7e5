// Files through POSIX descriptors.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "os/files.h"
#include "os/posix/descriptor.h"
#include "os/posix/directory_of.h"
#include "os/posix/file_kind.h"
#include "os/text.h"
#include "os/types.h"

namespace os {

const wchar_t* const kErrorLogPath = L"error.log";

namespace {

FileHandle Open(const wchar_t* path, int flags) {
    const int descriptor = open(ToUtf8(path).c_str(), flags | O_CLOEXEC, 0666);
    return descriptor < 0 ? kNoFile : ToHandle(descriptor);
}

}  // namespace

// After a move the file is in place whatever happens here.
void SyncDirectory(const std::string& path) {
    const int saved = errno;
    const int descriptor = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        fsync(descriptor);
        close(descriptor);
    }
    errno = saved;
}

FileHandle OpenForAppend(const wchar_t* path) {
    return Open(path, O_WRONLY | O_CREAT | O_APPEND);
}

FileHandle CreateForWriting(const wchar_t* path) {
    return Open(path, O_WRONLY | O_CREAT | O_TRUNC);
}

FileHandle CreateNewFile(const wchar_t* path, const wchar_t* permissionsOf, bool& nameTaken) {
    // A replaced file's bits are set after creation, as the process's umask
    // would narrow them; until then only the owner may open the file.
    struct stat model;
    const bool keepBits = lstat(ToUtf8(permissionsOf).c_str(), &model) == 0 && S_ISREG(model.st_mode);
    const int descriptor = open(ToUtf8(path).c_str(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                keepBits ? 0600 : 0666);
    nameTaken = descriptor < 0 && errno == EEXIST;
    if (descriptor < 0)
        return kNoFile;
    if (keepBits && fchmod(descriptor, model.st_mode & 0777) != 0) {
        const int reason = errno;
        close(descriptor);
        unlink(ToUtf8(path).c_str());
        errno = reason;
        return kNoFile;
    }
    return ToHandle(descriptor);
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

bool SetFileLength(FileHandle file, std::uint64_t length) {
    int result;
    do
        result = ftruncate(ToDescriptor(file), static_cast<off_t>(length));
    while (result != 0 && errno == EINTR);
    return result == 0;
}

bool WriteBytesAt(FileHandle file, std::uint64_t offset, const void* bytes, std::size_t count) {
    const auto* next = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t written = pwrite(ToDescriptor(file), next, count, static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        next += written;
        offset += static_cast<std::uint64_t>(written);
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

bool FlushToDisk(FileHandle file) {
    return fsync(ToDescriptor(file)) == 0;
}

bool CloseFile(FileHandle file) {
    // The descriptor is gone even when close() reports EINTR, so it is never
    // closed twice.
    return file == kNoFile || close(ToDescriptor(file)) == 0;
}

bool RemoveFile(const wchar_t* path) {
    return unlink(ToUtf8(path).c_str()) == 0;
}

std::wstring ResolveLinks(const wchar_t* path) {
    // As many links as the system itself follows before it gives up.
    constexpr int kLinkHops = 40;
    std::string resolved = ToUtf8(path);
    for (int hop = 0; hop < kLinkHops; ++hop) {
        struct stat status;
        if (lstat(resolved.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            break;
        std::string link(static_cast<std::size_t>(status.st_size) + 1, '\0');
        const ssize_t length = readlink(resolved.c_str(), link.data(), link.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= link.size())
            break;  // changed meanwhile: the link itself is replaced
        link.resize(static_cast<std::size_t>(length));
        resolved = link[0] == '/' ? link : DirectoryOf(resolved) + "/" + link;
    }
    return FromUtf8(resolved.c_str());
}

bool MoveFileOver(const wchar_t* from, const wchar_t* to, MoveSync when) {
    const std::string target = ToUtf8(to);
    if (rename(ToUtf8(from).c_str(), target.c_str()) != 0)
        return false;
    if (when == MoveSync::kNow)
        SyncDirectory(DirectoryOf(target));
    return true;
}

// A hard link cannot replace a name, so the move fails instead of
// destroying a file that appeared since the caller looked.
bool MoveFileNoReplace(const wchar_t* from, const wchar_t* to, MoveSync when) {
    const std::string source = ToUtf8(from);
    const std::string target = ToUtf8(to);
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
    if (when == MoveSync::kNow)
        SyncDirectory(DirectoryOf(target));
    return true;
}

bool FlushBeforeFileSystemSync(FileHandle) {
    return true;
}

// A directory that may be written but not read cannot be opened for
// syncfs; every file system is synced then instead, which reports nothing.
bool SyncFileSystemOf(const wchar_t* directory, Failure& failure) {
    const int descriptor = open(ToUtf8(directory).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        sync();
        return true;
    }
#ifdef __linux__
    const bool synced = syncfs(descriptor) == 0;
#else
    const bool synced = fsync(descriptor) == 0;
    sync();
#endif
    if (!synced)
        failure = static_cast<Failure>(errno);
    close(descriptor);
    return synced;
}

WriteTarget InspectWriteTarget(const wchar_t* path, bool followLinks, FileKind& kind) {
    kind = FileKind::kUnknown;
    const std::string name = ToUtf8(path);
    struct stat status;
    const int looked = followLinks ? stat(name.c_str(), &status) : lstat(name.c_str(), &status);
    if (looked != 0)
        return WriteTarget::kAbsent;
    if (S_ISLNK(status.st_mode))
        return WriteTarget::kAbsent;
    kind = KindOf(status.st_mode);
    switch (kind) {
    case FileKind::kDirectory:
        return WriteTarget::kAbsent;
    case FileKind::kRegular:
        // Root could replace it all the same: the bits are the owner's word.
        return (status.st_mode & 0222) == 0 ? WriteTarget::kReadOnly : WriteTarget::kWritable;
    default:
        return WriteTarget::kNotRegular;
    }
}

bool SameFile(const wchar_t* first, const wchar_t* second) {
    struct stat one;
    struct stat other;
    return stat(ToUtf8(first).c_str(), &one) == 0 && stat(ToUtf8(second).c_str(), &other) == 0 &&
           one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// A FIFO or a device put in a file's place must not hold the run: the open
// does not wait, and what it opened is used only when it is a regular file
// (whose reads O_NONBLOCK does not change).
FileHandle OpenRegularFile(const wchar_t* path, LookFirst look, FileKind& kind, std::uint64_t& size,
                           Failure& failure) {
    kind = FileKind::kUnknown;
    const std::string name = ToUtf8(path);
    // Looked at before it is opened, so that a device is not even opened.
    struct stat status;
    if (look == LookFirst::kYes) {
        if (stat(name.c_str(), &status) != 0) {
            failure = static_cast<Failure>(errno);
            return kNoFile;
        }
        if (KindOf(status.st_mode) != FileKind::kRegular) {
            kind = KindOf(status.st_mode);
            return kNoFile;
        }
    }
    // Without blocking, and judged again by what was opened: the name may
    // have been given to a FIFO in between.
    const int descriptor = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        failure = static_cast<Failure>(errno);
        return kNoFile;
    }
    kind = fstat(descriptor, &status) == 0 ? KindOf(status.st_mode) : FileKind::kUnknown;
    if (kind != FileKind::kRegular) {
        failure = static_cast<Failure>(errno);
        close(descriptor);
        return kNoFile;
    }
    size = static_cast<std::uint64_t>(status.st_size);
    return ToHandle(descriptor);
}

long long ReadBytesAt(FileHandle file, std::uint64_t offset, void* bytes, std::size_t count, Failure& failure) {
    auto* next = static_cast<char*>(bytes);
    std::size_t got = 0;
    while (got < count) {
        const ssize_t read = pread(ToDescriptor(file), next + got, count - got,
                                   static_cast<off_t>(offset + got));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0) {
            failure = static_cast<Failure>(errno);
            return -1;
        }
        if (read == 0)
            break;
        got += static_cast<std::size_t>(read);
    }
    return static_cast<long long>(got);
}

}  // namespace os
