// vantrel-pack --list: prints a pack's header and entries and checks it.
#pragma once

#include <cstdio>
#include <string>

#include "tools/pack_check.h"

// 0 when the pack passes every check, 1 when it cannot be read or does not.
int RunListing(const std::wstring& path, std::FILE* out, std::FILE* err);

// The problems of a pack that is not sound, one line each, and their count.
void ReportProblems(const std::string& name, const CheckedPack& pack, std::FILE* err);
