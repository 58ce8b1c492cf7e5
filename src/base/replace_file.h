// Replacing a file's whole content so that a failed write never destroys the
// file that was there: the new content goes to a temporary file beside the
// target, which is moved over the target only once every write succeeded.
#pragma once

#include <functional>

#include "base/str.h"
#include "os/files.h"
#include "os/reasons.h"
#include "os/types.h"

enum class ReplaceOutcome {
    kNotCreated,  // no temporary file could be created; nothing was written
    kFailed,      // a write or the move failed; the target is as it was
    kReplaced,
    kReadOnly,    // the file there carries no write permission: left as it is
    kNotRegular,  // a device, a FIFO or the like is there: left as it is
};

// What ReplaceFileContent came to, with what the caller needs to say why.
struct ReplaceResult {
    ReplaceOutcome outcome = ReplaceOutcome::kReplaced;
    // kNotCreated, kFailed: the system's reason (os::FailureText words it),
    // as the failed call left it; for a `write` that failed on its own, what
    // its last call of the seam left.
    os::Failure failure = 0;
    os::FileKind refusedKind = os::FileKind::kUnknown;  // kNotRegular: what is there
};

enum class ExistingFile {
    kReplace,      // a symbolic link is written through: the file it leads to is replaced
    kReplaceName,  // whatever carries the name, a link too, gives way to the new file
    kKeep,         // a file that carries the name by then is left alone: kFailed
};

enum class Durability {
    kEachFile,             // flushed, and its name synced, before the call returns
    kFileSystemSyncLater,  // the caller runs os::SyncFileSystemOf once its files are written
};

// Writes the content through `write`, which returns false when a write
// failed, and moves it over `target` as `existing` says. What `write` throws
// goes on to the caller once the temporary file is gone. The new file keeps
// the permission bits of the regular file it replaces (natively). The
// temporary file, beside the file replaced, outlives neither the call nor
// the process, however that ends (os/temporary_file.h says how and where
// not); it takes only a name that nothing carries, so a file or link found
// there stays untouched. A target that is read-only or no regular file is
// refused before anything is written, and so is one that became such while
// the content was written (kReadOnly, kNotRegular). With kFileSystemSyncLater
// the file is whole or absent should the process die, but may reach the disk
// only with that sync.
ReplaceResult ReplaceFileContent(const Str& target,
                                  const std::function<bool(os::FileHandle)>& write,
                                  ExistingFile existing = ExistingFile::kReplace,
                                  Durability durability = Durability::kEachFile);

// The name of the `attempt`-th temporary file that this process tries for
// `target`: "<target>.<process id>.<attempt>.tmp", so that runs writing one
// target at the same time never meet at a name. Attempts run from 0 to
// kTemporaryNameAttempts - 1.
Str TemporaryName(const Str& target, int attempt);

// Enough tries to pass the leftovers of a few killed runs; beyond that the
// directory is not one to write in.
constexpr int kTemporaryNameAttempts = 100;

// Before it writes a target, ReplaceFileContent removes that target's
// temporary files (its TemporaryName of any process id and attempt) that a
// killed run left in the target's directory, and only those that no writer
// holds (os::RemoveAbandonedFile). A directory is looked into once a run:
// an extraction writes thousands of files into one. Each file removed is
// handed to `report` (none is by default); null stops the reports.
void ReportRemovedLeftovers(std::function<void(const Str& path)> report);
