/*
 * Writes a pack back to front: the data blocks go behind a gap sized for the expected images, and
 * the header and entry table fill that gap last. WritePackContent drives a PackStream through the
 * required order, Begin, then Add for each block, then Finish. Add advances one shared write
 * position, and the first failure turns later steps into no-ops until Finish reports it. If fewer
 * images remain than were counted, Finish first closes the surplus gap.
 */
#include "pack/pack_writer.h"

#include <algorithm>
#include <cstring>

#include "os/files.h"

// Must hold before FillHeader, whose cast to 16 bits would turn 65536 images into a count of 0.
bool FitsInOnePack(std::uint32_t imageCount) {
    return imageCount <= kMaxPackImages;
}

void FillHeader(ResourceHeader& header, std::uint32_t imageCount) {
    header.magic = kPackMagic;
    header.version = kPackVersion;
    header.count = static_cast<std::uint16_t>(imageCount);
    // The cast loses nothing for a count that fits: 65535 images give 16 + 36 * 65535 = 2359276.
    header.dataOffset = static_cast<std::uint32_t>(DataAreaOffset(imageCount));
}

bool WritePackContent(os::FileHandle file, const ResourceHeader& header,
                      const ResourceEntry* entries, const DataBlock* blocks,
                      std::uint32_t imageCount, void (*betweenBlocks)()) {
    PackStream stream(file);
    stream.Begin(imageCount);
    for (std::uint32_t slot = 0; slot < imageCount; ++slot) {
        // A slot without data adds no block, yet Finish still writes its entry.
        if (blocks[slot].data)
            stream.Add(blocks[slot].data.get(), entries[slot].size);
        if (betweenBlocks)
            betweenBlocks();
    }
    return stream.Finish(header, entries, imageCount);
}

void PackStream::Begin(std::uint32_t imageCount) {
    counted = imageCount;
    blocksAt = DataAreaOffset(imageCount);
    position = blocksAt;
    handedToDisk = position;
}

void PackStream::Fail(os::Failure why) {
    if (!failed)
        failure = why;
    failed = true;
}

void PackStream::Add(const std::uint8_t* data, std::uint32_t size) {
    if (failed)
        return;
    if (!os::WriteBytesAt(file, position, data, size)) {
        // Taken at once, before another system call can replace it.
        Fail(os::LastFailure());
        return;
    }
    position += size;
    // A few requests for a large pack, not one for each of many small blocks.
    constexpr std::uint64_t kWriteBackBytes = 8u << 20;
    if (position - handedToDisk >= kWriteBackBytes) {
        writeBehind.Written(handedToDisk, position - handedToDisk);
        handedToDisk = position;
    }
}

// Front to back, so that no byte is overwritten before it has moved.
void PackStream::MoveBlocksUp(std::uint64_t by) {
    // With 3 images counted and 2 kept, blocks move from 124 to 88. Source and target overlap, so
    // each piece is read whole before it is written 36 bytes lower.
    std::uint8_t piece[64 * 1024];
    for (std::uint64_t from = blocksAt; from < position;) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof piece, position - from));
        os::Failure reason = 0;
        if (os::ReadBytesAt(file, from, piece, want, reason) != static_cast<long long>(want)) {
            Fail(reason);
            return;
        }
        if (!os::WriteBytesAt(file, from - by, piece, want)) {
            Fail(os::LastFailure());
            return;
        }
        from += want;
    }
    // Cuts off the last `by` bytes, which still hold the old tail.
    if (!os::SetFileLength(file, position - by))
        Fail(os::LastFailure());
}

bool PackStream::Finish(const ResourceHeader& header, const ResourceEntry* entries,
                        std::uint32_t imageCount) {
    // Entry offsets count from the start of the data area, so they stay valid after the move. A
    // count above the one given to Begin would run the table into the first block.
    if (!failed && imageCount < counted)
        MoveBlocksUp(blocksAt - DataAreaOffset(imageCount));
    if (failed) {
        os::RestoreFailure(failure);
        return false;
    }
    // Records gathered into pages of the table, so that a large table takes
    // a few writes, not one per entry (each costs a system call, and under
    // Wine a round trip more).
    constexpr std::size_t kEntriesPerPage = 112;
    std::uint8_t page[kHeaderBytes + kEntryBytes * kEntriesPerPage];
    std::uint64_t pageAt = 0;
    std::uint8_t headerBytes[kHeaderBytes];
    EncodeHeader(header, headerBytes);
    std::memcpy(page, headerBytes, sizeof headerBytes);
    std::size_t filled = sizeof headerBytes;
    for (std::uint32_t slot = 0; slot < imageCount; ++slot) {
        // The first page holds the header and 112 entries, 4048 bytes; later ones hold 112
        // entries, 4032 bytes, as a 113th would not fit.
        if (filled + kEntryBytes > sizeof page) {
            if (!os::WriteBytesAt(file, pageAt, page, filled))
                return false;
            pageAt += filled;
            filled = 0;
        }
        std::uint8_t entryBytes[kEntryBytes];
        EncodeEntry(entries[slot], entryBytes);
        std::memcpy(page + filled, entryBytes, sizeof entryBytes);
        filled += sizeof entryBytes;
    }
    // Writes the last page, or the header alone for no images.
    return os::WriteBytesAt(file, pageAt, page, filled);
}
