// The directory that a command's output goes into, checked before any work
// is done for an output that has nowhere to go.
#pragma once

#include <cstdio>
#include <string>

// `output` as the builder takes it: a bare name means the current directory,
// as for any Unix tool.
std::wstring OutputPath(const std::wstring& output);

// The directory that `output` goes into: "/" or "C:\\" for a file at a root.
std::wstring OutputDirectory(const std::wstring& output);

// True when the directory of `output` exists; else says so, as
// "vantrel-pack: the <whose> directory <dir> does not exist; no <what> written"
// (or "is not a directory").
bool OutputDirectoryExists(const std::wstring& output, const char* whose, const char* what, std::FILE* err);
