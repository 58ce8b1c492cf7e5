#include "base/replace_file.h"

#include <mutex>
#include <string>

#include "os/files.h"

namespace {

std::mutex refusedLock;
os::FileKind refusedKind = os::FileKind::kUnknown;

// The first free name of this process beside `target`, created and open;
// kNoFile when none could be.
os::FileHandle CreateTemporaryFile(const Str& target, Str& temporary) {
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        temporary = TemporaryName(target, attempt);
        bool nameTaken = false;
        const os::FileHandle file = os::CreateNewFile(temporary, target, nameTaken);
        if (file != os::kNoFile || !nameTaken)
            return file;
    }
    return os::kNoFile;
}

// Flushed through the handle that wrote, then closed: a close that fails
// may have lost data too.
bool WriteAndClose(os::FileHandle file, const std::function<bool(os::FileHandle)>& write,
                   Durability durability) {
    const bool written = write(file) && (durability == Durability::kEachFile
                                             ? os::FlushToDisk(file)
                                             : os::FlushBeforeFileSystemSync(file));
    return os::CloseFile(file) && written;
}

}  // namespace

Str TemporaryName(const Str& target, int attempt) {
    return target + L"." + std::to_wstring(os::CurrentProcessId()).c_str() + L"." +
           std::to_wstring(attempt).c_str() + L".tmp";
}

os::FileKind RefusedTargetKind() {
    const std::lock_guard<std::mutex> hold(refusedLock);
    return refusedKind;
}

ReplaceOutcome ReplaceFileContent(const Str& target,
                                  const std::function<bool(os::FileHandle)>& write,
                                  ExistingFile existing, Durability durability) {
    const Str destination =
        existing == ExistingFile::kReplace ? Str(os::ResolveLinks(target).c_str()) : target;
    // Only what the write would reach is looked at: a name that gives way
    // (kReplaceName, kKeep) leaves a link's end alone.
    os::FileKind kind = os::FileKind::kUnknown;
    switch (os::InspectWriteTarget(destination.c_str(), existing == ExistingFile::kReplace, kind)) {
    case os::WriteTarget::kReadOnly:
        return ReplaceOutcome::kReadOnly;
    case os::WriteTarget::kNotRegular: {
        const std::lock_guard<std::mutex> hold(refusedLock);
        refusedKind = kind;
        return ReplaceOutcome::kNotRegular;
    }
    case os::WriteTarget::kAbsent:
    case os::WriteTarget::kWritable:
        break;
    }
    Str temporary;
    const os::FileHandle file = CreateTemporaryFile(destination, temporary);
    if (file == os::kNoFile)
        return ReplaceOutcome::kNotCreated;
    const os::RemovalTicket removal = os::RemoveIfInterrupted(temporary);
    const auto move = existing == ExistingFile::kKeep ? os::MoveFileNoReplace : os::MoveFileOver;
    const os::MoveSync when =
        durability == Durability::kEachFile ? os::MoveSync::kNow : os::MoveSync::kLater;
    const bool replaced = WriteAndClose(file, write, durability) && move(temporary, destination, when);
    if (!replaced)
        os::RemoveFile(temporary);
    os::ForgetRemoval(removal);
    return replaced ? ReplaceOutcome::kReplaced : ReplaceOutcome::kFailed;
}
