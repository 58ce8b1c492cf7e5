// An output that is one of the command's inputs under another name or by a
// link: writing it would destroy what is read, however the names are spelled.
#pragma once

#include <cstdio>
#include <string>

// True, having said "vantrel-pack: OUTPUT is the WHAT INPUT itself;
// NOT_WRITTEN", when `output` is the file `input`.
bool IsTheInput(const std::wstring& output, const std::wstring& input, const char* what, const char* notWritten,
                std::FILE* err);
