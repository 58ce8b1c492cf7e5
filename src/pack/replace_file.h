// Replacing a file's whole content so that a failed write never destroys the
// file that was there: the new content goes to a temporary file beside the
// target, which is moved over the target only once every write succeeded.
#pragma once

#include <functional>

#include "base/str.h"
#include "os/os.h"

enum class ReplaceOutcome {
    kNotCreated,  // no temporary file could be created; nothing was written
    kFailed,      // a write or the move failed; the target is as it was
    kReplaced,
};

enum class ExistingFile { kReplace, kKeep };

// Writes the content through `write`, which returns false when a write
// failed, and moves it over `target`; with ExistingFile::kKeep a file that
// carries the name by then is left alone and the outcome is kFailed. The
// temporary file never outlives the call.
ReplaceOutcome ReplaceFileContent(const Str& target,
                                  const std::function<bool(os::FileHandle)>& write,
                                  ExistingFile existing = ExistingFile::kReplace);
