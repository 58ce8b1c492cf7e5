// vantrel-pack --extract: one BMP file per entry of a pack, written into a
// directory, each whole or not at all.
#pragma once

#include <cstdio>

#include "cli/command_line.h"

// 0 when every entry was written; 1 when the pack cannot be read or is
// damaged (nothing is written then), or when any entry was not written.
int RunExtraction(const PackToolOptions& options, std::FILE* err);
