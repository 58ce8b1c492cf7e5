#include "base/replace_file.h"

#include <mutex>
#include <optional>
#include <string>

#include "os/files.h"
#include "os/temporary_file.h"

namespace {

std::mutex refusedLock;
os::FileKind refusedKind = os::FileKind::kUnknown;

// Flushed through the handle that wrote: the data are on disk, or are to be
// with the caller's sync, before the file takes its name.
bool WriteAndFlush(os::FileHandle file, const std::function<bool(os::FileHandle)>& write,
                   Durability durability) {
    return write(file) && (durability == Durability::kEachFile ? os::FlushToDisk(file)
                                                              : os::FlushBeforeFileSystemSync(file));
}

// kReadOnly or kNotRegular when what is at `destination` is not to be
// replaced, else nothing. Only what the write would reach is looked at: a
// name that gives way (kReplaceName, kKeep) leaves a link's end alone.
std::optional<ReplaceOutcome> RefusalAt(const Str& destination, bool followLinks) {
    os::FileKind kind = os::FileKind::kUnknown;
    switch (os::InspectWriteTarget(destination.c_str(), followLinks, kind)) {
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
    return std::nullopt;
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
    const bool followLinks = existing == ExistingFile::kReplace;
    if (const auto refused = RefusalAt(destination, followLinks))
        return *refused;
    const auto nameFor = [&destination](int attempt) {
        return std::wstring(TemporaryName(destination, attempt).c_str());
    };
    os::TemporaryFile file;
    if (!os::CreateTemporaryFile(destination.c_str(), nameFor, kTemporaryNameAttempts, file))
        return ReplaceOutcome::kNotCreated;
    const os::MoveSync when =
        durability == Durability::kEachFile ? os::MoveSync::kNow : os::MoveSync::kLater;
    bool written = false;
    try {
        written = WriteAndFlush(file.handle, write, durability);
    } catch (...) {
        // Memory that ran out while writing, say: the caller hears of it,
        // and the temporary file goes now, not with the process.
        os::DiscardTemporaryFile(file);
        throw;
    }
    if (!written) {
        os::DiscardTemporaryFile(file);
        return ReplaceOutcome::kFailed;
    }
    // A long write gives others time to put a device or a FIFO in place:
    // looked at again just before the move.
    if (const auto refused = RefusalAt(destination, followLinks)) {
        os::DiscardTemporaryFile(file);
        return *refused;
    }
    return os::PlaceTemporaryFile(file, destination.c_str(), existing != ExistingFile::kKeep, when)
               ? ReplaceOutcome::kReplaced
               : ReplaceOutcome::kFailed;
}
