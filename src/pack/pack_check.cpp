/*
 * Checks a pack from front to back and collects every problem found instead of stopping at the
 * first. The header and the table must be read in full before any block is looked at. Blocks are
 * then located by adding up the entries' sizes, and unless only locating is asked for, each one
 * inside the file is inflated, on workers when there are several jobs and blocks. Problems come
 * out in a fixed order: header, table entries, trailing bytes.
 */
#include "pack/pack_check.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "bitmap/bitmap_layout.h"
#include "base/worker_pool.h"
#include "pack/block_inflater.h"
#include "pack/shared_source.h"

namespace {

// `format` may hold at most two conversions, both for unsigned long long, as %llu or %08llx.
// Narrower fields widen at the call, and a second argument the format does not use is ignored.
// Text beyond 159 characters is cut off.
std::string Format(const char* format, unsigned long long first, unsigned long long second = 0) {
    char text[160];
    std::snprintf(text, sizeof text, format, first, second);
    return text;
}

// Appends to a vector the caller owns, which must outlive it. The pack's own problems and those of
// each entry go through separate lists.
class ProblemList {
public:
    explicit ProblemList(std::vector<PackProblem>& problems) : problems(problems) {}
    void Add(PackFault fault, int entry, std::string text) {
        problems.push_back({fault, entry, std::move(text)});
    }

private:
    std::vector<PackProblem>& problems;
};

// Problems of the pack as a whole carry entry -1. A wrong field does not end the check, since
// nothing later relies on the magic, the version or the stated data offset.
void CheckHeader(const ResourceHeader& header, ProblemList& problems) {
    if (header.magic != kPackMagic)
        problems.Add(PackFault::kBadMagic, -1, Format("magic is 0x%08llx, not 0x00534552", header.magic));
    if (header.version != kPackVersion)
        problems.Add(PackFault::kBadVersion, -1, Format("version is %llu, not 1", header.version));
    if (header.hiRes > 1)
        problems.Add(PackFault::kBadHiRes, -1, Format("resolution flag is %llu, not 0 or 1", header.hiRes));
    if (header.reserved != 0)
        problems.Add(PackFault::kReservedNotZero, -1,
                     Format("reserved header field is %llu, not 0", header.reserved));
    const unsigned long long tableEnd = DataAreaOffset(header.count);
    if (header.dataOffset != tableEnd)
        problems.Add(PackFault::kBadDataOffset, -1,
                     Format("data offset is %llu, not %llu", header.dataOffset, tableEnd));
}

// Stride × height, as the reader computes it.
long long RawPixelBytes(const ResourceEntry& entry) {
    return bitmap_layout::SaturatingProduct(bitmap_layout::RowBytes(entry.width, entry.bitCount),
                                            entry.height);
}

bool TakesWholeStream(const ResourceEntry& entry) {
    return IsRunLength(entry.compression) && RawPixelBytes(entry) > 0;
}

// The most bytes the reader can deliver for the entry: its palette and at
// most stride × height pixel bytes, none when that product is not positive.
// An RLE stream may be longer than the raw pixels it encodes, so for
// compression 1 and 2 with a positive product only the reader's own limit on
// a pixel block holds.
unsigned long long LargestBlock(const ResourceEntry& entry) {
    // With 1024 palette bytes and 120 bytes of raw pixels the limit is 1144. The same entry
    // run-length encoded may inflate to 1024 + 2147483647 bytes.
    constexpr long long kMostPixelBytes = std::numeric_limits<std::int32_t>::max();
    const long long pixels = RawPixelBytes(entry);
    const long long most = TakesWholeStream(entry) ? kMostPixelBytes : std::clamp(pixels, 0LL, kMostPixelBytes);
    return entry.paletteBytes + static_cast<unsigned long long>(most);
}

void CheckDescription(const ResourceEntry& entry, int index, ProblemList& problems) {
    if (entry.reserved != 0)
        problems.Add(PackFault::kReservedNotZero, index,
                     Format("reserved entry field is %llu, not 0", entry.reserved));
    // Four bytes for each palette colour, so 256 colours take 1024.
    const unsigned long long paletteBytes =
        4ULL * PaletteEntryCount(entry.bitCount, entry.compression, entry.coloursUsed);
    if (entry.paletteBytes != paletteBytes)
        problems.Add(PackFault::kBadPaletteBytes, index,
                     Format("palette bytes are %llu, not %llu", entry.paletteBytes, paletteBytes));
}

// Fills in `inflated`, `inflatedBytes` and, when asked to keep them, `bytes`. Only a complete
// stream returns from inside the switch; every other outcome reports one problem and falls out to
// the reset at the end.
void CheckBlock(ByteSource& pack, unsigned long long at, CheckedEntry& checked, BlockBytes keep,
                int index, ProblemList& problems) {
    const ResourceEntry& entry = checked.entry;
    const unsigned long long limit = LargestBlock(entry);
    // The sink counts nothing and never asks to stop, so a block is inflated to its end or its
    // limit even when its bytes are not kept.
    const auto sink = [&checked, keep](const std::uint8_t* bytes, std::size_t count) {
        if (keep == BlockBytes::kKeep)
            checked.bytes.insert(checked.bytes.end(), bytes, bytes + count);
        return true;
    };
    switch (InflateBlock(pack, at, entry.size, limit, sink, checked.inflatedBytes)) {
    case InflateOutcome::kComplete:
        // A block shorter than its palette still counts as inflated and keeps its size and bytes;
        // code that subtracts the palette must compare the two first.
        checked.inflated = true;
        if (checked.inflatedBytes < entry.paletteBytes)
            problems.Add(PackFault::kShorterThanPalette, index,
                         Format("block inflates to %llu bytes, fewer than its %llu palette bytes",
                                checked.inflatedBytes, entry.paletteBytes));
        return;
    case InflateOutcome::kBroken:
    case InflateOutcome::kSinkFailed:
        problems.Add(PackFault::kBrokenStream, index,
                     Format("block of %llu bytes is not a complete zlib stream", entry.size));
        break;
    case InflateOutcome::kBytesAfterStream:
        problems.Add(PackFault::kBytesAfterStream, index,
                     Format("zlib stream ends before the end of its %llu-byte block", entry.size));
        break;
    case InflateOutcome::kTooLarge:
        problems.Add(PackFault::kMorePixelsThanImage, index,
                     Format(TakesWholeStream(entry)
                                ? "block inflates to more than the %llu bytes that palette and "
                                  "the largest run-length stream allow"
                                : "block inflates to more than the %llu bytes that palette and "
                                  "width x height allow",
                            limit));
        break;
    case InflateOutcome::kUnreadable:
        problems.Add(PackFault::kUnreadable, index,
                     Format("block at byte %llu cannot be read: ", at) + pack.FailureText());
        break;
    }
    // The sink may have taken part of the block before it failed. Dropping that keeps an entry
    // with `inflated` false from showing a size or bytes.
    checked.inflatedBytes = 0;
    checked.bytes.clear();
}

// The header, or the problem that leaves none.
bool ReadHeader(ByteSource& pack, CheckedPack& checked, ProblemList& problems) {
    // ReadTable subtracts the header's size from the file's, which would wrap for a shorter file,
    // so this must be settled first.
    if (pack.Size() < kHeaderBytes) {
        problems.Add(PackFault::kShortHeader, -1,
                     Format("file of %llu bytes is shorter than the 16-byte header", pack.Size()));
        return false;
    }
    std::uint8_t bytes[kHeaderBytes];
    if (!pack.Read(0, bytes, sizeof bytes)) {
        problems.Add(PackFault::kUnreadable, -1, "header cannot be read: " + pack.FailureText());
        return false;
    }
    checked.hasHeader = true;
    checked.header = DecodeHeader(bytes);
    return true;
}

// As many entries as the file holds in full; false when it holds fewer than
// the header counts, or they cannot be read.
bool ReadTable(ByteSource& pack, CheckedPack& checked, ProblemList& problems) {
    const std::size_t count = checked.header.count;
    // Bounded by the file's size as well as the header's count, so a tiny file that claims
    // millions of entries does not make the table buffer huge.
    const std::size_t wholeEntries =
        static_cast<std::size_t>(std::min<unsigned long long>(count, (pack.Size() - kHeaderBytes) / kEntryBytes));
    std::vector<std::uint8_t> table(kEntryBytes * wholeEntries);
    if (!pack.Read(kHeaderBytes, table.data(), table.size())) {
        problems.Add(PackFault::kUnreadable, -1, "entry table cannot be read: " + pack.FailureText());
        return false;
    }
    checked.entries.resize(wholeEntries);
    for (std::size_t i = 0; i < wholeEntries; ++i)
        checked.entries[i].entry = DecodeEntry(table.data() + kEntryBytes * i);
    // The entries that were read stay in the result, but the caller stops here, so their blocks
    // are neither located nor inflated.
    if (wholeEntries < count) {
        problems.Add(PackFault::kShortTable, -1,
                     Format("file of %llu bytes ends inside the table of %llu entries", pack.Size(), count));
        return false;
    }
    return true;
}

}  // namespace

CheckedPack CheckPack(ByteSource& bytes, BlockBytes keep, int jobs) {
    CheckedPack pack;
    ProblemList problems(pack.problems);
    if (!ReadHeader(bytes, pack, problems))
        return pack;
    CheckHeader(pack.header, problems);
    if (!ReadTable(bytes, pack, problems))
        return pack;

    // Blocks are located where the layout puts them, so that one wrong field
    // is reported once rather than through every block behind it. Each
    // entry's problems are gathered apart, so that its block can be checked
    // on a worker and they still come in table order.
    const unsigned long long size = bytes.Size();
    // The table was read in full, so this is also the offset the header's count gives. The
    // header's own data offset is not used.
    const unsigned long long tableEnd = DataAreaOffset(pack.entries.size());
    std::vector<std::vector<PackProblem>> entryProblems(pack.entries.size());
    std::vector<std::size_t> located;  // the entries whose blocks lie inside the file
    unsigned long long position = 0;  // from the start of the data area
    for (std::size_t i = 0; i < pack.entries.size(); ++i) {
        CheckedEntry& checked = pack.entries[i];
        const int index = static_cast<int>(i);
        ProblemList entry(entryProblems[i]);
        CheckDescription(checked.entry, index, entry);
        // The expected offset is the sum of the sizes before it. With sizes 100, 50 and 30 the
        // offsets must be 0, 100 and 150; if the second says 120, only that entry is reported.
        if (checked.entry.offset != position)
            entry.Add(PackFault::kBadOffset, index, Format("offset is %llu, not %llu", checked.entry.offset, position));
        // A block may end exactly at the end of the file; one byte more puts it outside, and it
        // gets no `at` and is not inflated.
        const unsigned long long blockEnd = tableEnd + position + checked.entry.size;
        if (blockEnd > size) {
            entry.Add(PackFault::kBlockOutsideFile, index,
                      Format("block ends at byte %llu, behind the end of the file (%llu)", blockEnd, size));
        } else {
            checked.at = tableEnd + position;
            located.push_back(i);
        }
        position += checked.entry.size;
    }
    if (keep != BlockBytes::kLocate) {
        // Each call touches only its own entry and its own problem list, and neither vector is
        // resized any more, so workers need no lock for the results.
        const auto check = [&](ByteSource& source, std::size_t i) {
            ProblemList entry(entryProblems[i]);
            CheckBlock(source, pack.entries[i].at, pack.entries[i], keep, static_cast<int>(i), entry);
        };
        if (jobs > 1 && located.size() > 1) {
            // Declared before the pool so that it is destroyed after it, as the tasks hold a
            // reference to it. With 8 jobs and 3 located blocks the pool gets 3 workers.
            SharedSource shared(bytes);
            WorkerPool pool(static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(jobs), located.size())),
                            static_cast<std::size_t>(jobs));
            for (const std::size_t i : located)
                pool.Submit([&check, &shared, i](std::size_t) { check(shared, i); });
            // The entries' problem lists may be read only once every task has finished.
            pool.Wait();
        } else {
            for (const std::size_t i : located)
                check(bytes, i);
        }
    }
    for (std::vector<PackProblem>& found : entryProblems)
        for (PackProblem& problem : found)
            pack.problems.push_back(std::move(problem));
    const unsigned long long expectedSize = tableEnd + position;
    // A file shorter than expected needs no problem here: its last block already ends behind the
    // end of the file and was reported above.
    if (size > expectedSize)
        problems.Add(PackFault::kTrailingBytes, -1,
                     Format("file is %llu bytes long, not %llu", size, expectedSize));
    return pack;
}

// `bytes` stays the caller's and need only last for the call.
CheckedPack CheckPack(const std::uint8_t* bytes, std::size_t size, BlockBytes keep) {
    BytesInMemory memory(bytes, size);
    return CheckPack(memory, keep);
}
