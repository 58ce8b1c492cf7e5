// The 108- and 124-byte headers that today's editors write, taken on request:
// each such file must read exactly as the 40-byte-header file with the same
// fields, palette and pixels; the classic reading still refuses them.
#include <string>

#include "bitmap_read_fixture.h"

namespace {

// Compares readings of the same image under different header sizes. LaterHeaderTest builds one
// bitmap per table row, reads it with the 40-byte header as a baseline, then sets the fixture's
// headers member and expects the two longer headers to give equal fields and bytes. A second table
// holds files that stay refused even with that setting on. The setting steers each Read that
// follows it, so where a test assigns it matters; GoogleTest makes a new fixture object per test,
// so it does not leak into the next one.
struct KindCase {
    const char* name;
    std::uint16_t bitCount;
    std::uint32_t compression;
    std::uint32_t coloursUsed;
    // The empty braces in the table leave this without a value, which differs from holding an
    // empty vector.
    std::optional<Bytes> pixels;  // unset: raw rows
};

void PrintTo(const KindCase& c, std::ostream* out) {
    *out << c.name;
}

// A run-length stream of 4 x 2 pixels; its bytes are passed on, not decoded.
const Bytes kRunLengthStream = {0x04, 0x01, 0x00, 0x00, 0x04, 0x02, 0x00, 0x01};

const KindCase kKinds[] = {
    {"Bits1", 1, 0, 0, {}},
    {"Bits4ColoursUsed5", 4, 0, 5, {}},
    {"Bits8", 8, 0, 0, {}},
    {"Bits8ColoursUsed16", 8, 0, 16, {}},
    {"Bits16", 16, 0, 0, {}},
    {"Bits16BitFields", 16, kBitFields, 0, {}},
    {"Bits16BitFieldsColoursUsed2", 16, kBitFields, 2, {}},
    {"Bits24", 24, 0, 0, {}},
    {"Bits32BitFields", 32, kBitFields, 0, {}},
    {"Rle8", 8, kRle8, 0, kRunLengthStream},
    {"Rle4", 4, kRle4, 0, kRunLengthStream},
};

class LaterHeaderTest : public BitmapReadTest, public ::testing::WithParamInterface<KindCase> {
protected:
    BmpSpec Bitmap(std::uint32_t headerSize) const {
        const KindCase& c = GetParam();
        BmpSpec bmp;
        bmp.headerSize = headerSize;
        // An odd width brings row padding into play: 5 pixels at 24 bits are 15 bytes, stored as
        // 16, so three rows take 48.
        bmp.width = 5;
        bmp.height = 3;
        bmp.bitCount = c.bitCount;
        bmp.compression = c.compression;
        bmp.coloursUsed = c.coloursUsed;
        // Not zero, so that a later-header reading which cleared this field would differ from the
        // classic one.
        bmp.coloursImportant = 2;
        bmp.pixels = c.pixels;
        return bmp;
    }
};

TEST_P(LaterHeaderTest, ReadsAsTheFortyByteHeaderItBeginsWith) {
    // The baseline is read before headers changes, so it comes from the classic reading. It has to
    // load, or the comparisons below would only match one failed read against another.
    const ReadOutcome classic = Read(Bitmap(kInfoHeaderSize));
    ASSERT_EQ(classic.result, kBitmapLoaded);
    headers = BitmapHeaders::kWithLaterVersions;
    for (const std::uint32_t headerSize : {kVersion4HeaderSize, kVersion5HeaderSize}) {
        const ReadOutcome later = Read(Bitmap(headerSize));
        ASSERT_EQ(later.result, kBitmapLoaded) << headerSize;
        EXPECT_EQ(later.desc.paletteBytes, classic.desc.paletteBytes) << headerSize;
        EXPECT_EQ(later.desc.width, classic.desc.width) << headerSize;
        EXPECT_EQ(later.desc.height, classic.desc.height) << headerSize;
        EXPECT_EQ(later.desc.bitCount, classic.desc.bitCount) << headerSize;
        EXPECT_EQ(later.desc.compression, classic.desc.compression) << headerSize;
        EXPECT_EQ(later.desc.pixelBytes, classic.desc.pixelBytes) << headerSize;
        EXPECT_EQ(later.desc.coloursUsed, classic.desc.coloursUsed) << headerSize;
        EXPECT_EQ(later.desc.coloursImportant, classic.desc.coloursImportant) << headerSize;
        EXPECT_EQ(later.PaletteBytes(), classic.PaletteBytes()) << headerSize;
        EXPECT_EQ(later.PixelBytes(), classic.PixelBytes()) << headerSize;
        // The two reads may place their palettes at different addresses, so only null or not null
        // is compared.
        EXPECT_EQ(later.palette == nullptr, classic.palette == nullptr) << headerSize;
    }
}

TEST_P(LaterHeaderTest, ClassicReadingRefusesThem) {
    for (const std::uint32_t headerSize : {kVersion4HeaderSize, kVersion5HeaderSize}) {
        // The headers member keeps the fixture's setting here; assigning it as the test above does
        // would make these files load.
        const ReadOutcome outcome = Read(Bitmap(headerSize));
        EXPECT_EQ(outcome.result, kBitmapUnknownHeaderSize) << headerSize;
        ExpectUntouched(outcome);
    }
}

INSTANTIATE_TEST_SUITE_P(BitmapReader, LaterHeaderTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

struct LaterRefusalCase {
    const char* name;
    BmpSpec bmp;
    int result;
};

void PrintTo(const LaterRefusalCase& c, std::ostream* out) {
    *out << c.name;
}

BmpSpec Version5(void (*change)(BmpSpec&)) {
    BmpSpec bmp;
    // Set before change runs, so that a case can replace it, as HeaderSize64 and HeaderSize56 do.
    bmp.headerSize = kVersion5HeaderSize;
    change(bmp);
    return bmp;
}

const LaterRefusalCase kLaterRefusals[] = {
    {"Jpeg", Version5([](BmpSpec& s) { s.compression = 4; }), kBitmapUnknownHeaderSize},
    {"Png", Version5([](BmpSpec& s) { s.compression = 5; }), kBitmapUnknownHeaderSize},
    {"AlphaBitFields",
     Version5([](BmpSpec& s) {
         s.bitCount = 32;
         // The Bits32BitFields row of kKinds loads with the same depth and header, so it is this
         // compression value that brings the refusal.
         s.compression = 6;
     }),
     kBitmapUnknownHeaderSize},
    // Only the two later versions join the classic ones.
    {"HeaderSize64", Version5([](BmpSpec& s) { s.headerSize = 64; }), kBitmapUnknownHeaderSize},
    {"HeaderSize56", Version5([](BmpSpec& s) { s.headerSize = 56; }), kBitmapUnknownHeaderSize},
    {"FirstFortyBytesCutShort", Version5([](BmpSpec& s) { s.truncateTo = kHeaderAt + kInfoHeaderSize - 1; }),
     kBitmapBadHeader},
    // The palette lies behind the whole header, which here ends the file.
    {"PaletteBehindTheHeaderMissing",
     Version5([](BmpSpec& s) {
         s.bitCount = 8;
         // The 256 entries of an 8-bit palette would need 1024 bytes here, and none follow.
         s.truncateTo = kHeaderAt + kVersion5HeaderSize;
     }),
     kBitmapBadHeader},
    {"MasksCutShort",
     Version5([](BmpSpec& s) {
         s.bitCount = 32;
         s.compression = kBitFields;
         // The masks lie inside the header, so this cut falls there too, one byte before the last
         // mask is complete.
         s.truncateTo = kHeaderAt + kChannelMasksOffset + kChannelMasksBytes - 1;
     }),
     kBitmapBadHeader},
};

class LaterRefusalTest : public BitmapReadTest, public ::testing::WithParamInterface<LaterRefusalCase> {};

TEST_P(LaterRefusalTest, LeavesEverythingAsTheCallerSetIt) {
    // Without this the classic reading would refuse the size of a version 5 header at once, and
    // the compression cases would pass without their compression being looked at.
    headers = BitmapHeaders::kWithLaterVersions;
    const ReadOutcome outcome = Read(GetParam().bmp);
    EXPECT_EQ(outcome.result, GetParam().result);
    ExpectUntouched(outcome);
}

INSTANTIATE_TEST_SUITE_P(BitmapReader, LaterRefusalTest, ::testing::ValuesIn(kLaterRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// A version 5 bit-field image keeps its masks in the header: the palette
// block must be those masks, not the first pixels behind the header.
TEST_F(BitmapReadTest, LaterHeaderMasksComeFromInsideTheHeader) {
    headers = BitmapHeaders::kWithLaterVersions;
    BmpSpec bmp;
    bmp.headerSize = kVersion5HeaderSize;
    bmp.bitCount = 32;
    bmp.compression = kBitFields;
    bmp.palette = ChannelMasks(0x00FF0000, 0x0000FF00, 0x000000FF);
    const ReadOutcome outcome = Read(bmp);
    ASSERT_EQ(outcome.result, kBitmapLoaded);
    EXPECT_EQ(outcome.PaletteBytes(), ChannelMasks(0x00FF0000, 0x0000FF00, 0x000000FF));
    EXPECT_EQ(outcome.PixelBytes(), DefaultPixels(bmp));
}

}  // namespace
