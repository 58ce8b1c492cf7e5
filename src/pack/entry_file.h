// One entry of a checked pack written back as a file, its block inflated
// again as the file is written: the BMP file it came from (rebuilt headers,
// then the palette and pixels unchanged) or its PNG picture.
#pragma once

#include <string>

#include "base/byte_source.h"
#include "os/types.h"
#include "pack/pack_check.h"

enum class EntryFileKind { kBitmap, kPng };

struct EntryFileOutcome {
    bool written = false;
    // A read of the pack failed; the pack's FailureText() says why.
    bool packUnreadable = false;
    // Written: what kept the picture from being whole, else empty. Not
    // written: libpng's message, or that the block has changed since it was
    // checked; empty for a failed write of the file.
    std::string problem;
};

// The entry's block lies at `at` of `pack`. A PNG picture is written only
// of an entry that ExtractedPngRefusal takes.
EntryFileOutcome WriteEntryFile(os::FileHandle file, ByteSource& pack, unsigned long long at,
                                const CheckedEntry& checked, EntryFileKind kind);
