/*
 * Pins the on-disk layout of the pack's 16-byte header and 36-byte table entries. Encoder output
 * is compared with byte sequences written out by hand, and the decoders are then checked against
 * the field values those bytes stand for. A round trip alone would still pass if encoder and
 * decoder shared the same mistake, so the literal bytes are what hold the format fixed. The
 * remaining cases cover the limits: an empty pack, extreme signed values and the largest image
 * count.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pack/pack_format.h"
#include "pack/pack_writer.h"

namespace {

// Copies the encoded array into a vector because EXPECT_EQ on raw arrays would compare addresses,
// not contents.
std::vector<std::uint8_t> HeaderBytes(const ResourceHeader& header) {
    std::uint8_t bytes[kHeaderBytes];
    EncodeHeader(header, bytes);
    return std::vector<std::uint8_t>(bytes, bytes + kHeaderBytes);
}

struct TwoImageHeaderCase {
    std::uint16_t hiRes;
    std::vector<std::uint8_t> bytes;
};

TEST(PackFormat, HeaderOfTwoImagesDiffersOnlyInTheResolutionFlag) {
    const TwoImageHeaderCase cases[] = {
        {0, {0x52, 0x45, 0x53, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x58, 0x00, 0x00, 0x00}},
        {1, {0x52, 0x45, 0x53, 0x00, 0x01, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x58, 0x00, 0x00, 0x00}},
    };
    for (const TwoImageHeaderCase& c : cases) {
        ResourceHeader header;
        header.hiRes = c.hiRes;
        // The flag is set before this call, so the expected bytes also require FillHeader to leave
        // hiRes alone. The data offset is 16 + 2 * 36 = 88, the 0x58 in byte 12.
        FillHeader(header, 2);
        EXPECT_EQ(HeaderBytes(header), c.bytes) << "hiRes " << c.hiRes;

        std::uint8_t encoded[kHeaderBytes];
        EncodeHeader(header, encoded);
        const ResourceHeader decoded = DecodeHeader(encoded);
        EXPECT_EQ(decoded.magic, kPackMagic);
        EXPECT_EQ(decoded.version, 1);
        EXPECT_EQ(decoded.hiRes, c.hiRes);
        EXPECT_EQ(decoded.count, 2);
        EXPECT_EQ(decoded.reserved, 0);
        EXPECT_EQ(decoded.dataOffset, 88u);
    }
}

TEST(PackFormat, EmptyPackHeaderPointsItsDataAreaBehindItself) {
    ResourceHeader header;
    FillHeader(header, 0);
    const std::vector<std::uint8_t> expected = {0x52, 0x45, 0x53, 0x00, 0x01, 0x00, 0x00, 0x00,
                                                0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00};
    EXPECT_EQ(HeaderBytes(header), expected);
}

// Each byte written from a set field equals its own position plus one, so a swapped or shifted
// field shows at once. Bytes 10 and 11 belong to reserved, which is left at its default and must
// come out as zero.
TEST(PackFormat, HeaderFieldsAreLittleEndianAtTheirOffsets) {
    ResourceHeader header;
    header.magic = 0x04030201;
    header.version = 0x0605;
    header.hiRes = 0x0807;
    header.count = 0x0A09;
    header.dataOffset = 0x100F0E0D;
    const std::vector<std::uint8_t> expected = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                                                0x09, 0x0A, 0x00, 0x00, 0x0D, 0x0E, 0x0F, 0x10};
    EXPECT_EQ(HeaderBytes(header), expected);
}

// One value per field whose bytes all differ, with negative signed fields.
ResourceEntry DistinctEntry() {
    ResourceEntry entry;
    entry.id = -3;
    entry.size = 0x11223344;
    entry.offset = 150;
    entry.width = 240;
    // In two's complement -320 is 0xFFFFFEC0, stored as C0 FE FF FF.
    entry.height = -320;
    entry.bitCount = 16;
    entry.paletteBytes = 12;
    // Needs more than 16 bits: narrowed to that width it would become 0.
    entry.coloursUsed = 0x00010000;
    entry.compression = 3;
    return entry;
}

const std::uint8_t kDistinctEntryBytes[kEntryBytes] = {
    0xFD, 0xFF, 0xFF, 0xFF,  // id -3
    0x44, 0x33, 0x22, 0x11,  // size
    0x96, 0x00, 0x00, 0x00,  // offset 150
    0xF0, 0x00, 0x00, 0x00,  // width 240
    0xC0, 0xFE, 0xFF, 0xFF,  // height -320
    0x10, 0x00,              // bitCount 16
    0x00, 0x00,              // reserved
    0x0C, 0x00, 0x00, 0x00,  // paletteBytes 12
    0x00, 0x00, 0x01, 0x00,  // coloursUsed 65536
    0x03, 0x00, 0x00, 0x00,  // compression 3
};

TEST(PackFormat, EntryFieldsAreLittleEndianAtTheirOffsets) {
    std::uint8_t bytes[kEntryBytes];
    EncodeEntry(DistinctEntry(), bytes);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + kEntryBytes),
              std::vector<std::uint8_t>(kDistinctEntryBytes, kDistinctEntryBytes + kEntryBytes));
}

TEST(PackFormat, EntryDecodesToTheFieldsItWasEncodedFrom) {
    // Decodes the handwritten bytes, not EncodeEntry's output, so an encoder error cannot cancel
    // out a decoder error.
    const ResourceEntry decoded = DecodeEntry(kDistinctEntryBytes);
    const ResourceEntry expected = DistinctEntry();
    EXPECT_EQ(decoded.id, expected.id);
    EXPECT_EQ(decoded.size, expected.size);
    EXPECT_EQ(decoded.offset, expected.offset);
    EXPECT_EQ(decoded.width, expected.width);
    EXPECT_EQ(decoded.height, expected.height);
    EXPECT_EQ(decoded.bitCount, expected.bitCount);
    EXPECT_EQ(decoded.reserved, 0);
    EXPECT_EQ(decoded.paletteBytes, expected.paletteBytes);
    EXPECT_EQ(decoded.coloursUsed, expected.coloursUsed);
    EXPECT_EQ(decoded.compression, expected.compression);
}

TEST(PackFormat, ExtremeSignedValuesSurviveTheRoundTrip) {
    // All three fields get the same value, so this loop cannot notice them being swapped; the
    // distinct values of DistinctEntry do that.
    for (const std::int32_t value : {INT32_MIN, -1, 0, INT32_MAX}) {
        ResourceEntry entry;
        entry.id = value;
        entry.width = value;
        entry.height = value;
        std::uint8_t bytes[kEntryBytes];
        EncodeEntry(entry, bytes);
        const ResourceEntry decoded = DecodeEntry(bytes);
        EXPECT_EQ(decoded.id, value);
        EXPECT_EQ(decoded.width, value);
        EXPECT_EQ(decoded.height, value);
    }
}

TEST(PackFormat, CountBeyondSixteenBitsCannotBeRecorded) {
    EXPECT_TRUE(FitsInOnePack(0));
    EXPECT_TRUE(FitsInOnePack(65535));
    EXPECT_FALSE(FitsInOnePack(65536));
    // Cut to 16 bits this would look like a valid 65535, so the check has to see the full count.
    EXPECT_FALSE(FitsInOnePack(0xFFFFFFFF));

    ResourceHeader header;
    FillHeader(header, 65535);
    EXPECT_EQ(header.count, 65535);
    // The result, 2359276, does not fit in 16 bits even though the count does.
    EXPECT_EQ(header.dataOffset, 16u + 36u * 65535u);
}

}  // namespace
