// One entry drawn into RGB rows: every kind of image against ImageMagick's
// decoding of the BMP file it came from, and the stated pixels of what
// ImageMagick cannot read (2 bits) or what cannot be drawn whole.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "bitmap/pixel_decoder.h"
#include "support/bmp_writer.h"
#include "support/image_magick.h"
#include "support/temp_directory.h"

namespace {

namespace fs = std::filesystem;

// The fields and block a pack holds for the bitmap: the palette (or masks) of
// 4-byte entries, then the pixels as stored.
struct FieldsAndBlock {
    BitmapFields fields;
    Bytes block;
};

FieldsAndBlock FromBitmap(const BmpSpec& bmp) {
    FieldsAndBlock packed;
    packed.block = bmp.palette ? *bmp.palette : DefaultPalette(bmp);
    packed.fields.width = bmp.width;
    packed.fields.height = bmp.height;
    packed.fields.bitCount = bmp.bitCount;
    packed.fields.compression = bmp.compression;
    packed.fields.coloursUsed = bmp.coloursUsed;
    packed.fields.paletteBytes = static_cast<std::uint32_t>(packed.block.size());
    const Bytes pixels = bmp.pixels ? *bmp.pixels : DefaultPixels(bmp);
    packed.block.insert(packed.block.end(), pixels.begin(), pixels.end());
    return packed;
}

struct Drawn {
    RgbImage image;
    std::string problem;
};

Drawn Draw(const FieldsAndBlock& packed) {
    Drawn drawn;
    drawn.problem = DecodePixels(packed.fields, packed.block.data(), packed.block.size(), drawn.image);
    return drawn;
}

std::string Pixels(const RgbImage& image) {
    return std::string(image.rgb.begin(), image.rgb.end());
}

BmpSpec Bitmap(std::int32_t width, std::int32_t height, std::uint16_t bitCount,
               std::uint32_t compression = 0) {
    BmpSpec bmp;
    bmp.width = width;
    bmp.height = height;
    bmp.bitCount = bitCount;
    bmp.compression = compression;
    return bmp;
}

BmpSpec WithMasks(BmpSpec bmp, std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    bmp.palette = ChannelMasks(red, green, blue);
    return bmp;
}

BmpSpec WithColoursUsed(BmpSpec bmp, std::uint32_t coloursUsed, Bytes pixels) {
    bmp.coloursUsed = coloursUsed;
    bmp.pixels = std::move(pixels);
    return bmp;
}

// 8 × 4 pixels, bottom row first, through every escape: runs, absolute runs
// of even and odd length (padded), end of line, a delta over unset pixels,
// end of bitmap before the last pixels.
BmpSpec Rle8EveryEscape() {
    BmpSpec bmp = Bitmap(8, 4, 8, 1);
    bmp.pixels = Bytes{3, 5, 0, 4, 1, 2, 3, 4, 0, 0,   // run, even absolute run, end of line
                       0, 3, 7, 8, 9, 0, 5, 2, 0, 0,   // odd absolute run (padded), run to the edge
                       1, 4, 0, 2, 2, 1, 2, 6, 0, 0, 0, 1};  // delta over unset pixels, end of bitmap
    bmp.imageSize = static_cast<std::uint32_t>(bmp.pixels->size());
    return bmp;
}

BmpSpec Rle4EveryEscape() {
    BmpSpec bmp = Bitmap(8, 4, 4, 2);
    bmp.pixels = Bytes{5, 0x12, 0, 3, 0x34, 0x50, 0, 0,  // alternating run, odd absolute run
                       0, 4, 0x9A, 0xBC, 2, 0xEE, 0, 0,   // even absolute run, run
                       0, 2, 3, 1, 3, 0x7F, 0, 0, 0, 1};  // delta to the next row, end of bitmap
    bmp.imageSize = static_cast<std::uint32_t>(bmp.pixels->size());
    return bmp;
}

struct KindCase {
    const char* name;
    BmpSpec bmp;
};

// Cases show as their names in test listings.
void PrintTo(const KindCase& c, std::ostream* out) {
    *out << c.name;
}

class DrawnLikeImageMagick : public testing::TestWithParam<KindCase> {};

TEST_P(DrawnLikeImageMagick, PixelForPixel) {
    const BmpSpec& bmp = GetParam().bmp;
    const TempDirectory scratch{L"vantrel element"};
    const fs::path file = scratch.Child(L"image.bmp");
    ASSERT_TRUE(WriteBmp(file, bmp));
    const auto expected = DecodeWithImageMagick(file, "rgb");
    ASSERT_TRUE(expected) << "ImageMagick does not read it";

    const Drawn drawn = Draw(FromBitmap(bmp));
    EXPECT_EQ(drawn.problem, "");
    EXPECT_EQ(drawn.image.width, bmp.width);
    EXPECT_EQ(drawn.image.height, bmp.height < 0 ? -bmp.height : bmp.height);
    EXPECT_EQ(Pixels(drawn.image), *expected);
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, DrawnLikeImageMagick,
    testing::Values(
        KindCase{"Bits1", Bitmap(13, 3, 1)}, KindCase{"Bits4", Bitmap(7, 3, 4)},
        KindCase{"Bits8", Bitmap(5, 3, 8)},
        KindCase{"Bits8ColoursUsed", WithColoursUsed(Bitmap(4, 2, 8), 3, Bytes{0, 1, 2, 1, 2, 2, 0, 1})},
        KindCase{"Bits16Plain", Bitmap(5, 3, 16)},
        KindCase{"Bits16Masks565", WithMasks(Bitmap(5, 3, 16, 3), 0xF800, 0x07E0, 0x001F)},
        KindCase{"Bits16Masks555", WithMasks(Bitmap(5, 3, 16, 3), 0x7C00, 0x03E0, 0x001F)},
        KindCase{"Bits24", Bitmap(5, 3, 24)}, KindCase{"Bits32Plain", Bitmap(3, 2, 32)},
        KindCase{"Bits32Masks", WithMasks(Bitmap(3, 2, 32, 3), 0xFF0000, 0x00FF00, 0x0000FF)},
        KindCase{"Rle8EveryEscape", Rle8EveryEscape()}, KindCase{"Rle4EveryEscape", Rle4EveryEscape()},
        KindCase{"TopDown8", Bitmap(5, -3, 8)}, KindCase{"TopDown24", Bitmap(5, -3, 24)},
        KindCase{"TopDown32", Bitmap(3, -2, 32)}),
    [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

Bytes Rgb(std::initializer_list<int> values) {
    Bytes bytes;
    for (const int value : values) bytes.push_back(static_cast<std::uint8_t>(value));
    return bytes;
}

TEST(DecodePixels, TwoBitsGoThroughTheirFourColours) {
    BmpSpec bmp = Bitmap(5, 2, 2);
    // Blue, green, red, reserved.
    bmp.palette = Bytes{0x10, 0x20, 0x30, 0, 0x40, 0x50, 0x60, 0, 0x70, 0x80, 0x90, 0, 0xA0, 0xB0, 0xC0, 0};
    // Bottom row 0 1 2 3 0, top row 3 3 2 1 1; rows padded to 4 bytes.
    bmp.pixels = Bytes{0x1B, 0x00, 0, 0, 0xF9, 0x40, 0, 0};
    const Drawn drawn = Draw(FromBitmap(bmp));
    EXPECT_EQ(drawn.problem, "");
    const Bytes top = Rgb({0xC0, 0xB0, 0xA0, 0xC0, 0xB0, 0xA0, 0x90, 0x80, 0x70, 0x60, 0x50, 0x40,
                           0x60, 0x50, 0x40});
    const Bytes bottom = Rgb({0x30, 0x20, 0x10, 0x60, 0x50, 0x40, 0x90, 0x80, 0x70, 0xC0, 0xB0, 0xA0,
                              0x30, 0x20, 0x10});
    Bytes both = top;
    both.insert(both.end(), bottom.begin(), bottom.end());
    EXPECT_EQ(drawn.image.rgb, both);
}

TEST(DecodePixels, AnIndexBeyondThePaletteIsBlack) {
    BmpSpec bmp = WithColoursUsed(Bitmap(4, 1, 8), 2, Bytes{0, 1, 2, 255});
    bmp.palette = Bytes{1, 2, 3, 0, 4, 5, 6, 0};
    const Drawn drawn = Draw(FromBitmap(bmp));
    EXPECT_EQ(drawn.problem, "");
    EXPECT_EQ(drawn.image.rgb, Rgb({3, 2, 1, 6, 5, 4, 0, 0, 0, 0, 0, 0}));
}

// Channels narrower than 8 bits repeat their bits once; wider ones keep
// their top 8. (ImageMagick rounds these instead of drawing them so.)
TEST(DecodePixels, MaskedChannelsOfAnyWidth) {
    BmpSpec narrow = WithMasks(Bitmap(2, 1, 16, 3), 0x0F00, 0x00E0, 0x0003);  // 4, 3 and 2 bits
    narrow.pixels = Bytes{0xA2, 0x0C, 0x01, 0x0F, 0, 0};                      // 0x0CA2, 0x0F01
    const Drawn narrowDrawn = Draw(FromBitmap(narrow));
    EXPECT_EQ(narrowDrawn.problem, "");
    EXPECT_EQ(narrowDrawn.image.rgb, Rgb({0xCC, 0xB4, 0xA0, 0xFF, 0x00, 0x50}));

    BmpSpec wide = WithMasks(Bitmap(1, 1, 32, 3), 0x3FF00000, 0x000FFC00, 0x000003FF);  // 10 bits each
    wide.pixels = Bytes{0xFF, 0x03, 0x00, 0x20};  // red 0x200, green 0, blue 0x3FF
    const Drawn wideDrawn = Draw(FromBitmap(wide));
    EXPECT_EQ(wideDrawn.problem, "");
    EXPECT_EQ(wideDrawn.image.rgb, Rgb({0x80, 0x00, 0xFF}));
}

// What cannot be drawn whole is drawn as far as it goes, and said.
struct PartCase {
    const char* name;
    FieldsAndBlock packed;
    Bytes rgb;  // top row first
    const char* problem;
};

void PrintTo(const PartCase& c, std::ostream* out) {
    *out << c.name;
}

FieldsAndBlock RowsCutShort() {
    BmpSpec bmp = Bitmap(2, 3, 24);
    bmp.pixels = Bytes{1, 2, 3, 4, 5, 6, 0, 0};  // the bottom row only
    return FromBitmap(bmp);
}

FieldsAndBlock ZeroGreenMask() {
    BmpSpec bmp = WithMasks(Bitmap(1, 1, 16, 3), 0x7C00, 0, 0x001F);
    bmp.pixels = Bytes{0xFF, 0x7F, 0, 0};
    return FromBitmap(bmp);
}

FieldsAndBlock MasksCutByColoursUsed() {
    FieldsAndBlock packed = FromBitmap(WithMasks(Bitmap(1, 1, 32, 3), 0xFF0000, 0xFF00, 0xFF));
    packed.block.erase(packed.block.begin() + 8, packed.block.begin() + 12);  // no blue mask
    packed.fields.paletteBytes = 8;
    packed.fields.coloursUsed = 2;
    return packed;
}

FieldsAndBlock Rle8EndsEarly() {
    BmpSpec bmp = Bitmap(3, 2, 8, 1);
    bmp.palette = Bytes{9, 9, 9, 0, 1, 2, 3, 0};
    bmp.coloursUsed = 2;
    bmp.pixels = Bytes{2, 1, 0, 0, 0, 3, 1};  // the absolute run stops after one pixel
    return FromBitmap(bmp);
}

FieldsAndBlock Rle4DeltaLeavesImage() {
    BmpSpec bmp = Bitmap(2, 2, 4, 2);
    bmp.palette = Bytes{9, 9, 9, 0, 1, 2, 3, 0};
    bmp.coloursUsed = 2;
    bmp.pixels = Bytes{1, 0x10, 0, 2, 0, 5, 2, 0x11, 0, 1};  // the delta goes 5 rows up
    return FromBitmap(bmp);
}

FieldsAndBlock UnknownBitCount() {
    FieldsAndBlock packed = FromBitmap(Bitmap(2, 1, 24));
    packed.fields.bitCount = 3;
    return packed;
}

class DrawnInPart : public testing::TestWithParam<PartCase> {};

TEST_P(DrawnInPart, AsFarAsItGoesAndSaysWhy) {
    const Drawn drawn = Draw(GetParam().packed);
    EXPECT_EQ(drawn.image.rgb, GetParam().rgb);
    EXPECT_EQ(drawn.problem, GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(
    AsFarAsItGoes, DrawnInPart,
    testing::Values(
        PartCase{"RowsCutShort", RowsCutShort(), Rgb({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 2, 1, 6, 5, 4}),
                 "its pixel rows end after 1 of 3"},
        PartCase{"ZeroGreenMask", ZeroGreenMask(), Rgb({255, 0, 255}), "a channel mask is zero"},
        PartCase{"MasksCutByColoursUsed", MasksCutByColoursUsed(), Rgb({0x0F, 0x08, 0}),
                 "a channel mask is zero"},
        PartCase{"Rle8EndsEarly", Rle8EndsEarly(), Rgb({3, 2, 1, 9, 9, 9, 9, 9, 9, 3, 2, 1, 3, 2, 1, 9, 9, 9}),
                 "its run-length stream ends early"},
        PartCase{"Rle4DeltaLeavesImage", Rle4DeltaLeavesImage(), Rgb({9, 9, 9, 9, 9, 9, 3, 2, 1, 9, 9, 9}),
                 "a delta of its run-length stream leaves the image"},
        PartCase{"UnknownBitCount", UnknownBitCount(), Bytes(6, 0),
                 "3-bit pixels with compression 0 cannot be drawn"}),
    [](const testing::TestParamInfo<PartCase>& info) { return std::string(info.param.name); });

// Sizes the sheet cannot draw get an empty cell, and the reason.
TEST(DecodePixels, SizesBeyondTheSheetAreNotDrawn) {
    struct {
        std::int32_t width, height;
    } const cases[] = {{0, 4}, {-3, 4}, {4, 0}, {kLargestDrawnSide + 1, 1}, {1, -kLargestDrawnSide - 1},
                       {1, std::numeric_limits<std::int32_t>::min()}};
    for (const auto& size : cases) {
        FieldsAndBlock packed = FromBitmap(Bitmap(1, 1, 24));
        packed.fields.width = size.width;
        packed.fields.height = size.height;
        const Drawn drawn = Draw(packed);
        EXPECT_EQ(drawn.image.width, 0) << size.width << " x " << size.height;
        EXPECT_EQ(drawn.image.height, 0) << size.width << " x " << size.height;
        EXPECT_TRUE(drawn.image.rgb.empty());
        EXPECT_EQ(drawn.problem, "a " + std::to_string(size.width) + " x " + std::to_string(size.height) +
                                     " image cannot be drawn");
    }
    const CellSize largest = DrawnSize(FromBitmap(Bitmap(kLargestDrawnSide, -kLargestDrawnSide, 24)).fields);
    EXPECT_EQ(largest.width, kLargestDrawnSide);
    EXPECT_EQ(largest.height, kLargestDrawnSide);
}

}  // namespace
