/*
 * Checks a pack held in memory and collects every problem found instead of stopping at the first.
 * CheckPack decodes the header and the entry table, then walks the blocks in table order,
 * inflating each one that lies inside the file under a bound computed from its entry. Only a file
 * too short for its header or its table ends the check early. Findings go through one ProblemList
 * into the returned pack, next to the decoded entries and the bytes of the blocks that inflated
 * completely.
 */
#include "tools/pack_check.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <limits>

#include "bitmap/bitmap_reader.h"

namespace {

// Output grows by this much per inflate call, so it is also the most by which a block can
// overshoot its limit before Inflate stops.
constexpr std::size_t kInflateChunk = 64 * 1024;

// Both values are passed as unsigned long long, so a format may use only 64-bit conversions such
// as %llu or %08llx. A format with one conversion ignores the second value; text beyond 159
// characters is cut off.
std::string Format(const char* format, unsigned long long first, unsigned long long second = 0) {
    char text[160];
    std::snprintf(text, sizeof text, format, first, second);
    return text;
}

// Appends to a vector it does not own, so it must not outlive the CheckedPack that holds it. An
// entry of -1 marks a problem of the whole pack, any other value the entry's index in the table.
class ProblemList {
public:
    explicit ProblemList(std::vector<PackProblem>& problems) : problems(problems) {}
    void Add(PackFault fault, int entry, std::string text) {
        problems.push_back({fault, entry, std::move(text)});
    }

private:
    std::vector<PackProblem>& problems;
};

// Each field is tested on its own and nothing is returned: CheckPack goes on to the table even
// when the magic or version is wrong.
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
    const unsigned long long tableEnd = kHeaderBytes + kEntryBytes * header.count;
    if (header.dataOffset != tableEnd)
        problems.Add(PackFault::kBadDataOffset, -1,
                     Format("data offset is %llu, not %llu", header.dataOffset, tableEnd));
}

// The most bytes the reader can deliver for the entry: its palette and at
// most stride × height pixel bytes (a whole run-length stream), none when
// that product is negative.
// Where width × bit count or the product leaves the signed 32-bit range the
// reader's own arithmetic decides, so only a pixel block's 32-bit size bounds it.
unsigned long long LargestBlock(const ResourceEntry& entry) {
    constexpr long long kLeast32 = std::numeric_limits<std::int32_t>::min();
    constexpr long long kMost32 = std::numeric_limits<std::int32_t>::max();
    constexpr unsigned long long kMostPixelBytes = std::numeric_limits<std::uint32_t>::max();
    const long long bits = static_cast<long long>(entry.width) * entry.bitCount + 31;
    if (bits < kLeast32 || bits > kMost32)
        return entry.paletteBytes + kMostPixelBytes;
    // Rows are padded to whole 32-bit words. A width of 48 at 8 bits gives 415 / 32 = 12 words, so
    // 48 bytes; a width of -48 gives -353, which must round down to -12, where plain division
    // would yield -11.
    const long long stride = 4 * (bits >= 0 ? bits / 32 : -((-bits + 31) / 32));  // floor division
    const long long pixels = stride * entry.height;
    if (pixels < kLeast32 || pixels > kMost32)
        return entry.paletteBytes + kMostPixelBytes;
    // A run-length stream may be longer than the rows it encodes: the reader
    // takes it whole, up to its own limit.
    const bool runLength = entry.compression == 1 || entry.compression == 2;
    if (runLength && pixels > 0)
        return entry.paletteBytes + static_cast<unsigned long long>(kMost32);
    // A negative product counts as no pixels, leaving the palette alone. With 48-byte rows, a
    // height of 32 and a 1024-byte palette, the bound is 1536 + 1024 = 2560 bytes.
    return entry.paletteBytes + static_cast<unsigned long long>(std::max(pixels, 0LL));
}

void CheckDescription(const ResourceEntry& entry, int index, ProblemList& problems) {
    if (entry.reserved != 0)
        problems.Add(PackFault::kReservedNotZero, index,
                     Format("reserved entry field is %llu, not 0", entry.reserved));
    // The expected size is derived from the format fields at four bytes a colour, so 256 colours
    // make 1024 bytes.
    const unsigned long long paletteBytes =
        4ULL * PaletteEntryCount(entry.bitCount, entry.compression, entry.coloursUsed);
    if (entry.paletteBytes != paletteBytes)
        problems.Add(PackFault::kBadPaletteBytes, index,
                     Format("palette bytes are %llu, not %llu", entry.paletteBytes, paletteBytes));
}

enum class InflateOutcome { kComplete, kBroken, kBytesAfterStream, kTooLarge };

// Inflates one block, stopping once the output would exceed `limit` bytes.
InflateOutcome Inflate(const std::uint8_t* block, std::uint32_t size, unsigned long long limit,
                       std::vector<std::uint8_t>& out) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return InflateOutcome::kBroken;
    stream.next_in = const_cast<std::uint8_t*>(block);
    stream.avail_in = size;
    int result = Z_OK;
    while (result == Z_OK) {
        const std::size_t used = out.size();
        // Output of exactly the limit must get another round, because zlib may still have to read
        // the end of the stream without producing a byte.
        if (used > limit)
            break;
        out.resize(used + kInflateChunk);
        stream.next_out = out.data() + used;
        stream.avail_out = kInflateChunk;
        result = inflate(&stream, Z_NO_FLUSH);
        out.resize(used + (kInflateChunk - stream.avail_out));
        if (result == Z_BUF_ERROR && stream.avail_in == 0)
            break;  // the input ended inside the stream
    }
    // Read before inflateEnd and judged afterwards: input left over matters only once the stream
    // has ended within the limit.
    const uInt leftOver = stream.avail_in;
    inflateEnd(&stream);
    if (result == Z_STREAM_END && out.size() <= limit)
        return leftOver == 0 ? InflateOutcome::kComplete : InflateOutcome::kBytesAfterStream;
    return out.size() > limit ? InflateOutcome::kTooLarge : InflateOutcome::kBroken;
}

// Leaves the inflated bytes in the entry only when the stream is complete. A block shorter than
// its palette is reported but still counts as inflated, so code that uses the bytes has to compare
// their length with the palette size itself.
void CheckBlock(const std::uint8_t* block, CheckedEntry& checked, int index, ProblemList& problems) {
    const ResourceEntry& entry = checked.entry;
    const unsigned long long limit = LargestBlock(entry);
    switch (Inflate(block, entry.size, limit, checked.bytes)) {
    case InflateOutcome::kComplete:
        checked.inflated = true;
        if (checked.bytes.size() < entry.paletteBytes)
            problems.Add(PackFault::kShorterThanPalette, index,
                         Format("block inflates to %llu bytes, fewer than its %llu palette bytes",
                                checked.bytes.size(), entry.paletteBytes));
        return;
    case InflateOutcome::kBroken:
        problems.Add(PackFault::kBrokenStream, index,
                     Format("block of %llu bytes is not a complete zlib stream", entry.size));
        break;
    case InflateOutcome::kBytesAfterStream:
        problems.Add(PackFault::kBytesAfterStream, index,
                     Format("zlib stream ends before the end of its %llu-byte block", entry.size));
        break;
    case InflateOutcome::kTooLarge:
        problems.Add(PackFault::kMorePixelsThanImage, index,
                     Format("block inflates to more than the %llu bytes that palette and "
                            "width x height allow", limit));
        break;
    }
    // Reached by the failed outcomes only; it drops the partial output so that bytes are never
    // left behind without the inflated flag.
    checked.bytes.clear();
}

}  // namespace

CheckedPack CheckPack(const std::uint8_t* bytes, std::size_t size) {
    CheckedPack pack;
    ProblemList problems(pack.problems);
    if (size < kHeaderBytes) {
        problems.Add(PackFault::kShortHeader, -1,
                     Format("file of %llu bytes is shorter than the 16-byte header", size));
        return pack;
    }
    pack.hasHeader = true;
    pack.header = DecodeHeader(bytes);
    CheckHeader(pack.header, problems);

    // Blocks are located where the layout puts them, so that one wrong field
    // is reported once rather than through every block behind it.
    const std::size_t count = pack.header.count;
    const std::size_t tableEnd = kHeaderBytes + kEntryBytes * count;
    // The count comes from the file, so the entries that really fit bound the allocation. The
    // division rounds down, which leaves out an entry cut off by the end of the file.
    const std::size_t wholeEntries = std::min(count, (size - kHeaderBytes) / kEntryBytes);
    pack.entries.resize(wholeEntries);
    for (std::size_t i = 0; i < wholeEntries; ++i)
        pack.entries[i].entry = DecodeEntry(bytes + kHeaderBytes + kEntryBytes * i);
    if (wholeEntries < count) {
        problems.Add(PackFault::kShortTable, -1,
                     Format("file of %llu bytes ends inside the table of %llu entries", size, count));
        // The decoded entries are returned for display, but neither their descriptions nor their
        // blocks have been checked.
        return pack;
    }

    unsigned long long position = 0;  // from the start of the data area
    for (std::size_t i = 0; i < count; ++i) {
        CheckedEntry& checked = pack.entries[i];
        const int index = static_cast<int>(i);
        CheckDescription(checked.entry, index, problems);
        // Offsets count from the end of the table, and blocks must follow each other without gaps.
        // Sizes of 100 and 50 require offsets 0 and 100.
        if (checked.entry.offset != position)
            problems.Add(PackFault::kBadOffset, index,
                         Format("offset is %llu, not %llu", checked.entry.offset, position));
        const unsigned long long blockEnd = tableEnd + position + checked.entry.size;
        if (blockEnd > size)
            problems.Add(PackFault::kBlockOutsideFile, index,
                         Format("block ends at byte %llu, behind the end of the file (%llu)",
                                blockEnd, size));
        else
            CheckBlock(bytes + tableEnd + position, checked, index, problems);
        // Advances even past a block that lies outside the file, so the later offsets and the
        // expected file size still follow from the sizes in the table.
        position += checked.entry.size;
    }
    const unsigned long long expectedSize = tableEnd + position;
    if (size > expectedSize)
        problems.Add(PackFault::kTrailingBytes, -1,
                     Format("file is %llu bytes long, not %llu", size, expectedSize));
    return pack;
}
