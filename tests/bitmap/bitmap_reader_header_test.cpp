// Files refused before any pixel is read: unreadable, not a bitmap, an
// unknown header kind, or a header or palette cut short.
#include <string>

#include "bitmap_read_fixture.h"

namespace {

// Builds damaged or unsupported bitmap files and checks that the reader refuses each with the
// right code and leaves the caller's outputs alone. Each row of the table starts from a default
// BmpSpec that With alters in one or more fields, and RefusalTest passes it through the fixture's
// Read. Two further tests cover what the table does not: a path with no file behind it and a file
// of zero bytes.
struct RefusalCase {
    const char* name;
    BmpSpec bmp;
    int result;
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.name;
}

// The parameter is a plain function pointer, so the lambdas in the table must stay free of
// captures.
BmpSpec With(void (*change)(BmpSpec&)) {
    BmpSpec bmp;
    change(bmp);
    return bmp;
}

const RefusalCase kRefusals[] = {
    {"FileHeaderOnly", With([](BmpSpec& s) { s.truncateTo = kHeaderAt; }), kBitmapBadHeader},
    {"FileHeaderCutShort", With([](BmpSpec& s) { s.truncateTo = kHeaderAt - 1; }), kBitmapBadHeader},
    {"NotBM", With([](BmpSpec& s) { s.type = 0x4142; }), kBitmapBadHeader},
    {"MBReversed", With([](BmpSpec& s) { s.type = 0x424D; }), kBitmapBadHeader},
    {"HeaderSizeCutShort", With([](BmpSpec& s) { s.truncateTo = kHeaderAt + kHeaderSizeField.width - 1; }),
     kBitmapBadHeader},
    {"InfoHeaderCutShort", With([](BmpSpec& s) { s.truncateTo = kHeaderAt + kInfoHeaderSize - 1; }),
     kBitmapBadHeader},
    {"CoreHeaderCutShort",
     With([](BmpSpec& s) {
         s.headerSize = kCoreHeaderSize;
         s.truncateTo = kHeaderAt + kCoreHeaderSize - 1;
     }),
     kBitmapBadHeader},
    {"HeaderSize108", With([](BmpSpec& s) { s.headerSize = kVersion4HeaderSize; }),
     kBitmapUnknownHeaderSize},
    {"HeaderSize124", With([](BmpSpec& s) { s.headerSize = kVersion5HeaderSize; }),
     kBitmapUnknownHeaderSize},
    {"HeaderSize64", With([](BmpSpec& s) { s.headerSize = 64; }), kBitmapUnknownHeaderSize},
    {"HeaderSize0", With([](BmpSpec& s) { s.headerSize = 0; }), kBitmapUnknownHeaderSize},
    // The header kind is refused even when nothing follows its size.
    {"HeaderSize124Alone",
     With([](BmpSpec& s) {
         s.headerSize = kVersion5HeaderSize;
         // With one byte fewer, as in HeaderSizeCutShort, the result is kBitmapBadHeader, because
         // the size itself is then incomplete.
         s.truncateTo = kHeaderAt + kHeaderSizeField.width;
     }),
     kBitmapUnknownHeaderSize},
    {"InfoPaletteCutShort",
     With([](BmpSpec& s) {
         s.bitCount = 8;
         // 256 entries of 4 bytes need 1024 bytes and 1023 are there, so only the last byte is
         // missing.
         s.truncateTo = kInfoPaletteAt + 255 * 4 + 3;
     }),
     kBitmapBadHeader},
    {"CorePaletteCutInsideAnEntry",
     With([](BmpSpec& s) {
         s.headerSize = kCoreHeaderSize;
         s.bitCount = 8;
         s.truncateTo = kCorePaletteAt + 100 * 3 + 2;
     }),
     kBitmapBadHeader},
    {"CorePaletteCutBetweenEntries",
     With([](BmpSpec& s) {
         s.headerSize = kCoreHeaderSize;
         s.bitCount = 4;
         // 15 of the 16 entries are present and whole, so a check for broken entries alone would
         // let this pass; the total has to be compared too.
         s.truncateTo = kCorePaletteAt + 15 * 3;
     }),
     kBitmapBadHeader},
    {"BitFieldMasksCutShort",
     With([](BmpSpec& s) {
         s.bitCount = 32;
         s.compression = kBitFields;
         s.truncateTo = kInfoPaletteAt + kChannelMasksBytes - 1;
     }),
     kBitmapBadHeader},
    // The palette is checked before the pixels.
    {"PaletteCutAndBitsOffsetPastEnd",
     With([](BmpSpec& s) {
         s.bitCount = 1;
         s.bitsOffsetField = 1u << 20;
         // Two entries need 8 bytes and 7 are there. The bits offset of 1048576 would give
         // kBitmapBadPixels if it were looked at first.
         s.truncateTo = kInfoPaletteAt + 7;
     }),
     kBitmapBadHeader},
};

class RefusalTest : public BitmapReadTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, LeavesEverythingAsTheCallerSetIt) {
    const ReadOutcome outcome = Read(GetParam().bmp);
    EXPECT_EQ(outcome.result, GetParam().result);
    ExpectUntouched(outcome);
}

INSTANTIATE_TEST_SUITE_P(BitmapReader, RefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BitmapReadTest, MissingFileCannotBeOpened) {
    const ReadOutcome outcome = ReadPath(folder.Child(L"нет такого.bmp"));
    EXPECT_EQ(outcome.result, kBitmapCannotOpen);
    ExpectUntouched(outcome);
}

TEST_F(BitmapReadTest, EmptyFileHasNoHeader) {
    // The file exists and opens, so the failure is a bad header and not kBitmapCannotOpen.
    const ReadOutcome outcome = ReadBytes({});
    EXPECT_EQ(outcome.result, kBitmapBadHeader);
    ExpectUntouched(outcome);
}

}  // namespace
