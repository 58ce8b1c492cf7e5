#include "pack/pack_writer.h"

#include <cstring>

#include "os/files.h"

bool FitsInOnePack(std::uint32_t imageCount) {
    return imageCount <= kMaxPackImages;
}

void FillHeader(ResourceHeader& header, std::uint32_t imageCount) {
    header.magic = kPackMagic;
    header.version = kPackVersion;
    header.count = static_cast<std::uint16_t>(imageCount);
    header.dataOffset = static_cast<std::uint32_t>(kHeaderBytes + kEntryBytes * imageCount);
}

bool WritePackContent(os::FileHandle file, const ResourceHeader& header,
                      const ResourceEntry* entries, const DataBlock* blocks,
                      std::uint32_t imageCount, void (*betweenBlocks)()) {
    std::uint8_t headerBytes[kHeaderBytes];
    EncodeHeader(header, headerBytes);
    if (!os::WriteBytes(file, headerBytes, sizeof headerBytes))
        return false;
    for (std::uint32_t slot = 0; slot < imageCount; ++slot) {
        std::uint8_t entryBytes[kEntryBytes];
        EncodeEntry(entries[slot], entryBytes);
        if (!os::WriteBytes(file, entryBytes, sizeof entryBytes))
            return false;
    }
    for (std::uint32_t slot = 0; slot < imageCount; ++slot) {
        if (blocks[slot].data && !os::WriteBytes(file, blocks[slot].data.get(), entries[slot].size))
            return false;
        if (betweenBlocks)
            betweenBlocks();
    }
    return true;
}

void PackStream::Begin(std::uint32_t imageCount) {
    begun = true;
    expected = imageCount;
    position = kHeaderBytes + std::uint64_t{kEntryBytes} * imageCount;
    handedToDisk = position;
}

void PackStream::Add(const std::uint8_t* data, std::uint32_t size) {
    if (!begun || spoilt)
        return;
    if (added == expected || !os::WriteBytesAt(file, position, data, size)) {
        spoilt = true;
        return;
    }
    ++added;
    position += size;
    // A few requests for a large pack, not one for each of many small blocks.
    constexpr std::uint64_t kWriteBackBytes = 8u << 20;
    if (position - handedToDisk >= kWriteBackBytes) {
        writeBehind.Written(handedToDisk, position - handedToDisk);
        handedToDisk = position;
    }
}

bool PackStream::Holds(std::uint32_t imageCount) const {
    return begun && !spoilt && added == expected && imageCount == expected;
}

bool PackStream::Finish(const ResourceHeader& header, const ResourceEntry* entries,
                        std::uint32_t imageCount) {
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
    return os::WriteBytesAt(file, pageAt, page, filled);
}
