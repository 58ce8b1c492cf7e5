// What a command says of a file that ReplaceFileContent did not write.
#pragma once

#include <cstdio>
#include <string>

#include "base/replace_file.h"

// "<path> is read-only; not replaced" or "<path> is not a regular file
// (<what>); not replaced" for a target refused as it was found, "cannot
// create <path>: <reason>" when not even the temporary file could be made
// (the temporary file is never named), else "cannot write <path>: <reason>".
// The reason is `problem`, the caller's own for a write that failed without
// a failure of the system, or else the system's that `result` carries.
void ReportWriteFailure(const ReplaceResult& result, const std::wstring& path, const std::string& problem,
                        std::FILE* err);

// The refusal alone, for kReadOnly and kNotRegular (with what is there).
void ReportRefusedTarget(ReplaceOutcome outcome, os::FileKind refusedKind, const std::wstring& path,
                         std::FILE* err);
