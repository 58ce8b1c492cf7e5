// The error log file: one timestamped line per internal failure, appended in
// the ANSI code page. Every failure to write is silent.
#pragma once

#include "os/types.h"

// Appends to os::kErrorLogPath.
void LogError(const wchar_t* message, const wchar_t* source, const wchar_t* detail, int line);

void AppendErrorLine(const wchar_t* path, const wchar_t* message, const wchar_t* source,
                     const wchar_t* detail, int line);

void WriteAnsi(os::FileHandle file, const wchar_t* text);
