// What a command says of a file that ReplaceFileContent did not write.
#pragma once

#include <cstdio>
#include <string>

#include "base/replace_file.h"

// "<path> is read-only; not replaced" or "<path> is not a regular file
// (<what>); not replaced" for a target refused as it was found, "cannot
// create <path>: <reason>" when not even the temporary file could be made
// (the temporary file is never named), else "cannot write <path>: <reason>".
void ReportWriteFailure(ReplaceOutcome outcome, const std::wstring& path, const std::string& reason,
                        std::FILE* err);

// The refusal alone, for kReadOnly and kNotRegular.
void ReportRefusedTarget(ReplaceOutcome outcome, const std::wstring& path, std::FILE* err);
