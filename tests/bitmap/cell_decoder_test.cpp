// An entry drawn into its cell as its block inflates: fed whole or a byte at
// a time, the cell is the one the whole block decodes to, with the same
// report; no more is asked for once the cell is complete, and an element
// too large to draw is not drawn at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bitmap/bitmap_layout.h"
#include "bitmap/cell_decoder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct BlockCase {
    const char* name;
    BitmapFields fields;  // width, height, bitCount, paletteBytes, coloursUsed, compression
    Bytes block;          // palette (or masks), then pixels
};

void PrintTo(const BlockCase& c, std::ostream* out) {
    *out << c.name;
}

// `count` bytes of a pattern that differs from row to row and pixel to pixel.
Bytes Pattern(std::size_t count, std::uint8_t seed) {
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 37 + i / 7);
    return bytes;
}

Bytes Join(Bytes head, const Bytes& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

struct Drawn {
    RgbImage image;
    std::string problem;
};

Drawn Whole(const BlockCase& c) {
    Drawn drawn;
    drawn.problem = DecodePixels(c.fields, c.block.data(), c.block.size(), drawn.image);
    return drawn;
}

// The block through the decoder in pieces of `piece` bytes, as long as it
// asks for more.
Drawn Streamed(const BlockCase& c, std::size_t piece) {
    Drawn drawn;
    CellDecoder decoder(c.fields, drawn.image);
    for (std::size_t at = 0; at < c.block.size() && !decoder.Done(); at += piece)
        decoder.Take(c.block.data() + at, std::min(piece, c.block.size() - at));
    drawn.problem = decoder.Finish();
    return drawn;
}

class CellDecoding : public testing::TestWithParam<BlockCase> {};

TEST_P(CellDecoding, DrawsWhatTheWholeBlockDraws) {
    const BlockCase& c = GetParam();
    const Drawn whole = Whole(c);
    for (const std::size_t piece : {std::size_t{1}, std::size_t{5}, c.block.size() + 1}) {
        SCOPED_TRACE(piece);
        const Drawn streamed = Streamed(c, piece);
        EXPECT_EQ(streamed.problem, whole.problem);
        EXPECT_EQ(streamed.image.width, whole.image.width);
        EXPECT_EQ(streamed.image.height, whole.image.height);
        EXPECT_TRUE(streamed.image.rgb == whole.image.rgb);
    }
}

constexpr std::uint32_t kRle8 = kCompressionRle8;
constexpr std::uint32_t kRle4 = kCompressionRle4;
constexpr std::uint32_t kFields = kCompressionBitFields;

const Bytes kMasks565 = {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0};

// Row strides: 9 × 1 bit is 4 bytes, 5 × 2 bits 4, 7 × 4 bits 4, 6 × 8 bits
// 8, 3 × 16 bits 8, 5 × 24 bits 16, 2 × 32 bits 8.
const BlockCase kCases[] = {
    {"OneBit", {9, 3, 1, 8, 0, 0}, Pattern(8 + 12, 1)},
    {"TwoBitsTopDown", {5, -4, 2, 16, 0, 0}, Pattern(16 + 16, 2)},
    {"FourBitsPaletteCutShort", {7, 3, 4, 12, 3, 0}, Pattern(12 + 12, 3)},
    {"EightBits", {6, 5, 8, 1024, 0, 0}, Pattern(1024 + 40, 4)},
    {"SixteenBits", {3, 4, 16, 0, 0, 0}, Pattern(32, 5)},
    {"TwentyFourBitsTopDown", {5, -3, 24, 0, 0, 0}, Pattern(48, 6)},
    {"ThirtyTwoBits", {2, 3, 32, 0, 0, 0}, Pattern(24, 7)},
    {"BitFields", {3, 4, 16, 12, 0, kFields}, Join(kMasks565, Pattern(32, 8))},
    {"BitFieldsWithAZeroMask", {3, 2, 16, 8, 2, kFields}, Join(Bytes(kMasks565.begin(), kMasks565.begin() + 8), Pattern(16, 9))},
    {"RowsEndEarly", {5, 3, 24, 0, 0, 0}, Pattern(16 + 7, 10)},
    {"RowsEndEarlyWithAZeroMask", {3, 2, 32, 4, 1, kFields}, Join({0, 0, 0xFF, 0}, Pattern(3, 11))},
    {"ExtraBytesAfterTheRows", {2, 2, 8, 8, 2, 0}, Pattern(8 + 8 + 100, 12)},
    {"ShorterThanItsPalette", {4, 4, 8, 64, 16, 0}, Pattern(40, 13)},
    {"NoKindOfBitmap", {4, 4, 8, 8, 2, kRle4}, Pattern(40, 14)},
    {"TooLarge", {5000, 2, 24, 0, 0, 0}, Pattern(40, 15)},
    {"NoWidth", {0, 2, 24, 0, 0, 0}, {}},
    // Runs cut at the right edge, an end of line, an absolute run with its
    // padding, a delta, the end mark.
    {"RunLength8", {5, 3, 8, 12, 3, kRle8},
     Join(Pattern(12, 16), {7, 1, 0, 0, 0, 3, 2, 1, 2, 0, 0, 2, 1, 1, 2, 0, 0, 1})},
    {"RunLength8TopDown", {4, -2, 8, 8, 2, kRle8}, Join(Pattern(8, 17), {2, 1, 0, 0, 4, 1, 0, 1})},
    {"RunLength4", {7, 2, 4, 16, 4, kRle4},
     Join(Pattern(16, 18), {5, 0x12, 0, 0, 0, 5, 0x34, 0x56, 0x70, 0, 3, 0x21, 0, 1})},
    {"RunLengthEndsEarly", {4, 3, 8, 8, 2, kRle8}, Join(Pattern(8, 19), {3, 1, 0, 0, 2})},
    {"RunLengthAbsoluteCutShort", {6, 2, 8, 8, 2, kRle8}, Join(Pattern(8, 20), {0, 5, 1, 0})},
    {"RunLengthDeltaCutShort", {6, 2, 8, 8, 2, kRle8}, Join(Pattern(8, 21), {1, 1, 0, 2, 3})},
    {"RunLengthDeltaLeavesTheImage", {4, 3, 8, 8, 2, kRle8}, Join(Pattern(8, 22), {2, 1, 0, 2, 1, 5, 4, 1})},
    {"RunLengthWithoutAnEndMark", {3, 2, 8, 8, 2, kRle8}, Join(Pattern(8, 23), {3, 1, 0, 0, 3, 0, 0, 0})},
    {"RunLengthIndexBeyondThePalette", {3, 1, 8, 8, 2, kRle8}, Join(Pattern(8, 24), {3, 200, 0, 1})},
};

INSTANTIATE_TEST_SUITE_P(Blocks, CellDecoding, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<BlockCase>& info) { return info.param.name; });

// A stream that completes its image, then more than the image needs: a
// delta that would leave it, and runs without end.
TEST(CellDecoder, StopsTakingAStreamOnceItsImageIsComplete) {
    const Bytes stream = {2, 1, 0, 0, 1, 1, 0, 0, 0, 2, 9, 9};
    const Bytes rest(1 << 20, 0x05);
    BitmapFields fields{2, 2, 8, 8, 2, kRle8};
    RgbImage image;
    CellDecoder decoder(fields, image);
    const Bytes palette = {1, 2, 3, 0, 4, 5, 6, 0};
    EXPECT_TRUE(decoder.Take(palette.data(), palette.size()));
    EXPECT_FALSE(decoder.Take(stream.data(), stream.size()));
    EXPECT_TRUE(decoder.Done());
    EXPECT_FALSE(decoder.Take(rest.data(), rest.size()));
    EXPECT_EQ(decoder.Finish(), "");
    // Bottom row two pixels of index 1, top row one, then the first colour.
    EXPECT_EQ(image.rgb, (Bytes{6, 5, 4, 3, 2, 1, 6, 5, 4, 6, 5, 4}));
}

TEST(CellDecoder, StopsTakingRowsOnceTheLastIsDrawn) {
    BitmapFields fields{1, 2, 24, 0, 0, 0};
    RgbImage image;
    CellDecoder decoder(fields, image);
    const Bytes rows = {1, 2, 3, 0, 4, 5, 6, 0};
    EXPECT_TRUE(decoder.Take(rows.data(), 4));
    EXPECT_FALSE(decoder.Take(rows.data() + 4, 4));
    EXPECT_EQ(decoder.Finish(), "");
    EXPECT_EQ(image.rgb, (Bytes{6, 5, 4, 3, 2, 1}));
}

TEST(CellDecoder, AnElementLargerThanTheSheetDrawsIsNotDrawnAndHoldsNothing) {
    const struct {
        std::int32_t width, height;
        bool larger;
    } cases[] = {{kLargestDrawnSide + 1, 1, true},  {1, -kLargestDrawnSide - 1, true},
                 {8000, 8000, true},                {kLargestDrawnSide, -kLargestDrawnSide, false},
                 {0, 5000, false},                  {-5, 5000, false},
                 {5000, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const BitmapFields fields{c.width, c.height, 24, 0, 0, 0};
        EXPECT_EQ(LargerThanDrawn(fields), c.larger);
        if (!c.larger)
            continue;
        RgbImage image;
        CellDecoder decoder(fields, image);
        EXPECT_TRUE(decoder.Done());
        EXPECT_EQ(image.width, 0);
        EXPECT_EQ(image.rgb.capacity(), 0u);
    }
}

}  // namespace
