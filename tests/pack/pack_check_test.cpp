/*
 * Checks what CheckPack reports about packs built in memory, both undamaged ones and ones with a
 * known fault. MakeImage gives an entry and its block bytes, a test may then bend either of them,
 * and BuildPack joins them into one file image; other faults are put into the finished bytes
 * through field offsets. CheckPack turns those bytes into a header, entries and a list of
 * problems, which the tests compare by fault, entry index and order. The damage must be placed
 * with the right entry count in mind, since the blocks begin directly behind the table.
 */
#include "pack/pack_check.h"

#include <gtest/gtest.h>

#include "bitmap/bitmap_layout.h"
#include "support/hand_built_pack.h"

namespace {

// Where entry `index` begins; behind the last entry, where the blocks begin.
constexpr std::size_t EntryAt(std::size_t index) {
    // In a pack of three images EntryAt(3) is the first byte of block 0, so the index may equal
    // the entry count but must then be used for blocks, not for fields.
    return kHeaderBytes + kEntryBytes * index;
}

// The field's offset counts from the start of its entry, unlike those of pack_header, which the
// tests use as file positions directly.
constexpr std::size_t EntryField(std::size_t index, ByteField field) {
    return EntryAt(index) + field.offset;
}

// Joins all problem texts for a failure message, so that an unexpected extra problem shows itself
// and not just the wrong count.
std::string Describe(const CheckedPack& pack) {
    std::string text;
    for (const PackProblem& problem : pack.problems)
        text += problem.text + "\n";
    return text;
}

// The ids 12, 3, -7 are unsorted and one is negative, so a reader that sorted entries or dropped
// the sign would fail. The depths 8, 24 and 1 bits give blocks with and without a palette. The
// corruptions below rely on there being exactly three images.
std::vector<HandBuiltImage> ThreeImages() {
    return {MakeImage(12, 5, 3, 8, 1), MakeImage(3, 4, 2, 24, 2), MakeImage(-7, 9, 4, 1, 3)};
}

TEST(PackCheck, ReadsBackAnUndamagedPack) {
    const std::vector<HandBuiltImage> images = ThreeImages();
    const CheckedPack pack = CheckPack(BuildPack(images, 1));

    EXPECT_TRUE(pack.IsUndamaged()) << Describe(pack);
    EXPECT_EQ(pack.header.hiRes, 1);
    EXPECT_EQ(pack.header.count, 3);
    ASSERT_EQ(pack.entries.size(), 3u);
    // Offsets count from the first block, not from the start of the file, and each is the sum of
    // the sizes before it: sizes of 40 and 30 would give the offsets 0, 40 and 70.
    std::uint32_t offset = 0;
    for (std::size_t i = 0; i < images.size(); ++i) {
        const CheckedEntry& checked = pack.entries[i];
        EXPECT_EQ(checked.entry.id, images[i].entry.id);
        EXPECT_EQ(checked.entry.width, images[i].entry.width);
        EXPECT_EQ(checked.entry.paletteBytes, images[i].entry.paletteBytes);
        EXPECT_EQ(checked.entry.offset, offset);
        EXPECT_TRUE(checked.inflated);
        EXPECT_EQ(checked.bytes, images[i].bytes);
        offset += checked.entry.size;
    }
}

TEST(PackCheck, AcceptsAPackWithoutImages) {
    const std::vector<std::uint8_t> file = BuildPack({});
    // The header alone is 16 bytes; no table and no blocks follow it.
    ASSERT_EQ(file.size(), 16u);
    const CheckedPack pack = CheckPack(file);
    EXPECT_TRUE(pack.IsUndamaged());
    EXPECT_TRUE(pack.hasHeader);
    EXPECT_TRUE(pack.entries.empty());
}

struct Corruption {
    const char* name;
    // A plain function pointer, which takes the named function below as well as lambdas, as long
    // as these capture nothing.
    void (*corrupt)(std::vector<std::uint8_t>& pack);
    PackFault fault;
    int entry;  // -1: the file as a whole
};

// Moves everything behind block 0 one byte on, as if its stream were followed
// by one more byte that the entry counts.
void ByteAfterFirstStream(std::vector<std::uint8_t>& pack) {
    // Read before anything moves, as the old size marks where block 0 ends. The insertion lies
    // behind the table, so the positions of the entry fields stay valid.
    const std::uint32_t size = GetU32(pack, EntryField(0, pack_entry::kSize));
    pack.insert(pack.begin() + EntryAt(3) + size, 0x00);
    PutU32(pack, EntryField(0, pack_entry::kSize), size + 1);
    // Blocks 1 and 2 now begin one byte later. Without raising their offsets the chain would break
    // too, and the test wants a single problem.
    for (std::size_t i = 1; i < 3; ++i)
        PutU32(pack, EntryField(i, pack_entry::kOffset),
               GetU32(pack, EntryField(i, pack_entry::kOffset)) + 1);
}

// Each row breaks one rule of the three-image pack and leaves the others intact. Setting 16 used
// colours on the 8-bit entry 0, for example, calls for 64 palette bytes while the entry still
// states 1024.
const Corruption kCorruptions[] = {
    {"BadMagic", [](auto& p) { p[pack_header::kMagic.offset] = 'X'; }, PackFault::kBadMagic, -1},
    {"Version2", [](auto& p) { PutU16(p, pack_header::kVersion.offset, 2); }, PackFault::kBadVersion, -1},
    {"ResolutionFlag2", [](auto& p) { PutU16(p, pack_header::kHiRes.offset, 2); }, PackFault::kBadHiRes, -1},
    {"HeaderReserved", [](auto& p) { PutU16(p, pack_header::kReserved.offset, 1); },
     PackFault::kReservedNotZero, -1},
    {"DataOffset",
     [](auto& p) {
         // Only the header's statement changes; the blocks stay where they were, directly behind
         // the table.
         PutU32(p, pack_header::kDataOffset.offset, GetU32(p, pack_header::kDataOffset.offset) + 36);
     },
     PackFault::kBadDataOffset, -1},
    {"EntryReserved", [](auto& p) { PutU16(p, EntryField(1, pack_entry::kReserved), 1); },
     PackFault::kReservedNotZero, 1},
    {"EntryOffset",
     [](auto& p) {
         // Entry 2 now claims to begin on the last byte of block 1. The offset is expected to be
         // the only complaint, with none about the stream.
         PutU32(p, EntryField(2, pack_entry::kOffset), GetU32(p, EntryField(2, pack_entry::kOffset)) - 1);
     },
     PackFault::kBadOffset, 2},
    {"ColoursUsedWithoutShorterPalette",
     [](auto& p) { PutU32(p, EntryField(0, pack_entry::kColoursUsed), 16); },
     PackFault::kBadPaletteBytes, 0},
    {"TruncatedLastBlock", [](auto& p) { p.pop_back(); }, PackFault::kBlockOutsideFile, 2},
    {"TrailingGarbage", [](auto& p) { p.push_back(0x5A); }, PackFault::kTrailingBytes, -1},
    {"WrongCheckValue",
     [](auto& p) { p[EntryAt(3) + GetU32(p, EntryField(0, pack_entry::kSize)) - 1] ^= 1; },
     PackFault::kBrokenStream, 0},
    {"ByteAfterStream", ByteAfterFirstStream, PackFault::kBytesAfterStream, 0},
    {"ShorterThanHeader", [](auto& p) { p.resize(10); }, PackFault::kShortHeader, -1},
    {"EndsInsideTable", [](auto& p) { p.resize(EntryAt(1) + 5); }, PackFault::kShortTable, -1},
};

class PackCorruption : public testing::TestWithParam<Corruption> {};

// The pack is checked before the damage as well, so the one problem found afterwards must come
// from the corruption.
TEST_P(PackCorruption, IsReportedOnceAndAlone) {
    std::vector<std::uint8_t> file = BuildPack(ThreeImages());
    ASSERT_TRUE(CheckPack(file).IsUndamaged());
    GetParam().corrupt(file);

    const CheckedPack pack = CheckPack(file);
    ASSERT_EQ(pack.problems.size(), 1u) << Describe(pack);
    EXPECT_EQ(pack.problems[0].fault, GetParam().fault) << pack.problems[0].text;
    EXPECT_EQ(pack.problems[0].entry, GetParam().entry);
    EXPECT_FALSE(pack.problems[0].text.empty());
}

// The row names become part of the test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(All, PackCorruption, testing::ValuesIn(kCorruptions),
                         [](const auto& info) { return std::string(info.param.name); });

// Blocks whose inflated length disagrees with the entry's description.
TEST(PackCheck, ComparesTheInflatedLengthWithTheDescription) {
    HandBuiltImage shortOfPalette = MakeImage(1, 4, 4, 8, 0);
    shortOfPalette.bytes.resize(1000);  // 1024 palette bytes expected
    HandBuiltImage exactlyPalette = MakeImage(2, 4, 4, 8, 0);
    exactlyPalette.bytes.resize(1024);  // pixels cut short by a file size field: allowed
    HandBuiltImage oneBytePastImage = MakeImage(3, 4, 2, 24, 0);
    // Four pixels of 24 bits make a 12-byte row, so two rows hold 24 bytes and this block has 25.
    oneBytePastImage.bytes.push_back(0);

    const CheckedPack pack = CheckPack(BuildPack({shortOfPalette, exactlyPalette, oneBytePastImage}));
    ASSERT_EQ(pack.problems.size(), 2u);
    EXPECT_EQ(pack.problems[0].fault, PackFault::kShorterThanPalette);
    EXPECT_EQ(pack.problems[0].entry, 0);
    EXPECT_EQ(pack.problems[1].fault, PackFault::kMorePixelsThanImage);
    EXPECT_EQ(pack.problems[1].entry, 2);
    EXPECT_FALSE(pack.entries[2].inflated);
}

// An RLE stream may be longer than the raw rows it encodes; raw rows may not.
TEST(PackCheck, AllowsLongerPixelBlocksForRunLengthEntriesOnly) {
    std::vector<HandBuiltImage> images;
    for (const std::uint32_t compression : {1u, 2u, 0u, 3u}) {
        // Compressions 1 and 2 are the run-length ones and come first, so entries 0 and 1 must
        // pass while 2 and 3 are refused.
        HandBuiltImage image = MakeImage(static_cast<std::int32_t>(compression), 6, 2, 8, 0);
        image.entry.compression = compression;
        image.entry.paletteBytes = 4 * PaletteEntryCount(8, compression, 0);
        // A 6-pixel row of 8 bits is padded to 8 bytes, so the two rows take 16 bytes raw and each
        // block gets 48 behind its palette.
        image.bytes.resize(image.entry.paletteBytes + 3 * RowStride(6, 8) * 2, 0x11);
        images.push_back(image);
    }
    HandBuiltImage noRows = MakeImage(9, 6, 0, 8, 0);  // height 0: no pixel byte at all
    noRows.entry.compression = 1;
    noRows.bytes.push_back(0);
    images.push_back(noRows);

    const CheckedPack pack = CheckPack(BuildPack(images));
    ASSERT_EQ(pack.problems.size(), 3u) << Describe(pack);
    for (std::size_t i = 0; i < 3; ++i) {
        // The problems follow entry order: i = 0, 1, 2 stand for entries 2, 3 and 4, the last
        // being the image without rows.
        EXPECT_EQ(pack.problems[i].fault, PackFault::kMorePixelsThanImage);
        EXPECT_EQ(pack.problems[i].entry, static_cast<int>(i + 2));
    }
    EXPECT_EQ(pack.entries[0].bytes, images[0].bytes);
    EXPECT_EQ(pack.entries[1].bytes, images[1].bytes);
}

// Counting instead of keeping: the same verdicts and lengths, no bytes held.
TEST(PackCheck, CountsWithoutKeepingTheBlocks) {
    HandBuiltImage tooLong = MakeImage(3, 4, 2, 24, 0);
    tooLong.bytes.push_back(0);
    const std::vector<std::uint8_t> file = BuildPack({MakeImage(1, 5, 3, 8, 1), MakeImage(2, 4, 4, 24, 2), tooLong});
    const CheckedPack kept = CheckPack(file);
    const CheckedPack counted = CheckPack(file, BlockBytes::kCount);
    ASSERT_EQ(counted.entries.size(), 3u);
    ASSERT_EQ(counted.problems.size(), 1u);
    // Using at(0) throws if the keeping check found nothing, where plain indexing would read past
    // the end.
    EXPECT_EQ(counted.problems[0].fault, kept.problems.at(0).fault);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(counted.entries[i].inflated, kept.entries[i].inflated);
        // Compared for the overlong third block too, so both modes must agree on the length even
        // where a block is refused.
        EXPECT_EQ(counted.entries[i].inflatedBytes, kept.entries[i].bytes.size());
        EXPECT_TRUE(counted.entries[i].bytes.empty());
    }
}

// On several workers the blocks are checked side by side; what is found,
// and in which order, is what one finds.
TEST(PackCheck, FindsOnSeveralWorkersWhatOneFinds) {
    HandBuiltImage tooLong = MakeImage(3, 4, 2, 24, 0);
    tooLong.bytes.push_back(0);
    HandBuiltImage badPalette = MakeImage(5, 3, 3, 8, 4);
    // Damaged entries 1, 3 and 4 have sound ones before and between them, so problems listed in
    // the order workers finish could differ from the single worker's list.
    badPalette.entry.paletteBytes -= 4;
    std::vector<std::uint8_t> file = BuildPack({MakeImage(1, 5, 3, 8, 1), tooLong, MakeImage(2, 4, 4, 24, 2),
                                                badPalette, MakeImage(7, 9, 9, 24, 5)});
    file.back() ^= 0xff;  // the last block's Adler-32
    BytesInMemory bytes(file.data(), file.size());
    const CheckedPack one = CheckPack(bytes, BlockBytes::kCount);
    const CheckedPack several = CheckPack(bytes, BlockBytes::kCount, 3);
    // Keeps the comparison from passing on two empty lists.
    ASSERT_GE(one.problems.size(), 3u);
    ASSERT_EQ(several.problems.size(), one.problems.size());
    for (std::size_t i = 0; i < one.problems.size(); ++i) {
        EXPECT_EQ(several.problems[i].fault, one.problems[i].fault) << i;
        EXPECT_EQ(several.problems[i].entry, one.problems[i].entry) << i;
        EXPECT_EQ(several.problems[i].text, one.problems[i].text) << i;
    }
    ASSERT_EQ(several.entries.size(), one.entries.size());
    for (std::size_t i = 0; i < one.entries.size(); ++i) {
        EXPECT_EQ(several.entries[i].inflated, one.entries[i].inflated) << i;
        EXPECT_EQ(several.entries[i].inflatedBytes, one.entries[i].inflatedBytes) << i;
    }
}

// A run-length stream may encode its rows in more bytes than they hold raw;
// an empty image has no rows to encode, whatever its compression.
TEST(PackCheck, AllowsRunLengthStreamsLongerThanTheRawRows) {
    HandBuiltImage rle8 = MakeImage(1, 4, 4, 8, 0);
    rle8.entry.compression = 1;
    rle8.bytes.resize(rle8.bytes.size() + 100, 0x01);
    HandBuiltImage rle4 = MakeImage(2, 4, 4, 4, 0);
    rle4.entry.compression = 2;
    rle4.bytes.resize(rle4.bytes.size() + 100, 0x01);
    HandBuiltImage emptyRle = MakeImage(3, 0, 4, 8, 0);
    emptyRle.entry.compression = 1;
    // With a width of 0 even one pixel byte is too many; the run-length allowance does not apply.
    emptyRle.bytes.push_back(0);

    const CheckedPack pack = CheckPack(BuildPack({rle8, rle4, emptyRle}));
    ASSERT_EQ(pack.problems.size(), 1u);
    EXPECT_EQ(pack.problems[0].fault, PackFault::kMorePixelsThanImage);
    EXPECT_EQ(pack.problems[0].entry, 2);
    EXPECT_EQ(pack.entries[0].bytes, rle8.bytes);
    EXPECT_EQ(pack.entries[1].bytes, rle4.bytes);
}

TEST(PackCheck, RefusesABlockThatIsNoZlibStream) {
    std::vector<std::uint8_t> file = BuildPack({MakeImage(1, 4, 4, 24, 0)});
    const std::size_t block = EntryAt(1);
    // A zlib header names its method in the low four bits of the first byte, 8 for deflate. 0xFF
    // gives 15, so inflating stops at the header and no byte comes out.
    std::fill(file.begin() + block, file.end(), 0xFF);

    const CheckedPack pack = CheckPack(file);
    ASSERT_EQ(pack.problems.size(), 1u);
    EXPECT_EQ(pack.problems[0].fault, PackFault::kBrokenStream);
    EXPECT_FALSE(pack.entries[0].inflated);
    EXPECT_TRUE(pack.entries[0].bytes.empty());
    EXPECT_EQ(pack.entries[0].inflatedBytes, 0u);
}

}  // namespace
