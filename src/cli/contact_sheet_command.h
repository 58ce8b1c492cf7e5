// vantrel-pack --contact-sheet: one PNG picture of every entry of a pack,
// each at its own size with its identifier under it.
#pragma once

#include <cstdio>

#include "cli/tool_options.h"

// 0 when the sheet was written with every element drawn whole; 1 when the
// pack cannot be read or is damaged (nothing is written then), when the
// sheet could not be written (the file that was there stays), or when an
// element could be drawn only in part (each is reported on `err`).
int RunContactSheet(const PackToolOptions& options, std::FILE* err);
