#include "base/replace_file.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "os/directories.h"
#include "os/files.h"
#include "os/process.h"
#include "os/temporary_file.h"

namespace {

constexpr wchar_t kTemporaryEnding[] = L".tmp";

// Flushed through the handle that wrote: the data are on disk, or are to be
// with the caller's sync, before the file takes its name.
bool WriteAndFlush(os::FileHandle file, const std::function<bool(os::FileHandle)>& write,
                   Durability durability) {
    // A failed write skips the flush, and either failure makes the caller discard the temporary
    // file.
    return write(file) && (durability == Durability::kEachFile ? os::FlushToDisk(file)
                                                              : os::FlushBeforeFileSystemSync(file));
}

// kReadOnly or kNotRegular when what is at `destination` is not to be
// replaced, else nothing. Only what the write would reach is looked at: a
// name that gives way (kReplaceName, kKeep) leaves a link's end alone.
std::optional<ReplaceResult> RefusalAt(const Str& destination, bool followLinks) {
    ReplaceResult refusal;
    switch (os::InspectWriteTarget(destination.c_str(), followLinks, refusal.refusedKind)) {
    case os::WriteTarget::kReadOnly:
        refusal.outcome = ReplaceOutcome::kReadOnly;
        return refusal;
    case os::WriteTarget::kNotRegular:
        refusal.outcome = ReplaceOutcome::kNotRegular;
        return refusal;
    case os::WriteTarget::kAbsent:
    case os::WriteTarget::kWritable:
        break;
    }
    return std::nullopt;
}

// Whether `name` is a TemporaryName of `targetName`, whatever process and
// attempt: "<targetName>.<digits>.<digits>.tmp".
bool IsTemporaryNameOf(const std::wstring& name, const std::wstring& targetName) {
    const std::wstring ending = kTemporaryEnding;
    if (name.size() <= targetName.size() + 1 + ending.size() || name.compare(0, targetName.size(), targetName) != 0 ||
        name[targetName.size()] != L'.')
        return false;
    const std::wstring numbers =
        name.substr(targetName.size() + 1, name.size() - targetName.size() - 1 - ending.size());
    const std::size_t dot = numbers.find(L'.');
    const auto digits = [](const std::wstring& part) {
        if (part.empty())
            return false;
        for (const wchar_t c : part)
            if (c < L'0' || c > L'9')
                return false;
        return true;
    };
    return dot != std::wstring::npos && digits(numbers.substr(0, dot)) && digits(numbers.substr(dot + 1));
}

// The names of the files in `directory` that end in ".tmp" (the search also
// matches short names); none when it cannot be listed.
std::vector<std::wstring> TemporaryNamesIn(const std::wstring& directory) {
    std::vector<os::DirectoryEntry> entries;
    std::vector<std::wstring> names;
    const std::wstring ending = kTemporaryEnding;
    os::Failure ignored = 0;
    if (!os::ListDirectory(directory.c_str(), (L"*" + ending).c_str(), entries, ignored))
        return names;
    for (os::DirectoryEntry& entry : entries) {
        if (entry.kind != os::FileKind::kDirectory && entry.name.size() > ending.size() &&
            entry.name.compare(entry.name.size() - ending.size(), ending.size(), ending) == 0)
            names.push_back(std::move(entry.name));
    }
    return names;
}

// The names ending in ".tmp" of each directory written to in this run, as
// listed at its first write; those of a target are taken out when it is
// written.
class Leftovers {
public:
    void RemoveThoseOf(const std::wstring& destination) {
        const std::size_t separator = destination.rfind(os::kPathSeparator);
        const std::wstring prefix = separator == std::wstring::npos ? L"" : destination.substr(0, separator + 1);
        const std::wstring targetName = destination.substr(prefix.size());
        std::vector<std::wstring> ofTarget;
        std::function<void(const Str&)> reportRemoved;
        {
            const std::lock_guard<std::mutex> hold(lock);
            auto listed = names.find(prefix);
            if (listed == names.end())
                listed = names.emplace(prefix, TemporaryNamesIn(prefix.empty() ? std::wstring{L'.'} : prefix)).first;
            std::vector<std::wstring>& found = listed->second;
            for (auto name = found.begin(); name != found.end();) {
                if (IsTemporaryNameOf(*name, targetName)) {
                    ofTarget.push_back(prefix + *name);
                    name = found.erase(name);
                } else {
                    ++name;
                }
            }
            reportRemoved = report;
        }
        for (const std::wstring& path : ofTarget) {
            if (os::RemoveAbandonedFile(path.c_str()) && reportRemoved)
                reportRemoved(Str(path.c_str()));
        }
    }

    void SetReport(std::function<void(const Str&)> newReport) {
        const std::lock_guard<std::mutex> hold(lock);
        report = std::move(newReport);
    }

private:
    std::mutex lock;
    std::map<std::wstring, std::vector<std::wstring>> names;  // by directory, as written before the names
    std::function<void(const Str&)> report;
};

Leftovers leftovers;

}  // namespace

void ReportRemovedLeftovers(std::function<void(const Str& path)> report) {
    leftovers.SetReport(std::move(report));
}

Str TemporaryName(const Str& target, int attempt) {
    return target + L"." + std::to_wstring(os::CurrentProcessId()).c_str() + L"." +
           std::to_wstring(attempt).c_str() + kTemporaryEnding;
}

ReplaceResult ReplaceFileContent(const Str& target,
                                  const std::function<bool(os::FileHandle)>& write,
                                  ExistingFile existing, Durability durability) {
    const Str destination =
        existing == ExistingFile::kReplace ? Str(os::ResolveLinks(target).c_str()) : target;
    const bool followLinks = existing == ExistingFile::kReplace;
    if (const auto refused = RefusalAt(destination, followLinks))
        return *refused;
    leftovers.RemoveThoseOf(destination.c_str());
    const auto nameFor = [&destination](int attempt) {
        return std::wstring(TemporaryName(destination, attempt).c_str());
    };
    os::TemporaryFile file;
    os::Failure failure = 0;
    if (!os::CreateTemporaryFile(destination.c_str(), nameFor, kTemporaryNameAttempts, file, failure))
        return ReplaceResult{ReplaceOutcome::kNotCreated, failure};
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
        // The write's reason is what its last call of the seam left: taken
        // before the temporary file goes.
        const ReplaceResult failed{ReplaceOutcome::kFailed, os::LastFailure()};
        os::DiscardTemporaryFile(file);
        return failed;
    }
    // A long write gives others time to put a device or a FIFO in place:
    // looked at again just before the move.
    if (const auto refused = RefusalAt(destination, followLinks)) {
        os::DiscardTemporaryFile(file);
        return *refused;
    }
    if (!os::PlaceTemporaryFile(file, destination.c_str(), existing != ExistingFile::kKeep, when, failure))
        return ReplaceResult{ReplaceOutcome::kFailed, failure};
    return ReplaceResult();
}
