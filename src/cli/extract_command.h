// vantrel-pack --extract: one BMP file per entry of a pack, written into a
// directory, each whole or not at all.
#pragma once

#include <cstdio>

#include "base/byte_source.h"
#include "cli/tool_options.h"
#include "pack/pack_check.h"

// 0 when every entry was written; 1 when the pack cannot be read or is
// damaged (nothing is written then), or when any entry was not written.
int RunExtraction(const PackToolOptions& options, std::FILE* err);

// The part after the pack was opened and checked: the directory is made and
// the files written from `file`. A read of `file` that fails stops the run
// with one line; the files written so far stay.
int ExtractCheckedPack(ByteSource& file, const CheckedPack& pack, const PackToolOptions& options,
                       std::FILE* err);
