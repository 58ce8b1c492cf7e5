#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "os/files.h"
#include "os/types.h"
#include "pack/pack_writer.h"
#include "support/bmp_writer.h"
#include "support/str_path.h"
#include "support/temp_directory.h"

#ifndef _WIN32
#include "support/file_size_limit.h"
#endif

namespace {

// Hand-made images: entry k's block holds `size` bytes of value 0xA0 + k and
// a tail of 0xEE that is capacity only and must never reach the file.
class HandMadePack {
public:
    explicit HandMadePack(const std::vector<std::uint32_t>& sizes)
        : count(static_cast<std::uint32_t>(sizes.size())),
          entries(new ResourceEntry[sizes.size()]),
          blocks(new DataBlock[sizes.size()]) {
        std::uint32_t offset = 0;
        for (std::uint32_t k = 0; k < count; ++k) {
            entries[k].id = static_cast<std::int32_t>(10 + k);
            entries[k].size = sizes[k];
            entries[k].offset = offset;
            offset += sizes[k];
            blocks[k].capacity = sizes[k] + kSlack;
            blocks[k].data.reset(new std::uint8_t[blocks[k].capacity]);
            std::memset(blocks[k].data.get(), 0xA0 + k, sizes[k]);
            std::memset(blocks[k].data.get() + sizes[k], 0xEE, kSlack);
        }
        FillHeader(header, count);
    }

    bool WriteTo(const Str& path) const {
        const os::FileHandle file = os::CreateForWriting(path);
        if (file == os::kNoFile)
            return false;
        const bool written = WritePackContent(file, header, entries.get(), blocks.get(), count);
        os::CloseFile(file);
        return written;
    }

    static constexpr std::uint32_t kSlack = 20;
    const std::uint32_t count;
    ResourceHeader header;
    std::unique_ptr<ResourceEntry[]> entries;
    std::unique_ptr<DataBlock[]> blocks;
};

TEST(PackWriter, WritesHeaderEntriesAndTheSizedPartOfEachBlockInOrder) {
    TempDirectory scratch;
    const HandMadePack pack({100, 50, 70});
    ASSERT_TRUE(pack.WriteTo(ToStr(scratch.Child(L"skin.res"))));

    const std::vector<std::uint8_t> bytes = ReadWholeFile(scratch.Child(L"skin.res"));
    ASSERT_EQ(bytes.size(), 344u);
    const ResourceHeader header = DecodeHeader(bytes.data());
    EXPECT_EQ(header.count, 3);
    EXPECT_EQ(header.dataOffset, 124u);

    const std::uint32_t expectedOffsets[] = {0, 100, 150};
    for (std::uint32_t k = 0; k < 3; ++k) {
        const ResourceEntry entry = DecodeEntry(bytes.data() + kHeaderBytes + kEntryBytes * k);
        EXPECT_EQ(entry.id, static_cast<std::int32_t>(10 + k));
        EXPECT_EQ(entry.size, pack.entries[k].size);
        EXPECT_EQ(entry.offset, expectedOffsets[k]);
        for (std::uint32_t i = 0; i < entry.size; ++i)
            ASSERT_EQ(bytes[header.dataOffset + entry.offset + i], 0xA0 + k) << "image " << k;
    }
}

TEST(PackWriter, SlotWithoutDataKeepsItsEntryButWritesNoBytes) {
    TempDirectory scratch;
    HandMadePack pack({0, 30});
    pack.blocks[0].data.reset();
    pack.blocks[0].capacity = 0;
    ASSERT_TRUE(pack.WriteTo(ToStr(scratch.Child(L"skin.res"))));

    const std::vector<std::uint8_t> bytes = ReadWholeFile(scratch.Child(L"skin.res"));
    ASSERT_EQ(bytes.size(), kHeaderBytes + 2 * kEntryBytes + 30);
    EXPECT_EQ(bytes[kHeaderBytes + 2 * kEntryBytes], 0xA1);
    EXPECT_EQ(bytes.back(), 0xA1);
}

TEST(PackWriter, EmptyTableGivesTheSixteenHeaderBytesOnly) {
    TempDirectory scratch;
    const HandMadePack pack({});
    ASSERT_TRUE(pack.WriteTo(ToStr(scratch.Child(L"empty.res"))));
    const std::vector<std::uint8_t> expected = {0x52, 0x45, 0x53, 0x00, 0x01, 0x00, 0x00, 0x00,
                                                0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00};
    EXPECT_EQ(ReadWholeFile(scratch.Child(L"empty.res")), expected);
}

// The stream of a pack: blocks first, behind the room for the table, then
// the header and the table; `added` of the pack's blocks go out, the last
// `extra` times more (an image the table was not sized for).
struct StreamedPack {
    bool holds = false;
    bool finished = false;
    std::vector<std::uint8_t> bytes;
};

StreamedPack Stream(const HandMadePack& pack, std::uint32_t begunWith, std::uint32_t added,
                    bool spoil = false) {
    TempDirectory scratch;
    const Str path = ToStr(scratch.Child(L"streamed.res"));
    const os::FileHandle file = os::CreateForWriting(path);
    EXPECT_NE(file, os::kNoFile);
    StreamedPack streamed;
    PackStream stream(file);
    stream.Begin(begunWith);
    for (std::uint32_t k = 0; k < added; ++k)
        stream.Add(pack.blocks[k % pack.count].data.get(), pack.entries[k % pack.count].size);
    if (spoil)
        stream.Spoil();
    streamed.holds = stream.Holds(pack.count);
    if (streamed.holds)
        streamed.finished = stream.Finish(pack.header, pack.entries.get(), pack.count);
    os::CloseFile(file);
    streamed.bytes = ReadWholeFile(scratch.Child(L"streamed.res"));
    return streamed;
}

TEST(PackStream, GivesTheBytesOfTheSequentialPass) {
    for (const std::vector<std::uint32_t>& sizes :
         {std::vector<std::uint32_t>{100, 50, 70}, {0, 30}, {}, {1, 1, 1, 1, 200000},
          std::vector<std::uint32_t>(300, 3)}) {  // a table of several pages
        TempDirectory scratch;
        const HandMadePack pack(sizes);
        ASSERT_TRUE(pack.WriteTo(ToStr(scratch.Child(L"skin.res"))));
        const StreamedPack streamed = Stream(pack, pack.count, pack.count);
        EXPECT_TRUE(streamed.holds) << sizes.size() << " images";
        EXPECT_TRUE(streamed.finished) << sizes.size() << " images";
        EXPECT_EQ(ReadWholeFile(scratch.Child(L"skin.res")), streamed.bytes) << sizes.size() << " images";
    }
}

// Whatever makes the streamed blocks stand elsewhere than in the pack of the
// final table, the stream does not hold that pack.
TEST(PackStream, HoldsNoPackThatItsBlocksDoNotFit) {
    const HandMadePack pack({100, 50, 70});
    const struct {
        const char* what;
        std::uint32_t begunWith;
        std::uint32_t added;
        bool spoil;
    } cases[] = {
        {"an image left out after the table was sized", 4, 3, false},
        {"a block missing", 3, 2, false},
        {"a block more than the table", 3, 4, false},
        {"spoilt", 3, 3, true},
        {"sized for fewer", 2, 2, false},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(Stream(pack, c.begunWith, c.added, c.spoil).holds) << c.what;
    EXPECT_TRUE(Stream(pack, 3, 3).holds);
}

#ifndef _WIN32
TEST(PackStream, AWriteThatFailsSpoilsTheStream) {
    const HandMadePack pack({100, 50, 70});
    const FileSizeLimit limit(124 + 120);
    ASSERT_TRUE(limit.Applied());
    EXPECT_FALSE(Stream(pack, 3, 3).holds);
}

TEST(PackWriter, ReportsAWriteThatFailsInTheDataArea) {
    TempDirectory scratch;
    const HandMadePack pack({100, 50, 70});
    // Header and entries fit; the second block does not.
    const FileSizeLimit limit(124 + 120);
    ASSERT_TRUE(limit.Applied());
    EXPECT_FALSE(pack.WriteTo(ToStr(scratch.Child(L"skin.res"))));
}
#endif

}  // namespace
