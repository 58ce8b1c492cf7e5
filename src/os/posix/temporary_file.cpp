// The unnamed file is linked to its temporary name through /proc/self/fd,
// which any user may do (linkat with AT_EMPTY_PATH needs a privilege). Where
// O_TMPFILE or /proc is missing, the file is created under that name. The
// writer holds a shared flock on the file from its creation to its move,
// which a later run's exclusive one cannot take while it lives.
#include "os/temporary_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>

#include "os/files.h"
#include "os/posix/descriptor.h"
#include "os/posix/directory_of.h"
#include "os/posix/interrupt_removal.h"
#include "os/text.h"

namespace os {
namespace {

std::string ProcessPathOf(int descriptor) {
    char path[40];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", descriptor);
    return path;
}

// The writer's lock; false only when a remover holds the file. A file system
// without flocks holds none, and then no remover takes the file either.
bool HoldAsWriter(int descriptor) {
    int result;
    do
        result = flock(descriptor, LOCK_SH | LOCK_NB);
    while (result != 0 && errno == EINTR);
    return result == 0 || errno != EWOULDBLOCK;
}

bool SameInode(const struct stat& first, const struct stat& second) {
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Whether `path` is still the name of the open file.
bool StillNamed(int descriptor, const std::string& path) {
    struct stat opened;
    struct stat named;
    return fstat(descriptor, &opened) == 0 && lstat(path.c_str(), &named) == 0 && SameInode(opened, named);
}

// An unnamed file in `directory` that can be named later, with the bits of
// `model` when given (as CreateNewFile gives them); -1 where that cannot be.
int OpenUnnamed(const std::string& directory, const struct stat* model) {
#ifdef O_TMPFILE
    const int descriptor = open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, model ? 0600 : 0666);
    if (descriptor < 0)
        return -1;
    // /proc, once found, stays for the run.
    static std::atomic<bool> namesThroughProc{false};
    if (!namesThroughProc.load())
        namesThroughProc.store(access(ProcessPathOf(descriptor).c_str(), F_OK) == 0);
    if ((model && fchmod(descriptor, model->st_mode & 0777) != 0) || !namesThroughProc.load() ||
        !HoldAsWriter(descriptor)) {
        close(descriptor);
        return -1;
    }
    return descriptor;
#else
    (void)directory;
    (void)model;
    return -1;
#endif
}

// The first attempt whose name nothing carries, not even a link; -1, with
// the reason in errno, when every one is taken or a name is no name there
// (too long, say).
int FirstFreeName(const std::function<std::wstring(int)>& nameFor, int attempts) {
    for (int attempt = 0; attempt < attempts; ++attempt) {
        struct stat status;
        if (lstat(ToUtf8(nameFor(attempt).c_str()).c_str(), &status) == 0)
            continue;
        return errno == ENOENT ? attempt : -1;
    }
    errno = EEXIST;
    return -1;
}

bool CreateNamed(const wchar_t* target, const std::function<std::wstring(int)>& nameFor, int attempts,
                 TemporaryFile& file) {
    bool nameTaken = false;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        file.name = nameFor(attempt);
        RenameRemoval(file.removal, ToUtf8(file.name.c_str()));
        {
            // Created and armed for removal as one step, for any signal.
            NameChange change(file.removal);
            file.handle = CreateNewFile(file.name.c_str(), target, nameTaken);
            // A remover that met the new file before its lock has it: the
            // name is the remover's, and the next one is tried.
            const std::string name = ToUtf8(file.name.c_str());
            if (file.handle != kNoFile &&
                !(HoldAsWriter(ToDescriptor(file.handle)) && StillNamed(ToDescriptor(file.handle), name))) {
                CloseFile(file.handle);
                file.handle = kNoFile;
                nameTaken = true;
            }
            change.armed = file.handle != kNoFile;
        }
        if (file.handle != kNoFile) {
            file.named = true;
            return true;
        }
        if (!nameTaken)
            return false;
    }
    return false;
}

// Gives `file` up after a call that failed, with that call's reason: false.
bool GiveUp(TemporaryFile& file, Failure& failure) {
    failure = static_cast<Failure>(errno);
    DiscardTemporaryFile(file);
    return false;
}

// An unnamed file that replaces nothing takes its own name at once: link()
// fails on a name in use, and no temporary name ever exists.
bool LinkInPlace(TemporaryFile& file, const wchar_t* to, MoveSync when, Failure& failure) {
    const std::string target = ToUtf8(to);
    bool placed = linkat(AT_FDCWD, ProcessPathOf(ToDescriptor(file.handle)).c_str(), AT_FDCWD,
                         target.c_str(), AT_SYMLINK_FOLLOW) == 0;
    if (!placed)
        failure = static_cast<Failure>(errno);
    // A close that fails may have lost data: the name just given goes again.
    if (!CloseFile(file.handle) && placed) {
        failure = static_cast<Failure>(errno);
        unlink(target.c_str());
        placed = false;
    }
    ReleaseRemoval(file.removal);
    file = TemporaryFile{};
    if (placed && when == MoveSync::kNow)
        SyncDirectory(DirectoryOf(target));
    return placed;
}

}  // namespace

bool CreateTemporaryFile(const wchar_t* target, const std::function<std::wstring(int)>& nameFor,
                         int attempts, TemporaryFile& file, Failure& failure) {
    file = TemporaryFile{};
    const std::string path = ToUtf8(target);
    struct stat model;
    const bool keepBits = lstat(path.c_str(), &model) == 0 && S_ISREG(model.st_mode);
    const int descriptor = OpenUnnamed(DirectoryOf(path), keepBits ? &model : nullptr);
    if (descriptor >= 0) {
        const int attempt = FirstFreeName(nameFor, attempts);
        if (attempt < 0) {
            failure = static_cast<Failure>(errno);
            close(descriptor);
            return false;
        }
        file.handle = ToHandle(descriptor);
        file.name = nameFor(attempt);
        file.removal = ReserveRemoval(ToUtf8(file.name.c_str()));
        return true;
    }
    file.removal = ReserveRemoval(path);
    if (CreateNamed(target, nameFor, attempts, file))
        return true;
    failure = static_cast<Failure>(errno);
    ReleaseRemoval(file.removal);
    file = TemporaryFile{};
    return false;
}

bool PlaceTemporaryFile(TemporaryFile& file, const wchar_t* to, bool replace, MoveSync when, Failure& failure) {
    if (!file.named && !replace)
        return LinkInPlace(file, to, when, failure);
    const std::string name = ToUtf8(file.name.c_str());
    if (!file.named) {
        // Named only now, and removed again by a signal until it is moved.
        NameChange change(file.removal);
        file.named = linkat(AT_FDCWD, ProcessPathOf(ToDescriptor(file.handle)).c_str(), AT_FDCWD,
                            name.c_str(), AT_SYMLINK_FOLLOW) == 0;
        change.armed = file.named;
    }
    if (!file.named)
        return GiveUp(file, failure);
    // The lock lives on in a duplicate until the move: a close that fails
    // may have lost data, and the descriptor is gone anyway.
    const int keeper = fcntl(ToDescriptor(file.handle), F_DUPFD_CLOEXEC, 0);
    if (keeper < 0)
        return GiveUp(file, failure);
    const bool closed = CloseFile(file.handle);
    file.handle = ToHandle(keeper);
    if (!closed)
        return GiveUp(file, failure);
    bool moved = false;
    {
        NameChange change(file.removal);
        moved = (replace ? MoveFileOver : MoveFileNoReplace)(file.name.c_str(), to, when);
        if (!moved) {
            failure = static_cast<Failure>(errno);
            unlink(name.c_str());
        }
    }
    close(keeper);
    ReleaseRemoval(file.removal);
    file = TemporaryFile{};
    return moved;
}

bool RemoveAbandonedFile(const wchar_t* path) {
    const std::string name = ToUtf8(path);
    const int descriptor = open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    struct stat status;
    const bool removed = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
                         flock(descriptor, LOCK_EX | LOCK_NB) == 0 && StillNamed(descriptor, name) &&
                         unlink(name.c_str()) == 0;
    close(descriptor);
    return removed;
}

void DiscardTemporaryFile(TemporaryFile& file) {
    CloseFile(file.handle);
    if (file.named) {
        NameChange change(file.removal);
        unlink(ToUtf8(file.name.c_str()).c_str());
    }
    ReleaseRemoval(file.removal);
    file = TemporaryFile{};
}

}  // namespace os
