// The small skin that the start-up tests convert, and what its pack must
// hold: header, one entry per image, the blocks back to back, nothing more.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "pack/pack_format.h"
#include "support/bmp_writer.h"

// Kept in ascending order, because ExpectCompleteSkinPack compares it with the sorted ids of the
// pack.
inline const std::vector<std::int32_t>& SkinImageIds() {
    static const std::vector<std::int32_t> ids = {1, 2, 12};
    return ids;
}

// 1.bmp, 2.bmp and 12.bmp, of different depths.
inline void WriteSkinImages(const std::filesystem::path& directory) {
    ASSERT_TRUE(WriteTestBitmap(directory / L"1.bmp", 16, 8, 8));
    ASSERT_TRUE(WriteTestBitmap(directory / L"2.bmp", 5, 3, 24));
    BmpSpec core;
    core.headerSize = kCoreHeaderSize;
    core.bitCount = 4;
    ASSERT_TRUE(WriteBmp(directory / L"12.bmp", core));
}

inline void ExpectCompleteSkinPack(const std::filesystem::path& path, std::uint8_t hiRes) {
    const std::vector<std::uint8_t> bytes = ReadWholeFile(path);
    const std::size_t count = SkinImageIds().size();
    // Checked first and fatally: the header and all expected entries must lie inside the buffer
    // before they are decoded.
    ASSERT_GE(bytes.size(), kHeaderBytes + count * kEntryBytes) << path;
    EXPECT_EQ(bytes[6], hiRes);
    EXPECT_EQ(bytes[7], 0);
    const ResourceHeader header = DecodeHeader(bytes.data());
    EXPECT_EQ(header.magic, kPackMagic);
    EXPECT_EQ(header.version, kPackVersion);
    // Fatal as well, since the loop below reads exactly `count` entries.
    ASSERT_EQ(header.count, count);
    EXPECT_EQ(header.dataOffset, kHeaderBytes + count * kEntryBytes);

    std::vector<std::int32_t> ids;
    // Offsets count from the start of the data, not of the file. Blocks of 100 and 40 bytes put
    // the entries at 0, 100 and 140, with no gap between them.
    std::uint32_t nextOffset = 0;
    for (std::size_t slot = 0; slot < count; ++slot) {
        const ResourceEntry entry = DecodeEntry(bytes.data() + kHeaderBytes + slot * kEntryBytes);
        ids.push_back(entry.id);
        EXPECT_EQ(entry.offset, nextOffset);
        EXPECT_GT(entry.size, 0u);
        nextOffset += entry.size;
    }
    // The last block must end where the file ends, so trailing bytes fail here.
    EXPECT_EQ(bytes.size(), header.dataOffset + nextOffset);
    // The order of the entries in the pack is left open; only the set of ids counts.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, SkinImageIds());
}
