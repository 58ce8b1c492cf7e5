// The pack that --extract and --contact-sheet read: opened and checked whole
// before they write anything, so that a damaged pack leaves no trace.
#pragma once

#include <cstdio>
#include <string>

#include "pack/pack_check.h"
#include "base/file_bytes.h"

// Opens `path` into `file` and checks it into `pack`. False when it cannot
// be read, is no pack or is damaged: the reason (and the problems found) go
// to `err`, the refusals ending with "; `nothingWritten`". The blocks are
// checked on `jobs` workers.
bool OpenUndamagedPack(const std::wstring& path, const char* nothingWritten, FileBytes& file,
                       CheckedPack& pack, std::FILE* err, int jobs = 1);
