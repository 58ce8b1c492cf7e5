// How much pixel data the reader takes: the smaller of what the file header
// places behind the bits offset and what the dimensions need (for a
// run-length stream the whole of it), and never a block larger than the file
// can fill.
#include <limits>
#include <string>

#include "bitmap_read_fixture.h"
#include "support/nothrow_allocation_probe.h"

namespace {

constexpr std::uint32_t kBitsOffset = kInfoPaletteAt;  // 24 bits: no palette

// 4 x 4 at 24 bits: rows of 12 bytes, 48 in all.
BmpSpec SmallTrueColour() {
    BmpSpec bmp;
    bmp.width = 4;
    bmp.height = 4;
    bmp.bitCount = 24;
    return bmp;
}

struct SizeCase {
    const char* name;
    BmpSpec bmp;
    int result;
    std::uint32_t pixelBytes;  // on success
};

void PrintTo(const SizeCase& c, std::ostream* out) {
    *out << c.name;
}

BmpSpec With(void (*change)(BmpSpec&)) {
    BmpSpec bmp = SmallTrueColour();
    change(bmp);
    return bmp;
}

const SizeCase kSizeCases[] = {
    {"AsStored", SmallTrueColour(), kBitmapLoaded, 48},
    {"FileSizeFieldBelowTheRows", With([](BmpSpec& s) { s.fileSizeField = kBitsOffset + 20; }),
     kBitmapLoaded, 20},
    {"FileSizeFieldBeyondTheFileRowsPresent", With([](BmpSpec& s) { s.fileSizeField = 1u << 30; }),
     kBitmapLoaded, 48},
    {"TrailingBytesAreLeftOut",
     With([](BmpSpec& s) {
         s.pixels = Bytes(100, 0x11);
         s.fileSizeField = 1u << 30;
     }),
     kBitmapLoaded, 48},
    {"FileSizeFieldBeyondTheFileRowsMissing",
     With([](BmpSpec& s) {
         s.height = 8;
         s.pixels = Bytes(48, 0x22);
         s.fileSizeField = 1u << 30;
     }),
     kBitmapBadPixels, 0},
    {"RowsCutShort", With([](BmpSpec& s) { s.truncateTo = kBitsOffset + 47; }), kBitmapBadPixels, 0},
    {"NegativeHeight", With([](BmpSpec& s) { s.height = -4; }), kBitmapBadPixels, 0},
    {"FileSizeFieldBelowTheBitsOffset", With([](BmpSpec& s) { s.fileSizeField = kBitsOffset - 1; }),
     kBitmapBadPixels, 0},
    {"FileSizeFieldAtTheBitsOffset", With([](BmpSpec& s) { s.fileSizeField = kBitsOffset; }),
     kBitmapLoaded, 0},
    {"BitsOffsetPastTheEnd", With([](BmpSpec& s) { s.bitsOffsetField = 5000; s.fileSizeField = 6000; }),
     kBitmapBadPixels, 0},
    // Nothing to read, so where the pixels would be does not matter.
    {"BitsOffsetPastTheEndNothingToRead",
     With([](BmpSpec& s) {
         s.bitsOffsetField = 5000;
         s.fileSizeField = 5000;
     }),
     kBitmapLoaded, 0},
    {"BitsOffsetPastTheEndZeroWidth",
     With([](BmpSpec& s) {
         s.width = 0;
         s.bitsOffsetField = std::numeric_limits<std::uint32_t>::max();
         s.fileSizeField = std::numeric_limits<std::uint32_t>::max();
     }),
     kBitmapLoaded, 0},
    // Noisy images encode longer than their raw rows: the whole stream counts.
    {"Rle8StreamLongerThanTheRows",
     With([](BmpSpec& s) {
         s.bitCount = 8;
         s.compression = kRle8;
         s.pixels = Bytes(70, 0x01);  // raw rows: 16 bytes
     }),
     kBitmapLoaded, 70},
    {"Rle4StreamLongerThanTheRows",
     With([](BmpSpec& s) {
         s.bitCount = 4;
         s.compression = kRle4;
         s.pixels = Bytes(33, 0x01);  // raw rows: 16 bytes
     }),
     kBitmapLoaded, 33},
    {"RleStreamShorterThanTheRows",
     With([](BmpSpec& s) {
         s.bitCount = 8;
         s.compression = kRle8;
         s.pixels = Bytes(6, 0x01);
     }),
     kBitmapLoaded, 6},
    {"RleFileSizeFieldBeyondTheFile",
     With([](BmpSpec& s) {
         s.bitCount = 8;
         s.compression = kRle8;
         s.pixels = Bytes(70, 0x01);
         s.fileSizeField = 1u << 30;
     }),
     kBitmapBadPixels, 0},
    {"RleFileSizeFieldBelowTheBitsOffset",
     With([](BmpSpec& s) {
         s.bitCount = 8;
         s.compression = kRle8;
         s.fileSizeField = 10;
     }),
     kBitmapBadPixels, 0},
    // Without rows to encode, nothing is taken, as for raw pixels.
    {"RleZeroWidth",
     With([](BmpSpec& s) {
         s.width = 0;
         s.bitCount = 8;
         s.compression = kRle8;
         s.pixels = Bytes(8, 0x01);
     }),
     kBitmapLoaded, 0},
    {"RleNegativeHeight",
     With([](BmpSpec& s) {
         s.height = -4;
         s.bitCount = 4;
         s.compression = kRle4;
         s.pixels = Bytes(8, 0x01);
     }),
     kBitmapBadPixels, 0},
    {"BitsOffsetBeyondLongOffsets",
     With([](BmpSpec& s) {
         s.bitsOffsetField = 0xFFFFFF00u;
         s.fileSizeField = std::numeric_limits<std::uint32_t>::max();
     }),
     kBitmapBadPixels, 0},
};

class PixelSizeTest : public BitmapReadTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(PixelSizeTest, TakesTheSmallerAmount) {
    const SizeCase& c = GetParam();
    const ReadOutcome outcome = Read(c.bmp);
    ASSERT_EQ(outcome.result, c.result);
    if (c.result != kBitmapLoaded) {
        ExpectUntouched(outcome);
        return;
    }
    ASSERT_NE(outcome.pixels, nullptr);
    EXPECT_NE(outcome.pixels.get(), outcome.pixelsBefore);
    EXPECT_EQ(outcome.desc.pixelBytes, c.pixelBytes);
    // The block is the file's bytes from the bits offset on.
    const Bytes file = BuildBmp(c.bmp);
    const std::size_t from =
        c.bmp.bitsOffsetField.value_or(PaletteOffset(c.bmp) + DefaultPalette(c.bmp).size());
    if (c.pixelBytes > 0) {
        EXPECT_EQ(outcome.PixelBytes(), Bytes(file.begin() + from, file.begin() + from + c.pixelBytes));
    }
}

INSTANTIATE_TEST_SUITE_P(BitmapReader, PixelSizeTest, ::testing::ValuesIn(kSizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Headers that claim far more than the small file holds.
TEST_F(BitmapReadTest, ClaimedGigabytesAskForNoLargeBlock) {
    const std::int32_t kHuge = std::numeric_limits<std::int32_t>::max();
    const std::pair<std::int32_t, std::int32_t> dimensions[] = {{30000, 30000}, {kHuge, kHuge}, {kHuge, 2}};
    for (const auto& [width, height] : dimensions) {
        BmpSpec bmp = SmallTrueColour();
        bmp.width = width;
        bmp.height = height;
        bmp.bitCount = 32;
        bmp.pixels = Bytes(64, 0x33);
        bmp.fileSizeField = std::numeric_limits<std::uint32_t>::max();
        const NothrowAllocationProbe probe;
        const ReadOutcome outcome = Read(bmp);
        EXPECT_EQ(outcome.result, kBitmapBadPixels) << width << " x " << height;
        ExpectUntouched(outcome);
        EXPECT_LE(probe.Largest(), 1024u) << width << " x " << height;
    }
}

// A file that really holds 2 GiB behind its bits offset, as its header says:
// a block that large would wrap once the conversion adds a palette to it in
// 32 bits, so it is refused before any memory is asked for.
TEST_F(BitmapReadTest, PixelBlockBeyondTheSigned32BitRangeIsRefused) {
    BmpSpec bmp = SmallTrueColour();
    bmp.width = 32768;
    bmp.height = 32768;  // 3 GiB of rows
    bmp.pixels = Bytes(64, 0x44);
    const std::uintmax_t fileSize = kBitsOffset + (std::uintmax_t{1} << 31);
    bmp.fileSizeField = static_cast<std::uint32_t>(fileSize);
    ASSERT_TRUE(WriteFileBytes(bitmapPath, BuildBmp(bmp)));
    std::filesystem::resize_file(bitmapPath, fileSize);  // sparse: no disk space is used
    const NothrowAllocationProbe probe;
    const ReadOutcome outcome = ReadPath(bitmapPath);
    EXPECT_EQ(outcome.result, kBitmapBadPixels);
    ExpectUntouched(outcome);
    EXPECT_LE(probe.Largest(), 1024u);
}

TEST_F(BitmapReadTest, MemoryThatCannotBeObtainedFailsTheRead) {
    // Limits below the pixel block (4096 bytes) and below the palette (1024).
    for (const std::size_t limit : {std::size_t{2048}, std::size_t{512}}) {
        BmpSpec bmp;
        bmp.width = 64;
        bmp.height = 64;
        bmp.bitCount = 8;
        const NothrowAllocationProbe probe(limit);
        const ReadOutcome outcome = Read(bmp);
        EXPECT_EQ(outcome.result, kBitmapBadPixels) << limit;
        ExpectUntouched(outcome);
    }
}

}  // namespace
