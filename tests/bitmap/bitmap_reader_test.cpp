// Files the reader accepts: every depth with both header kinds.
#include <string>

#include "bitmap_read_fixture.h"

namespace {

// Reads well-formed files and checks the description, palette and pixel block handed back.
// DepthTest writes a small image for each table row, and ExpectedPalette turns the palette stored
// in the file into the form the reader should deliver. Fields the reader should not set are
// compared with the sentinel description. The tests after it cover single rules: masks passed on
// unchanged, unsigned core dimensions, run-length data left compressed, and a palette found by its
// place behind the header.
struct DepthCase {
    const char* name;
    std::uint32_t headerSize;
    std::uint16_t bitCount;
    std::uint32_t compression;
    std::uint32_t coloursUsed;
    // Counted as handed back, at 4 bytes each, so a core palette of 256 entries occupies 768 bytes
    // in the file but is expected as 1024.
    std::uint32_t paletteEntries;
};

void PrintTo(const DepthCase& c, std::ostream* out) {
    *out << c.name;
}

// With no colours-used value, depths 1, 2, 4 and 8 get two to the power of the depth. A non-zero
// value replaces that count but is capped by it, so 16 stays 16 and 300 becomes 256. Bit fields
// get three masks, or two when colours used says 2. Plain 16, 24 and 32 bits have no palette
// whatever the field says, and the odd depths 3 and 0 still load without one.
const DepthCase kDepthCases[] = {
    {"Core1", kCoreHeaderSize, 1, 0, 0, 2},
    {"Core2", kCoreHeaderSize, 2, 0, 0, 4},
    {"Core4", kCoreHeaderSize, 4, 0, 0, 16},
    {"Core8", kCoreHeaderSize, 8, 0, 0, 256},
    {"Core16", kCoreHeaderSize, 16, 0, 0, 0},
    {"Core24", kCoreHeaderSize, 24, 0, 0, 0},
    {"Core32", kCoreHeaderSize, 32, 0, 0, 0},
    {"Core3", kCoreHeaderSize, 3, 0, 0, 0},
    {"Info1", kInfoHeaderSize, 1, 0, 0, 2},
    {"Info2", kInfoHeaderSize, 2, 0, 0, 4},
    {"Info4", kInfoHeaderSize, 4, 0, 0, 16},
    {"Info8", kInfoHeaderSize, 8, 0, 0, 256},
    {"Info8ColoursUsed16", kInfoHeaderSize, 8, 0, 16, 16},
    {"Info8ColoursUsed300", kInfoHeaderSize, 8, 0, 300, 256},
    {"Info16", kInfoHeaderSize, 16, 0, 0, 0},
    {"Info16BitFields", kInfoHeaderSize, 16, kBitFields, 0, 3},
    {"Info16BitFieldsColoursUsed2", kInfoHeaderSize, 16, kBitFields, 2, 2},
    {"Info24", kInfoHeaderSize, 24, 0, 0, 0},
    {"Info24ColoursUsed5", kInfoHeaderSize, 24, 0, 5, 0},
    {"Info32", kInfoHeaderSize, 32, 0, 0, 0},
    {"Info32BitFields", kInfoHeaderSize, 32, kBitFields, 0, 3},
    {"Info3", kInfoHeaderSize, 3, 0, 0, 0},
    {"Info0", kInfoHeaderSize, 0, 0, 0, 0},
};

// The palette block the reader must hand back for the bytes stored in the file.
Bytes ExpectedPalette(const BmpSpec& bmp, const Bytes& stored, std::uint32_t entries) {
    if (bmp.headerSize != kCoreHeaderSize)
        return Bytes(stored.begin(), stored.begin() + entries * 4);
    Bytes widened;
    for (std::uint32_t entry = 0; entry < entries; ++entry) {
        // Core entries are 3 bytes wide, so entry 1 is taken from bytes 3 to 5 and lands at bytes
        // 4 to 7, with a zero as its fourth byte.
        widened.insert(widened.end(), stored.begin() + entry * 3, stored.begin() + entry * 3 + 3);
        widened.push_back(0);
    }
    return widened;
}

class DepthTest : public BitmapReadTest, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(DepthTest, DeliversPaletteAndRowsAsStored) {
    const DepthCase& c = GetParam();
    BmpSpec bmp;
    bmp.headerSize = c.headerSize;
    bmp.width = 5;
    bmp.height = 3;
    bmp.bitCount = c.bitCount;
    bmp.compression = c.compression;
    bmp.coloursUsed = c.coloursUsed;
    bmp.coloursImportant = 7;
    const ReadOutcome outcome = Read(bmp);
    ASSERT_EQ(outcome.result, kBitmapLoaded);

    const bool core = c.headerSize == kCoreHeaderSize;
    const BitmapDesc sentinel = SentinelDesc();
    EXPECT_EQ(outcome.desc.paletteBytes, c.paletteEntries * 4);
    EXPECT_EQ(outcome.desc.width, 5);
    EXPECT_EQ(outcome.desc.height, 3);
    EXPECT_EQ(outcome.desc.bitCount, c.bitCount);
    EXPECT_EQ(outcome.desc.compression, c.compression);
    // A core header has no colour counts, so the reader must write zeros here and not leave the
    // sentinel values standing.
    EXPECT_EQ(outcome.desc.coloursUsed, core ? 0u : c.coloursUsed);
    EXPECT_EQ(outcome.desc.coloursImportant, core ? 0u : 7u);
    // Planes and resolution keep the caller's values even when the read succeeds.
    EXPECT_EQ(outcome.desc.planes, sentinel.planes);
    EXPECT_EQ(outcome.desc.xPelsPerMeter, sentinel.xPelsPerMeter);
    EXPECT_EQ(outcome.desc.yPelsPerMeter, sentinel.yPelsPerMeter);

    const Bytes rows = DefaultPixels(bmp);
    EXPECT_EQ(outcome.desc.pixelBytes, rows.size());
    // A new block is expected at every depth, the 0-bit case included.
    ASSERT_NE(outcome.pixels, nullptr);
    EXPECT_NE(outcome.pixels.get(), outcome.pixelsBefore);
    EXPECT_EQ(outcome.PixelBytes(), rows);

    if (c.paletteEntries == 0) {
        EXPECT_EQ(outcome.palette.get(), outcome.paletteBefore) << "no palette, so the caller's pointer stays";
    } else {
        ASSERT_NE(outcome.palette.get(), outcome.paletteBefore);
        EXPECT_EQ(outcome.PaletteBytes(), ExpectedPalette(bmp, DefaultPalette(bmp), c.paletteEntries));
    }
}

INSTANTIATE_TEST_SUITE_P(BitmapReader, DepthTest, ::testing::ValuesIn(kDepthCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BitmapReadTest, BitFieldMasksArriveAsTheyStand) {
    BmpSpec bmp;
    bmp.bitCount = 16;
    bmp.compression = kBitFields;
    bmp.palette = ChannelMasks(0x7C00, 0x03E0, 0x001F);
    const ReadOutcome outcome = Read(bmp);
    ASSERT_EQ(outcome.result, kBitmapLoaded);
    EXPECT_EQ(outcome.PaletteBytes(), *bmp.palette);
}

TEST_F(BitmapReadTest, CoreHeaderDimensionsAreUnsigned) {
    // Both 40000s exceed 32767; read as signed 16-bit numbers they would come out as -25536.
    for (const auto& [width, height] : {std::pair{40000, 2}, std::pair{1, 40000}}) {
        BmpSpec bmp;
        bmp.headerSize = kCoreHeaderSize;
        bmp.width = width;
        bmp.height = height;
        // One bit per pixel keeps the files small: 40000 pixels fit in a row of 5000 bytes.
        bmp.bitCount = 1;
        const ReadOutcome outcome = Read(bmp);
        ASSERT_EQ(outcome.result, kBitmapLoaded) << width << " x " << height;
        EXPECT_EQ(outcome.desc.width, width);
        EXPECT_EQ(outcome.desc.height, height);
        EXPECT_EQ(outcome.PixelBytes(), DefaultPixels(bmp));
    }
}

TEST_F(BitmapReadTest, RunLengthDataPassesThroughCompressed) {
    struct RunLengthCase {
        std::uint16_t bitCount;
        std::uint32_t compression;
        Bytes stream;
    };
    const RunLengthCase cases[] = {
        {8, 1, {0x10, 0x05, 0x00, 0x00, 0x10, 0x06, 0x00, 0x01}},
        {4, 2, {0x10, 0x12, 0x00, 0x00, 0x03, 0x34, 0x00, 0x01}},
    };
    for (const RunLengthCase& c : cases) {
        BmpSpec bmp;
        // Raw rows of 16 x 2 would take 32 bytes at 8 bits and 16 at 4 bits, while each stream has
        // 8, so the length delivered shows which limit was applied.
        bmp.width = 16;
        bmp.height = 2;
        bmp.bitCount = c.bitCount;
        bmp.compression = c.compression;
        bmp.pixels = c.stream;
        const ReadOutcome outcome = Read(bmp);
        ASSERT_EQ(outcome.result, kBitmapLoaded) << c.compression;
        EXPECT_EQ(outcome.desc.compression, c.compression);
        // Limited by the file size field, not by what the rows would need.
        EXPECT_EQ(outcome.PixelBytes(), c.stream);
    }
}

TEST_F(BitmapReadTest, PaletteComesFromBehindTheHeaderWhateverTheBitsOffset) {
    BmpSpec bmp;
    bmp.bitCount = 4;
    const Bytes rows = DefaultPixels(bmp);
    // 32 bytes of something else between palette and pixels.
    Bytes gapThenRows(32, 0xEE);
    gapThenRows.insert(gapThenRows.end(), rows.begin(), rows.end());
    bmp.pixels = gapThenRows;
    // Skips the 64 palette bytes and the 32 filler bytes. A reader that found the palette by
    // counting back 64 bytes from this offset would start 32 bytes too late and pick up filler.
    bmp.bitsOffsetField = static_cast<std::uint32_t>(PaletteOffset(bmp) + 16 * 4 + 32);
    const ReadOutcome outcome = Read(bmp);
    ASSERT_EQ(outcome.result, kBitmapLoaded);
    EXPECT_EQ(outcome.PaletteBytes(), DefaultPalette(bmp));
    EXPECT_EQ(outcome.PixelBytes(), rows);
}

}  // namespace
