// vantrel-pack --list: prints a pack's header and entries and checks it.
#pragma once

#include <cstdio>
#include <string>

// 0 when the pack passes every check, 1 when it cannot be read or does not.
int RunListing(const std::wstring& path, std::FILE* out, std::FILE* err);
