#include "pack/replace_file.h"

#include <cstdio>
#include <string>

namespace {

// Enough tries to pass the leftovers of a few crashed runs; beyond that the
// directory is not one to write in.
constexpr int kNameAttempts = 100;

bool FileExists(const Str& path) {
    std::FILE* const file = os::OpenForReading(path);
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

// A name beside `target` that no file holds, so that creating it destroys
// nothing: "<target>.<n>.tmp". Empty when every try is taken.
Str FreeTemporaryName(const Str& target) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const Str name = target + L"." + std::to_wstring(attempt).c_str() + L".tmp";
        if (!FileExists(name))
            return name;
    }
    return Str();
}

}  // namespace

ReplaceOutcome ReplaceFileContent(const Str& target,
                                  const std::function<bool(os::FileHandle)>& write,
                                  ExistingFile existing) {
    const Str temporary = FreeTemporaryName(target);
    if (temporary.IsEmpty())
        return ReplaceOutcome::kNotCreated;
    const os::FileHandle file = os::CreateForWriting(temporary);
    if (file == os::kNoFile)
        return ReplaceOutcome::kNotCreated;
    const bool written = write(file);
    os::CloseFile(file);
    const auto move = existing == ExistingFile::kReplace ? os::MoveFileOver : os::MoveFileNoReplace;
    if (written && move(temporary, target))
        return ReplaceOutcome::kReplaced;
    os::RemoveFile(temporary);
    return ReplaceOutcome::kFailed;
}
