// Reads a resource pack back and checks every rule that a written pack keeps:
// the one reader of packs for the tests, the fuzzer and `vantrel-pack --list`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/byte_source.h"
#include "pack/pack_format.h"

enum class PackFault {
    kShortHeader,            // fewer than 16 bytes
    kBadMagic,
    kBadVersion,
    kBadHiRes,               // neither 0 nor 1
    kReservedNotZero,        // header or entry
    kBadDataOffset,          // not 16 + 36 × count
    kShortTable,             // the file ends inside the entry table
    kBadOffset,              // not the sum of the sizes before it
    kBlockOutsideFile,       // the data area ends inside this block
    kTrailingBytes,          // the file goes on behind the last block
    kBrokenStream,           // not a complete zlib stream
    kBytesAfterStream,       // the stream ends before its block does
    kShorterThanPalette,     // inflates to fewer bytes than its palette
    kBadPaletteBytes,        // not what bit count, compression and colours used give
    kMorePixelsThanImage,    // more pixel bytes than width × height need (RLE: than 2^31 - 1)
    kUnreadable,             // the file could not be read where the pack says
};

struct PackProblem {
    PackFault fault;
    int entry;  // index in the table; -1 for the file as a whole
    std::string text;
};

struct CheckedEntry {
    ResourceEntry entry;
    unsigned long long at = 0;             // where the layout puts the block, when it lies in the file
    bool inflated = false;                 // the block is a complete zlib stream
    unsigned long long inflatedBytes = 0;  // how many bytes it inflates to
    std::vector<std::uint8_t> bytes;       // those bytes, palette then pixels, when kept
};

// Whether the check keeps what each block inflates to, or only counts it
// (memory then stays at the size of the pack whatever the blocks hold), or
// only locates the blocks, for a caller that inflates those it needs itself.
enum class BlockBytes { kKeep, kCount, kLocate };

struct CheckedPack {
    bool hasHeader = false;
    ResourceHeader header;
    std::vector<CheckedEntry> entries;  // as many as the file holds in full
    std::vector<PackProblem> problems;

    bool IsUndamaged() const { return problems.empty(); }
};

// Reads the header and the table first, then each block through a window,
// so that memory stays at the table and the kept bytes whatever the file's
// size: a huge file that is no pack is told apart as quickly as a small one.
// With `jobs` above 1, the blocks are inflated on as many workers, the
// problems still in table order.
CheckedPack CheckPack(ByteSource& bytes, BlockBytes keep = BlockBytes::kKeep, int jobs = 1);
CheckedPack CheckPack(const std::uint8_t* bytes, std::size_t size, BlockBytes keep = BlockBytes::kKeep);
inline CheckedPack CheckPack(const std::vector<std::uint8_t>& file, BlockBytes keep = BlockBytes::kKeep) {
    return CheckPack(file.data(), file.size(), keep);
}
