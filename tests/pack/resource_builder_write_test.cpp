// Writing the pack from what the builder prepared: the refusals and their
// messages, the bytes written, and the previous pack kept when writing fails.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "os/reasons.h"
#include "pack/pack_format.h"
#include "pack/resource_builder.h"
#include "support/bmp_writer.h"
#include "support/directory_listing.h"
#include "support/recording_log.h"
#include "support/str_path.h"
#include "support/temp_directory.h"

#ifndef _WIN32
#include "support/file_size_limit.h"
#endif

namespace {

// Drives a ResourceBuilder through output path, preparation and writing, and checks each result
// three ways: the return value or outcome, the lines in the log, and the files left on disk. Each
// test gets a fresh fixture, so it starts with neither a path nor a table and sets up just the
// state it needs. The fixture's helpers clear the log after their own step, so the lines compared
// afterwards come from the write alone. Packs are read back as raw bytes and held against literal
// values, the builder's own table and blocks, or an earlier pack.
const std::wstring kNoOutputFile = L"No output file! (Did you fogot to choose it?)";
const std::wstring kNoTable = L"Internal data structure is empty! There is something wrong...";
const std::wstring kBuildingLowRes = L"Building Low-Res Resource...";
const std::wstring kBuildingHiRes = L"Building Hi-Res Resource...";
const std::wstring kWritten = L"Conversion successfull!...";
// The log is compared line by line for equality, so these texts have to match the builder's letter
// for letter, spelling included.
const std::wstring kCommonError = L"Common error detected... Are your computer still works?";

class BuilderWriteTest : public ::testing::Test {
protected:
    // The images get a directory of their own inside the scratch directory, so a listing of the
    // scratch directory shows just "images" plus whatever a write left there.
    BuilderWriteTest() { std::filesystem::create_directory(scratch.Child(L"images")); }

    // A fatal assertion returns from the helper alone, not from the test that called it; the same
    // holds for the other helpers here.
    void SetOutputInScratch() {
        ASSERT_TRUE(builder.SetOutputFile(ToStr(scratch.Child(L"skin.res"))));
        log.lines.clear();
    }
    // Prepares from the images directory and forgets the preparation's lines.
    void Prepare() {
        ASSERT_TRUE(builder.PrepareFromDirectory(ToStr(scratch.Child(L"images"))));
        log.lines.clear();
    }
    std::vector<std::uint8_t> Pack() const { return ReadWholeFile(scratch.Child(L"skin.res")); }
    // Images 1.bmp to `count`.bmp, each of its own size and content.
    void WriteImages(int count) const {
        // The size arguments are 4 and 2, 8 and 3, 12 and 4, so blocks swapped or written at a
        // wrong offset would not compare equal.
        for (int k = 1; k <= count; ++k)
            ASSERT_TRUE(WriteTestBitmap(scratch.Child(L"images") / (std::to_wstring(k) + L".bmp"),
                                        4 * k, k + 1, 24));
    }
    void PrepareImages(int count) {
        WriteImages(count);
        Prepare();
        // Tests go on to index entries and blocks by number, which needs every image to have
        // loaded.
        ASSERT_EQ(builder.GetCount(), static_cast<std::uint32_t>(count));
    }

    // Members are destroyed in reverse order, so the builder goes first and the scratch directory
    // last.
    TempDirectory scratch;
    RecordingLog log;
    ResourceBuilder builder;
};

// Both are missing here, and the single line shows that the path is checked first and ends the
// attempt.
TEST_F(BuilderWriteTest, WithoutPathAndTableOnlyTheMissingPathIsReported) {
    EXPECT_FALSE(builder.WritePack());
    EXPECT_EQ(log.lines, std::vector<std::wstring>{kNoOutputFile});
}

TEST_F(BuilderWriteTest, WithoutTableNothingIsWritten) {
    SetOutputInScratch();
    EXPECT_FALSE(builder.WritePack());
    EXPECT_EQ(log.lines, std::vector<std::wstring>{kNoTable});

    Prepare();  // a directory without bitmaps leaves no table either
    EXPECT_FALSE(builder.HasTable());
    EXPECT_FALSE(builder.WritePack());
    EXPECT_EQ(log.lines, std::vector<std::wstring>{kNoTable});
    // A refused write leaves neither a pack nor a temporary file.
    EXPECT_EQ(NamesIn(scratch.Path()), std::vector<std::wstring>{L"images"});
}

TEST_F(BuilderWriteTest, TableOfOnlyFailedImagesGivesTheSixteenByteHeader) {
    // The content lacks the "BM" signature, so the image fails to load, yet the table exists with
    // zero entries. That is a different state from no table, and it can be written.
    ASSERT_TRUE(WriteFileBytes(scratch.Child(L"images") / L"1.bmp", {'n', 'o', 't', ' ', 'B', 'M'}));
    SetOutputInScratch();
    Prepare();
    ASSERT_TRUE(builder.HasTable());
    ASSERT_EQ(builder.GetCount(), 0u);

    EXPECT_TRUE(builder.WritePack());
    // Little-endian fields: version 1 at byte 4, flag 0 at byte 6, count 0 at byte 8 and data
    // offset 0x10 at byte 12. With no entries the data would start right behind the 16 header
    // bytes.
    const std::vector<std::uint8_t> expected = {0x52, 0x45, 0x53, 0x00, 0x01, 0x00, 0x00, 0x00,
                                                0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00};
    EXPECT_EQ(Pack(), expected);
    EXPECT_EQ(log.lines, (std::vector<std::wstring>{kBuildingLowRes, kWritten}));
}

TEST_F(BuilderWriteTest, FileThatCannotBeCreatedFailsSilently) {
    ASSERT_TRUE(builder.SetOutputFile(ToStr(scratch.Child(L"missing") / L"skin.res")));
    // Even an image that fails to load gives a table, so the write gets past the table check and
    // fails on the missing directory.
    ASSERT_TRUE(WriteFileBytes(scratch.Child(L"images") / L"1.bmp", {'x'}));
    Prepare();
    EXPECT_FALSE(builder.WritePack());
    // Not even the building line appears, as the file could not be created.
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(NamesIn(scratch.Path()), std::vector<std::wstring>{L"images"});
}

TEST_F(BuilderWriteTest, PackHoldsThePreparedTableAndBlocksBackToBack) {
    SetOutputInScratch();
    PrepareImages(3);
    EXPECT_TRUE(builder.WritePack());
    EXPECT_EQ(log.lines, (std::vector<std::wstring>{kBuildingLowRes, kWritten}));

    const std::vector<std::uint8_t> bytes = Pack();
    // The decoders take bare pointers, so the length must be known to cover the header and three
    // entries first.
    ASSERT_GE(bytes.size(), kHeaderBytes + 3 * kEntryBytes);
    const ResourceHeader header = DecodeHeader(bytes.data());
    EXPECT_EQ(header.magic, kPackMagic);
    EXPECT_EQ(header.version, 1);
    EXPECT_EQ(header.hiRes, 0);  // a fresh builder builds for the low resolution
    EXPECT_EQ(header.count, 3);
    EXPECT_EQ(bytes[10], 0);
    EXPECT_EQ(bytes[11], 0);
    // 16 header bytes and three entries of 36 bytes: 16 + 3 * 36 = 124.
    EXPECT_EQ(header.dataOffset, 124u);

    std::uint32_t dataBytes = 0;
    for (std::uint32_t k = 0; k < 3; ++k) {
        const std::uint8_t* entryBytes = bytes.data() + kHeaderBytes + kEntryBytes * k;
        const ResourceEntry written = DecodeEntry(entryBytes);
        const ResourceEntry& prepared = builder.GetEntry(k);
        EXPECT_EQ(written.id, prepared.id);
        EXPECT_EQ(written.size, prepared.size);
        // Offsets count from the start of the data area, not of the file: the first is 0, each
        // later one the sum of the sizes before it.
        EXPECT_EQ(written.offset, dataBytes) << "entry " << k;
        EXPECT_EQ(written.width, prepared.width);
        EXPECT_EQ(written.height, prepared.height);
        EXPECT_EQ(written.bitCount, prepared.bitCount);
        EXPECT_EQ(entryBytes[22], 0);
        EXPECT_EQ(entryBytes[23], 0);
        EXPECT_EQ(written.paletteBytes, prepared.paletteBytes);
        EXPECT_EQ(written.coloursUsed, prepared.coloursUsed);
        EXPECT_EQ(written.compression, prepared.compression);
        // Stops before the iterators below could run past the end of the file.
        ASSERT_LE(header.dataOffset + dataBytes + written.size, bytes.size());
        const std::uint8_t* block = builder.GetBlock(k).data.get();
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + header.dataOffset + dataBytes,
                                            bytes.begin() + header.dataOffset + dataBytes + written.size),
                  std::vector<std::uint8_t>(block, block + written.size))
            << "block " << k;
        dataBytes += written.size;
    }
    // Nothing follows the last block.
    EXPECT_EQ(bytes.size(), header.dataOffset + dataBytes);
}

TEST_F(BuilderWriteTest, WritingAgainGivesTheSamePackAndTheFlagChangesOnlyItsTwoBytes) {
    SetOutputInScratch();
    PrepareImages(2);
    ASSERT_TRUE(builder.WritePack());
    const std::vector<std::uint8_t> lowRes = Pack();
    ASSERT_TRUE(builder.WritePack());
    EXPECT_EQ(Pack(), lowRes);

    // The flag is taken up at writing time, so no new preparation is needed for it to show in the
    // pack.
    builder.SetHiRes(1);
    log.lines.clear();
    ASSERT_TRUE(builder.WritePack());
    std::vector<std::uint8_t> expected = lowRes;
    // The low byte of the flag; byte 7 stays 0.
    expected[6] = 0x01;
    EXPECT_EQ(Pack(), expected);
    EXPECT_EQ(log.lines, (std::vector<std::wstring>{kBuildingHiRes, kWritten}));

    builder.SetHiRes(0);
    log.lines.clear();
    ASSERT_TRUE(builder.WritePack());
    EXPECT_EQ(Pack(), lowRes);
    EXPECT_EQ(log.lines, (std::vector<std::wstring>{kBuildingLowRes, kWritten}));
    EXPECT_EQ(NamesIn(scratch.Path()), (std::vector<std::wstring>{L"images", L"skin.res"}));
}

TEST_F(BuilderWriteTest, OutputPathOutlivesANewPreparation) {
    SetOutputInScratch();
    PrepareImages(3);
    ASSERT_TRUE(builder.WritePack());
    std::filesystem::remove(scratch.Child(L"images") / L"3.bmp");
    Prepare();
    ASSERT_TRUE(builder.WritePack());
    // Two images remain after the removal, so a count of 3 would mean the old table was written.
    EXPECT_EQ(DecodeHeader(Pack().data()).count, 2);
}

#ifndef _WIN32
TEST_F(BuilderWriteTest, FailedWriteKeepsThePreviousPackByteForByte) {
    SetOutputInScratch();
    PrepareImages(3);
    ASSERT_TRUE(builder.WritePack());
    const std::vector<std::uint8_t> previous = Pack();

    // With the flag changed, a new pack would differ from the previous one at byte 6 even if its
    // images are the same.
    builder.SetHiRes(1);
    log.lines.clear();
    {
        // Header and entries fit; the data area does not.
        const FileSizeLimit limit(124 + 1);
        ASSERT_TRUE(limit.Applied());
        EXPECT_FALSE(builder.WritePack());
    }
    // Here the file was created, so the building line comes before the error, unlike a file that
    // cannot be created.
    EXPECT_EQ(log.lines, (std::vector<std::wstring>{kBuildingHiRes, kCommonError}));
    EXPECT_EQ(Pack(), previous);
    EXPECT_EQ(NamesIn(scratch.Path()), (std::vector<std::wstring>{L"images", L"skin.res"}));

    // Nothing of the failure sticks: the next write succeeds.
    EXPECT_TRUE(builder.WritePack());
    EXPECT_EQ(Pack()[6], 0x01);
}
#endif

// The outcome says what the lines say, for callers that give reasons of
// their own.
TEST_F(BuilderWriteTest, TheOutcomeTellsWhyNoPackWasWritten) {
    // The calls follow the order of the builder's checks, each step removing the cause of the
    // refusal before it.
    EXPECT_EQ(builder.WritePackWithOutcome().outcome, PackWriteOutcome::kNoOutputFile);
    SetOutputInScratch();
    EXPECT_EQ(builder.WritePackWithOutcome().outcome, PackWriteOutcome::kNoTable);
    PrepareImages(2);
    EXPECT_EQ(builder.WritePackWithOutcome().outcome, PackWriteOutcome::kWritten);
    // The table from the preparation stays, so the missing directory is the one thing left to
    // fail.
    ASSERT_TRUE(builder.SetOutputFile(ToStr(scratch.Child(L"missing") / L"skin.res")));
    const PackWrite notCreated = builder.WritePackWithOutcome();
    EXPECT_EQ(notCreated.outcome, PackWriteOutcome::kNotCreated);
    EXPECT_NE(notCreated.failure, 0u);  // the system's reason goes with it
#ifndef _WIN32
    EXPECT_EQ(os::FailureText(notCreated.failure), std::strerror(ENOENT));
#endif
}

}  // namespace
