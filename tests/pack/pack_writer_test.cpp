#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "os/files.h"
#include "os/reasons.h"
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

    // The pack as the format lays it out, put together here byte by byte.
    std::vector<std::uint8_t> LaidOut() const {
        std::uint8_t headerBytes[kHeaderBytes];
        EncodeHeader(header, headerBytes);
        std::vector<std::uint8_t> bytes(headerBytes, headerBytes + kHeaderBytes);
        for (std::uint32_t k = 0; k < count; ++k) {
            std::uint8_t entryBytes[kEntryBytes];
            EncodeEntry(entries[k], entryBytes);
            bytes.insert(bytes.end(), entryBytes, entryBytes + kEntryBytes);
        }
        for (std::uint32_t k = 0; k < count; ++k)
            if (blocks[k].data)
                bytes.insert(bytes.end(), blocks[k].data.get(), blocks[k].data.get() + entries[k].size);
        return bytes;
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

// The stream of a pack: blocks first, behind the room for a table sized for
// `begunWith` images, then the header and the table of the pack's own.
struct StreamedPack {
    bool finished = false;
    std::string failure;  // what the last failure says once Finish failed
    std::vector<std::uint8_t> bytes;
};

StreamedPack Stream(const HandMadePack& pack, std::uint32_t begunWith) {
    TempDirectory scratch;
    const Str path = ToStr(scratch.Child(L"streamed.res"));
    bool nameTaken = false;
    // Made as the pack's temporary file is: the stream reads back what it moves.
    const os::FileHandle file = os::CreateNewFile(path, L"", nameTaken);
    EXPECT_NE(file, os::kNoFile);
    StreamedPack streamed;
    {
        PackStream stream(file);
        stream.Begin(begunWith);
        for (std::uint32_t k = 0; k < pack.count; ++k)
            stream.Add(pack.blocks[k].data.get(), pack.entries[k].size);
        errno = ENOENT;  // whatever the conversion does meanwhile
        streamed.finished = stream.Finish(pack.header, pack.entries.get(), pack.count);
        if (!streamed.finished)
            streamed.failure = os::FailureText(os::LastFailure());
    }
    os::CloseFile(file);
    streamed.bytes = ReadWholeFile(scratch.Child(L"streamed.res"));
    return streamed;
}

// Written from blocks compressed already, or streamed with a table sized for
// as many images or for more of which some were left out after all, the pack
// is byte for byte the format's layout.
TEST(PackStream, GivesTheBytesOfTheFormatsLayout) {
    const struct {
        std::vector<std::uint32_t> sizes;
        std::uint32_t leftOut;
    } cases[] = {
        {{100, 50, 70}, 0},
        {{0, 30}, 0},
        {{}, 0},
        {{1, 1, 1, 1, 200000}, 0},
        {std::vector<std::uint32_t>(300, 3), 0},  // a table of several pages
        {{100, 50, 70}, 1},
        {{200000, 1, 70000}, 2},  // blocks moved in several pieces
        {std::vector<std::uint32_t>(300, 3), 40},
        {{}, 3},  // every image counted was left out
    };
    for (const auto& c : cases) {
        TempDirectory scratch;
        const HandMadePack pack(c.sizes);
        ASSERT_TRUE(pack.WriteTo(ToStr(scratch.Child(L"skin.res"))));
        const StreamedPack streamed = Stream(pack, pack.count + c.leftOut);
        EXPECT_TRUE(streamed.finished) << c.sizes.size() << " images, " << c.leftOut << " left out";
        EXPECT_EQ(pack.LaidOut(), ReadWholeFile(scratch.Child(L"skin.res"))) << c.sizes.size() << " images";
        EXPECT_EQ(pack.LaidOut(), streamed.bytes) << c.sizes.size() << " images, " << c.leftOut << " left out";
    }
}

#ifndef _WIN32
// A block that could not be written fails the pack at Finish, which tells
// why, whatever failed or succeeded in between.
TEST(PackStream, AWriteThatFailsIsToldAtFinish) {
    const HandMadePack pack({100, 50, 70});
    const FileSizeLimit limit(124 + 120);
    ASSERT_TRUE(limit.Applied());
    const StreamedPack streamed = Stream(pack, 3);
    EXPECT_FALSE(streamed.finished);
    EXPECT_EQ(std::strerror(EFBIG), streamed.failure);
}

TEST(PackWriter, ReportsAWriteThatFailsInTheDataArea) {
    TempDirectory scratch;
    const HandMadePack pack({100, 50, 70});
    // Header and entries fit; the second block does not.
    const FileSizeLimit limit(124 + 120);
    ASSERT_TRUE(limit.Applied());
    EXPECT_FALSE(pack.WriteTo(ToStr(scratch.Child(L"skin.res"))));
    EXPECT_EQ(os::LastFailure(), static_cast<os::Failure>(EFBIG));
}
#endif

}  // namespace
