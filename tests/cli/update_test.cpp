// vantrel-pack --update run in-process: whatever happened to the skin or to
// the pack since it was written, the pack written is the one a fresh run
// writes, the run's other lines are a fresh run's, and the blocks taken from
// the old pack are exactly those proved unchanged.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pack/pack_check.h"
#include "pack/pack_format.h"
#include "support/bmp_writer.h"
#include "support/hand_built_pack.h"
#include "support/temp_directory.h"
#include "tool_run.h"

namespace {

namespace fs = std::filesystem;

// Lays `pack` out again with each block as `rewrite` makes it from what the
// block inflates to and the block itself.
using BlockRewrite = std::function<Bytes(std::size_t index, const Bytes& inflated, const Bytes& block)>;
Bytes Relaid(const Bytes& pack, const BlockRewrite& rewrite) {
    const CheckedPack checked = CheckPack(pack);
    EXPECT_TRUE(checked.IsUndamaged());
    std::vector<Bytes> blocks;
    for (std::size_t i = 0; i < checked.entries.size(); ++i) {
        const CheckedEntry& entry = checked.entries[i];
        const Bytes block(pack.begin() + static_cast<std::ptrdiff_t>(entry.at),
                          pack.begin() + static_cast<std::ptrdiff_t>(entry.at + entry.entry.size));
        blocks.push_back(rewrite(i, entry.bytes, block));
    }
    Bytes relaid(pack.begin(), pack.begin() + static_cast<std::ptrdiff_t>(DataAreaOffset(blocks.size())));
    std::uint32_t offset = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        ResourceEntry entry = checked.entries[i].entry;
        entry.size = static_cast<std::uint32_t>(blocks[i].size());
        entry.offset = offset;
        offset += entry.size;
        std::uint8_t encoded[kEntryBytes];
        EncodeEntry(entry, encoded);
        std::copy(encoded, encoded + kEntryBytes, relaid.begin() + static_cast<std::ptrdiff_t>(DataAreaOffset(i)));
        relaid.insert(relaid.end(), blocks[i].begin(), blocks[i].end());
    }
    return relaid;
}

Bytes Deflated(const Bytes& bytes, int level) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    Bytes block(size);
    EXPECT_EQ(compress2(block.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), level), Z_OK);
    block.resize(size);
    return block;
}

std::uint32_t AdlerOf(const Bytes& bytes) {
    return static_cast<std::uint32_t>(adler32(adler32(0, nullptr, 0), bytes.data(), static_cast<uInt>(bytes.size())));
}

// What happens between the pack's first run and the update, to the skin's
// folder and to the pack, and what the update is then to say.
struct UpdateCase {
    const char* name;
    std::function<void(const fs::path& skin, const fs::path& pack)> change;
    unsigned reused;
    unsigned compressed;
    std::string oldPackLine;  // after the pack's name; none when the pack was sound
};

const std::vector<UpdateCase> kCases = {
    {"Unchanged", [](const fs::path&, const fs::path&) {}, 4, 0, ""},
    {"OneImageChanged",
     [](const fs::path& skin, const fs::path&) { ASSERT_TRUE(WriteTestBitmap(skin / L"20.bmp", 6, 5, 24)); }, 3,
     1, ""},
    {"ImagesRenamedAndMoved",
     [](const fs::path& skin, const fs::path&) {
         fs::rename(skin / L"10.bmp", skin / L"90.bmp");  // a new identifier, last in the order
         fs::rename(skin / L"40.bmp", skin / L"05.bmp");  // first
     },
     4, 0, ""},
    {"ImageRemoved", [](const fs::path& skin, const fs::path&) { fs::remove(skin / L"30.bmp"); }, 3, 0, ""},
    {"ImageAdded",
     [](const fs::path& skin, const fs::path&) { ASSERT_TRUE(WriteTestBitmap(skin / L"25.bmp", 3, 9, 8)); }, 4, 1,
     ""},
    {"IdentifierRepeatedByACopy",
     [](const fs::path& skin, const fs::path&) { fs::copy_file(skin / L"20.bmp", skin / L"20.copy.bmp"); }, 5, 0,
     ""},
    {"ImageLeftOut",
     [](const fs::path& skin, const fs::path&) { ASSERT_TRUE(WriteFileBytes(skin / L"30.bmp", {'B', 'M'})); }, 3, 0,
     ""},
    {"PackMissing", [](const fs::path&, const fs::path& pack) { fs::remove(pack); }, 0, 4,
     " does not exist yet; every image is compressed"},
    {"NotAPack",
     [](const fs::path& skin, const fs::path& pack) {
         fs::remove(pack);
         fs::copy_file(skin / L"20.bmp", pack);
     },
     0, 4, ": not a pack: it starts with BM, a bitmap?; every image is compressed"},
    {"BlockDamaged",
     [](const fs::path&, const fs::path& pack) {
         // A byte in the middle of the second block: its trailer still names
         // its image, which the damage no longer inflates to.
         Bytes bytes = ReadWholeFile(pack);
         const CheckedPack checked = CheckPack(bytes);
         bytes[checked.entries[1].at + checked.entries[1].entry.size / 2] ^= 0x5A;
         ASSERT_TRUE(WriteFileBytes(pack, bytes));
     },
     3, 1, " is damaged (1 problem, --list tells them); only the blocks proved unchanged are reused"},
    {"StreamEndsBeforeTrailer",
     [](const fs::path&, const fs::path& pack) {
         // A byte between the end of the first block's deflate data and its
         // trailer: the data still inflate to the image, but the block is no
         // longer one zlib stream.
         ASSERT_TRUE(WriteFileBytes(pack, Relaid(ReadWholeFile(pack), [](std::size_t index, const Bytes&,
                                                                          const Bytes& block) {
                                        Bytes longer = block;
                                        if (index == 0)
                                            longer.insert(longer.end() - 4, 0x00);
                                        return longer;
                                    })));
     },
     3, 1, " is damaged (1 problem, --list tells them); only the blocks proved unchanged are reused"},
    {"TableDamagedBlocksWhole",
     [](const fs::path&, const fs::path& pack) {
         Bytes bytes = ReadWholeFile(pack);
         PutU16(bytes, DataAreaOffset(2) + pack_entry::kReserved.offset, 7);
         ASSERT_TRUE(WriteFileBytes(pack, bytes));
     },
     4, 0, " is damaged (1 problem, --list tells them); only the blocks proved unchanged are reused"},
    {"BlockOfAnotherLevel",
     [](const fs::path&, const fs::path& pack) {
         ASSERT_TRUE(WriteFileBytes(pack, Relaid(ReadWholeFile(pack), [](std::size_t index, const Bytes& inflated,
                                                                          const Bytes& block) {
                                        return index == 0 ? Deflated(inflated, 1) : block;
                                    })));
     },
     3, 1, ""},
    {"TrailerAloneMatches",
     [](const fs::path&, const fs::path& pack) {
         // The first block deflated from other bytes that happen to have the
         // first image's Adler-32 (a trailer forged to it): picked, then
         // refused, and not damage either, as the stream is whole.
         ASSERT_TRUE(WriteFileBytes(pack, Relaid(ReadWholeFile(pack), [](std::size_t index, const Bytes& inflated,
                                                                          const Bytes& block) {
                                        if (index != 0)
                                            return block;
                                        // +1, -2, +1 on three bytes in a row keeps both of
                                        // Adler-32's sums, where no byte wraps.
                                        Bytes other = inflated;
                                        std::size_t i = 0;
                                        while (other[i] == 255 || other[i + 1] < 2 || other[i + 2] == 255)
                                            ++i;
                                        other[i] += 1;
                                        other[i + 1] -= 2;
                                        other[i + 2] += 1;
                                        EXPECT_EQ(AdlerOf(other), AdlerOf(inflated));
                                        return Deflated(other, 9);
                                    })));
     },
     3, 1, ""},
};

void PrintTo(const UpdateCase& change, std::ostream* out) {
    *out << change.name;
}

class PackUpdate : public testing::TestWithParam<std::tuple<UpdateCase, int>> {
protected:
    void SetUp() override {
        fs::create_directories(skin);
        ASSERT_TRUE(WriteTestBitmap(skin / L"10.bmp", 7, 3, 8));
        ASSERT_TRUE(WriteTestBitmap(skin / L"20.bmp", 5, 5, 24));
        ASSERT_TRUE(WriteTestBitmap(skin / L"30.bmp", 4, 6, 4));
        ASSERT_TRUE(WriteTestBitmap(skin / L"40.bmp", 9, 2, 24));
    }

    ToolRun Pack(const std::vector<std::wstring>& mode) const {
        std::vector<std::wstring> arguments = mode;
        for (const std::wstring& argument : {std::wstring(L"--hi-res"), std::wstring(L"-j"),
                                             std::to_wstring(std::get<1>(GetParam())), std::wstring(L"-o"),
                                             pack.wstring(), skin.wstring()})
            arguments.push_back(argument);
        return RunTool(arguments);
    }

    TempDirectory scratch;
    const fs::path skin = scratch.Child(L"skin");
    const fs::path pack = scratch.Child(L"skin.res");
};

TEST_P(PackUpdate, WritesTheFreshPackTakingOnlyProvedBlocks) {
    const UpdateCase& change = std::get<0>(GetParam());
    ASSERT_EQ(Pack({}).status, 0);
    change.change(skin, pack);

    const ToolRun update = Pack({L"--update"});
    const Bytes updated = ReadWholeFile(pack);
    fs::remove(pack);
    const ToolRun fresh = Pack({});
    EXPECT_EQ(update.status, fresh.status);
    EXPECT_EQ(updated, ReadWholeFile(pack));

    const std::string name = pack.string();
    const std::string oldPack = change.oldPackLine.empty() ? "" : "vantrel-pack: " + name + change.oldPackLine + "\n";
    const std::string counts = "vantrel-pack: " + std::to_string(change.reused) + " block" +
                               (change.reused == 1 ? "" : "s") + " reused from " + name + ", " +
                               std::to_string(change.compressed) + " compressed\n";
    // The fresh run's lines, with the two of the update where the count of a
    // run that left images out, last, would be.
    std::string expected = fresh.err;
    const std::size_t last = expected.rfind("vantrel-pack: 1 of ");
    expected.insert(last == std::string::npos ? expected.size() : last, oldPack + counts);
    EXPECT_EQ(update.err, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PackUpdate, testing::Combine(testing::ValuesIn(kCases), testing::Values(1, 4)),
                         [](const testing::TestParamInfo<PackUpdate::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) + "OnJobs" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
