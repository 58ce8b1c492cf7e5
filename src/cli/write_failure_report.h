// What a command says of a file that ReplaceFileContent did not write.
#pragma once

#include <cstdio>
#include <string>

#include "base/replace_file.h"

// "cannot create <temporary file>: <reason>" when not even the temporary
// file could be made, else "cannot write <path>: <reason>".
void ReportWriteFailure(ReplaceOutcome outcome, const std::wstring& path, const std::string& reason,
                        std::FILE* err);
