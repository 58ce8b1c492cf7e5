// The BMP header tables against bytes written out by hand: every field at
// its offset, least significant byte first, and decoded back to its value.
// The reader, the extractor and the tests' writer all go through these
// tables, so these bytes are what holds the layout to the format.
#include "bitmap/bitmap_header_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The check behind the tables' static_asserts refuses gaps, overlaps, a
// record that ends early or late, and fields too wide for the functions.
static_assert(FillsRecord({{0, 2}, {2, 4}}, 6), "adjoining fields fill their record");
static_assert(!FillsRecord({{0, 2}, {3, 2}}, 5), "a gap");
static_assert(!FillsRecord({{0, 4}, {2, 2}}, 4), "an overlap");
static_assert(!FillsRecord({{0, 2}, {2, 2}}, 6), "a record longer than its fields");
static_assert(!FillsRecord({{0, 4}, {4, 4}}, 6), "a record shorter than its fields");
static_assert(!FillsRecord({{0, 8}}, 8), "a field wider than 32 bits");

template <std::size_t size>
Bytes Of(const std::uint8_t (&bytes)[size]) {
    return Bytes(bytes, bytes + size);
}

const std::uint8_t kFileHeaderBytesWritten[kFileHeaderBytes] = {
    0x42, 0x4D,              // type "BM"
    0x01, 0x02, 0x03, 0x04,  // file size
    0x05, 0x06,              // reserved
    0x07, 0x08,              // reserved
    0x09, 0x0A, 0x0B, 0x0C,  // bits offset
};

TEST(BitmapHeaderFormat, FileHeaderFieldsAreLittleEndianAtTheirOffsets) {
    BitmapFileHeader header;
    header.type = kBitmapType;
    header.fileSize = 0x04030201;
    header.reserved1 = 0x0605;
    header.reserved2 = 0x0807;
    header.bitsOffset = 0x0C0B0A09;
    std::uint8_t bytes[kFileHeaderBytes];
    EncodeFileHeader(header, bytes);
    EXPECT_EQ(Of(bytes), Of(kFileHeaderBytesWritten));

    const BitmapFileHeader decoded = DecodeFileHeader(kFileHeaderBytesWritten);
    EXPECT_EQ(decoded.type, 0x4D42);
    EXPECT_EQ(decoded.fileSize, header.fileSize);
    EXPECT_EQ(decoded.reserved1, header.reserved1);
    EXPECT_EQ(decoded.reserved2, header.reserved2);
    EXPECT_EQ(decoded.bitsOffset, header.bitsOffset);
}

// Width and height of a core header are unsigned 16-bit fields: 0xFFFE is
// 65534, not -2.
const std::uint8_t kCoreHeaderBytesWritten[kCoreHeaderSize] = {
    0x0C, 0x00, 0x00, 0x00,  // size 12
    0xFE, 0xFF,              // width 65534
    0x02, 0x01,              // height 258
    0x01, 0x00,              // planes
    0x08, 0x00,              // bit count
};

TEST(BitmapHeaderFormat, CoreHeaderFieldsAreLittleEndianAtTheirOffsets) {
    BitmapCoreHeader header;
    header.size = kCoreHeaderSize;
    header.width = 65534;
    header.height = 258;
    header.planes = 1;
    header.bitCount = 8;
    std::uint8_t bytes[kCoreHeaderSize];
    EncodeCoreHeader(header, bytes);
    EXPECT_EQ(Of(bytes), Of(kCoreHeaderBytesWritten));

    const BitmapCoreHeader decoded = DecodeCoreHeader(kCoreHeaderBytesWritten);
    EXPECT_EQ(decoded.size, 12u);
    EXPECT_EQ(decoded.width, 65534);
    EXPECT_EQ(decoded.height, 258);
    EXPECT_EQ(decoded.planes, 1);
    EXPECT_EQ(decoded.bitCount, 8);
}

// One value per field whose bytes all differ, with negative signed fields.
BitmapInfoHeader DistinctInfoHeader() {
    BitmapInfoHeader header;
    header.size = kVersion5HeaderSize;
    header.width = 0x00030201;
    header.height = -320;
    header.planes = 1;
    header.bitCount = 16;
    header.compression = 3;
    header.imageSize = 0x11223344;
    header.xPelsPerMeter = 2835;
    header.yPelsPerMeter = -2;
    header.coloursUsed = 0x00010000;
    header.coloursImportant = 0x7F;
    return header;
}

const std::uint8_t kInfoHeaderBytesWritten[kInfoHeaderSize] = {
    0x7C, 0x00, 0x00, 0x00,  // size 124
    0x01, 0x02, 0x03, 0x00,  // width
    0xC0, 0xFE, 0xFF, 0xFF,  // height -320
    0x01, 0x00,              // planes
    0x10, 0x00,              // bit count 16
    0x03, 0x00, 0x00, 0x00,  // compression 3
    0x44, 0x33, 0x22, 0x11,  // image size
    0x13, 0x0B, 0x00, 0x00,  // 2835 pixels per metre across
    0xFE, 0xFF, 0xFF, 0xFF,  // -2 down
    0x00, 0x00, 0x01, 0x00,  // colours used 65536
    0x7F, 0x00, 0x00, 0x00,  // colours important
};

TEST(BitmapHeaderFormat, InfoHeaderFieldsAreLittleEndianAtTheirOffsets) {
    std::uint8_t bytes[kInfoHeaderSize];
    EncodeInfoHeader(DistinctInfoHeader(), bytes);
    EXPECT_EQ(Of(bytes), Of(kInfoHeaderBytesWritten));
}

TEST(BitmapHeaderFormat, InfoHeaderDecodesToTheFieldsItWasEncodedFrom) {
    const BitmapInfoHeader decoded = DecodeInfoHeader(kInfoHeaderBytesWritten);
    const BitmapInfoHeader expected = DistinctInfoHeader();
    EXPECT_EQ(decoded.size, expected.size);
    EXPECT_EQ(decoded.width, expected.width);
    EXPECT_EQ(decoded.height, expected.height);
    EXPECT_EQ(decoded.planes, expected.planes);
    EXPECT_EQ(decoded.bitCount, expected.bitCount);
    EXPECT_EQ(decoded.compression, expected.compression);
    EXPECT_EQ(decoded.imageSize, expected.imageSize);
    EXPECT_EQ(decoded.xPelsPerMeter, expected.xPelsPerMeter);
    EXPECT_EQ(decoded.yPelsPerMeter, expected.yPelsPerMeter);
    EXPECT_EQ(decoded.coloursUsed, expected.coloursUsed);
    EXPECT_EQ(decoded.coloursImportant, expected.coloursImportant);
}

TEST(BitmapHeaderFormat, ExtremeSignedDimensionsSurviveTheRoundTrip) {
    for (const std::int32_t value : {INT32_MIN, -1, 0, INT32_MAX}) {
        BitmapInfoHeader header;
        header.width = value;
        header.height = value;
        std::uint8_t bytes[kInfoHeaderSize];
        EncodeInfoHeader(header, bytes);
        const BitmapInfoHeader decoded = DecodeInfoHeader(bytes);
        EXPECT_EQ(decoded.width, value);
        EXPECT_EQ(decoded.height, value);
    }
}

TEST(BitmapHeaderFormat, ChannelMasksAreRedGreenBlueInThatOrder) {
    std::uint8_t bytes[kChannelMasksBytes];
    EncodeChannelMasks({0x0000F800, 0x000007E0, 0x0000001F}, bytes);
    const std::uint8_t written[kChannelMasksBytes] = {0x00, 0xF8, 0x00, 0x00, 0xE0, 0x07,
                                                      0x00, 0x00, 0x1F, 0x00, 0x00, 0x00};
    EXPECT_EQ(Of(bytes), Of(written));
}

// Every information header begins with its size; the masks of a bit-field
// image begin 40 bytes into it, whatever its kind.
TEST(BitmapHeaderFormat, EveryHeaderKindTellsItsSizeInItsFirstFourBytes) {
    EXPECT_EQ(GetField(kCoreHeaderBytesWritten, kHeaderSizeField), 12u);
    EXPECT_EQ(GetField(kInfoHeaderBytesWritten, kHeaderSizeField), 124u);
    EXPECT_EQ(kChannelMasksOffset, 40u);
}

}  // namespace
