// Two sets of elements compared: matched by identifier and occurrence, the
// same however their blocks were deflated, and where they differ, which
// fields, whether the palette, and how many pixels as drawn and where, from
// the top left.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include <zlib.h>

#include "pack/pack_check.h"
#include "pack/pack_comparison.h"
#include "support/hand_built_pack.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Each test builds small bitmaps in memory, deflates them with zlib into elements, and checks what
// CompareElements reports for one list against another. The helpers make one 4 x 3 picture in two
// encodings, so a test can change a single byte and know which pixel, palette entry or field must
// show up. The fixture's Element keeps the deflated block and its source alive in the fixture,
// because the element it returns points back to them, and OnlyChange unwraps a comparison expected
// to hold a single change. The last test takes its elements from whole packs instead of the
// fixture.
BitmapFields Fields(std::int32_t width, std::int32_t height, std::uint16_t bitCount, std::uint32_t paletteBytes) {
    BitmapFields fields;
    fields.width = width;
    fields.height = height;
    fields.bitCount = bitCount;
    fields.paletteBytes = paletteBytes;
    return fields;
}

// A 4 x 3 24-bit image, stored bottom row first, each row 12 bytes.
Bytes TrueColour() {
    Bytes pixels(36);
    // The largest value is 35 * 7 = 245, so nothing wraps and all 36 bytes differ. No two pixels
    // share a colour, and none is black.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>(i * 7);
    return pixels;
}

// The same picture as an 8-bit palette image: each pixel its own entry,
// rows padded to 4 bytes.
Bytes PaletteOfTrueColour() {
    const Bytes rgb = TrueColour();
    // 256 entries of 4 bytes give the 1024 palette bytes the tests declare. The fourth byte of
    // each entry stays 0, and so do entries 12 to 255, which are therefore black.
    Bytes block(256 * 4, 0);
    for (std::size_t i = 0; i < 12; ++i)
        for (int c = 0; c < 3; ++c)
            block[i * 4 + c] = rgb[i * 3 + c];
    // Four one-byte indices fill a row to exactly 4 bytes, so no padding is added and the block
    // ends at 1024 + 12 = 1036 bytes.
    for (std::uint8_t i = 0; i < 12; ++i)
        block.push_back(i);
    return block;
}

class CompareElementsTest : public testing::Test {
protected:
    // An element whose block is `bytes` deflated at `level`.
    ComparedElement Element(std::int32_t id, const BitmapFields& fields, const Bytes& bytes, int level = 9) {
        // compressBound gives the worst case for this input. compress2 then overwrites size with
        // the length really used, and the block is cut to that before the source is made over it.
        uLongf size = compressBound(static_cast<uLong>(bytes.size()));
        Bytes& block = blocks.emplace_back(size);
        EXPECT_EQ(compress2(block.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), level), Z_OK);
        block.resize(size);
        ByteSource& source = sources.emplace_back(block.data(), block.size());
        // The element holds the address of the source, so it must not outlive the fixture. The
        // block starts at offset 0 of its own source, and the last two values are its deflated and
        // inflated sizes.
        return {fields, id, &source, 0, static_cast<std::uint32_t>(size), bytes.size()};
    }

    ElementDifference OnlyChange(const ElementComparison& comparison) {
        EXPECT_FALSE(comparison.failed) << comparison.failure;
        EXPECT_EQ(comparison.differences.size(), 1u);
        // EXPECT only records a failure and goes on, so an empty list has to be caught here before
        // element 0 is read.
        if (comparison.differences.empty())
            return {};
        EXPECT_EQ(comparison.differences[0].kind, ElementDifference::Kind::kChanged);
        return comparison.differences[0];
    }

    // Deques, because adding at the end leaves references to earlier items valid; a vector could
    // move them and leave earlier elements with dangling source pointers. Blocks are declared
    // first so that they are destroyed after the sources made over them.
    std::deque<Bytes> blocks;
    std::deque<BytesInMemory> sources;
};

TEST_F(CompareElementsTest, TheSameBytesDeflatedOtherwiseAreTheSame) {
    const BitmapFields fields = Fields(4, 3, 24, 0);
    const ElementComparison comparison = CompareElements({Element(7, fields, TrueColour(), 9)},
                                                         {Element(7, fields, TrueColour(), 1)});
    // Shows that the two levels really gave different deflated bytes, without which the test would
    // prove nothing. The order in which the two arguments are built doesn't matter to this check.
    EXPECT_NE(blocks[0], blocks[1]);
    EXPECT_TRUE(comparison.Same());
}

TEST_F(CompareElementsTest, ChangedPixelsAreCountedAsDrawnFromTheTopLeft) {
    const BitmapFields fields = Fields(4, 3, 24, 0);
    Bytes changed = TrueColour();
    changed[3 * 1 + 0] ^= 0xff;   // stored row 0, the bottom one: pixel 1, 2
    changed[12 + 3 * 2 + 2] ^= 1; // stored row 1, the middle one: pixel 2, 1
    const ElementDifference difference =
        OnlyChange(CompareElements({Element(7, fields, TrueColour())}, {Element(7, fields, changed)}));
    EXPECT_EQ(difference.fields, 0u);
    EXPECT_FALSE(difference.paletteDiffers);
    EXPECT_TRUE(difference.storedDiffers);
    ASSERT_TRUE(difference.pixelsCounted);
    EXPECT_EQ(difference.differingPixels, 2u);
    // The differing pixels are (1, 2) and (2, 1), as stored row r is drawn at y = 2 - r. The
    // smallest box around them starts at (1, 1) and is 2 x 2, though only two of its four pixels
    // differ.
    EXPECT_EQ(difference.within.left, 1);
    EXPECT_EQ(difference.within.top, 1);
    EXPECT_EQ(difference.within.width, 2);
    EXPECT_EQ(difference.within.height, 2);
}

TEST_F(CompareElementsTest, WhatDiffersIsToldApart) {
    struct Case {
        const char* name;
        BitmapFields otherFields;
        Bytes otherBytes;
        unsigned fields;
        bool palette;
        bool stored;
        bool counted;
        unsigned long long pixels;
    };
    const BitmapFields fields = Fields(4, 3, 8, 1024);
    const Bytes block = PaletteOfTrueColour();
    Bytes unusedEntry = block;
    // The indices run from 0 to 11, so no pixel uses entry 200: the palette differs but the
    // picture doesn't.
    unusedEntry[200 * 4] = 9;
    Bytes usedEntry = block;
    usedEntry[5 * 4 + 1] ^= 0x40;  // pixel 5: stored row 1, x 1
    Bytes index = block;
    // Pixel 7 pointed to entry 7, with the bytes 147, 154, 161. Entry 0xee is one of the zeroed
    // ones, so the pixel turns black and counts as one.
    index[1024 + 4 + 3] = 0xee;    // stored row 1, x 3: an entry of black
    Bytes padded = block;
    padded.push_back(0);            // a pixel byte more than the rows need
    const Case cases[] = {
        {"an unused palette entry", fields, unusedEntry, 0, true, false, true, 0},
        {"a used palette entry", fields, usedEntry, 0, true, false, true, 1},
        {"a pixel's index", fields, index, 0, false, true, true, 1},
        {"one more stored byte", fields, padded, 0, false, true, true, 0},
        {"another depth, drawn alike", Fields(4, 3, 24, 0), TrueColour(),
         kBitCountDiffers | kPaletteBytesDiffers, false, true, true, 0},
        {"another size", Fields(2, 6, 8, 1024), block, kSizeDiffers, false, false, false, 0},
        {"a compression nothing draws", [&] { BitmapFields f = fields; f.compression = 4; return f; }(), block,
         kCompressionDiffers, false, false, false, 0},
        {"other colours used", [&] { BitmapFields f = fields; f.coloursUsed = 12; return f; }(), block,
         kColoursUsedDiffers, false, false, true, 0},
    };
    // Every case is set against the same 8-bit block. Pixels are expected to be counted only where
    // both sides have the same size and can be drawn, and a count of 0 with counted false means
    // not compared rather than equal.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ElementDifference difference =
            OnlyChange(CompareElements({Element(3, fields, block)}, {Element(3, c.otherFields, c.otherBytes)}));
        EXPECT_EQ(difference.fields, c.fields);
        EXPECT_EQ(difference.paletteDiffers, c.palette);
        EXPECT_EQ(difference.storedDiffers, c.stored);
        EXPECT_EQ(difference.pixelsCounted, c.counted);
        EXPECT_EQ(difference.differingPixels, c.pixels);
    }
}

TEST_F(CompareElementsTest, ElementsAreMatchedByIdentifierAndOccurrence) {
    const BitmapFields fields = Fields(4, 3, 24, 0);
    const Bytes picture = TrueColour();
    Bytes other = picture;
    other[0] ^= 1;
    // 5 | 12 | 12'           against   12 | 7 | 12' (changed) | 12''
    const std::vector<ComparedElement> first = {Element(5, fields, picture), Element(12, fields, picture),
                                                Element(12, fields, picture)};
    const std::vector<ComparedElement> second = {Element(12, fields, picture), Element(7, fields, picture),
                                                 Element(12, fields, other), Element(12, fields, picture)};
    // The same outcome on one thread and on several.
    for (const int jobs : {1, 3}) {
        SCOPED_TRACE(jobs);
        // The first 12s pair up and are equal, the second 12s pair up and differ in one byte, and
        // the third has no partner. Differences are expected in the order of the first list, then
        // what only the second holds. The pairs lie at 1 and 0, then 2 and 2, rising on both
        // sides, so the order counts as the same despite the unmatched elements.
        const ElementComparison comparison = CompareElements(first, second, jobs);
        ASSERT_FALSE(comparison.failed);
        ASSERT_EQ(comparison.differences.size(), 4u);
        EXPECT_EQ(comparison.differences[0].kind, ElementDifference::Kind::kOnlyInFirst);
        EXPECT_EQ(comparison.differences[0].first, 0u);
        EXPECT_EQ(comparison.differences[1].kind, ElementDifference::Kind::kChanged);
        EXPECT_EQ(comparison.differences[1].first, 2u);
        EXPECT_EQ(comparison.differences[1].second, 2u);
        EXPECT_EQ(comparison.differences[2].kind, ElementDifference::Kind::kOnlyInSecond);
        EXPECT_EQ(comparison.differences[2].second, 1u);
        EXPECT_EQ(comparison.differences[3].kind, ElementDifference::Kind::kOnlyInSecond);
        EXPECT_EQ(comparison.differences[3].second, 3u);
        EXPECT_FALSE(comparison.orderDiffers);
    }
}

TEST_F(CompareElementsTest, TheSameElementsInAnotherOrderDiffer) {
    const BitmapFields fields = Fields(4, 3, 24, 0);
    const Bytes picture = TrueColour();
    const ElementComparison comparison = CompareElements(
        {Element(1, fields, picture), Element(2, fields, picture), Element(3, fields, picture)},
        {Element(1, fields, picture), Element(3, fields, picture), Element(2, fields, picture)});
    EXPECT_TRUE(comparison.differences.empty());
    EXPECT_TRUE(comparison.orderDiffers);
    // Both lists hold 1 at index 0 and part at index 1, with 2 against 3.
    EXPECT_EQ(comparison.firstMoved, 1u);
    EXPECT_FALSE(comparison.Same());
}

TEST_F(CompareElementsTest, ABlockThatNoLongerInflatesStopsTheComparisonOnItsSide) {
    const BitmapFields fields = Fields(4, 3, 24, 0);
    ComparedElement broken = Element(7, fields, TrueColour());
    // This must come before the next call to Element, while the last block is still the broken
    // one's. Flipping a byte in place keeps the block's length, so the sizes in the element still
    // hold.
    blocks.back()[blocks.back().size() / 2] ^= 0xff;
    const ComparedElement good = Element(7, fields, TrueColour());
    const ComparedElement other = Element(8, fields, TrueColour());
    for (const bool first : {true, false}) {
        // Behind a pair that compares well, on one thread and on several.
        for (const int jobs : {1, 2}) {
            const ElementComparison comparison = first ? CompareElements({other, broken}, {other, good}, jobs)
                                                       : CompareElements({other, good}, {other, broken}, jobs);
            ASSERT_TRUE(comparison.failed);
            EXPECT_EQ(comparison.failedFirst, first);
            // The broken element stands at index 1 behind the intact pair of 8s, whichever side it
            // is on.
            EXPECT_EQ(comparison.failedElement, 1u);
            EXPECT_NE(comparison.failure.find("no longer inflates"), std::string::npos) << comparison.failure;
        }
    }
}

TEST(PackElements, APackAndItsCheckGiveEachBlockWhereItLies) {
    const std::vector<std::uint8_t> file = BuildPack({MakeImage(4, 5, 3, 8, 1), MakeImage(9, 2, 2, 24, 2)});
    const CheckedPack pack = CheckPack(file, BlockBytes::kCount);
    ASSERT_TRUE(pack.IsUndamaged());
    // The elements read through this source later, so it and the file's bytes have to live as long
    // as the comparisons below.
    BytesInMemory bytes(file.data(), file.size());
    const std::vector<ComparedElement> elements = PackElements(pack, bytes);
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_TRUE(CompareElements(elements, elements).Same());
    // Only the last argument for image 9 changes, from 2 to 3, so image 4 must match and the one
    // difference is at index 1.
    const std::vector<std::uint8_t> other = BuildPack({MakeImage(4, 5, 3, 8, 1), MakeImage(9, 2, 2, 24, 3)});
    const CheckedPack otherPack = CheckPack(other, BlockBytes::kCount);
    BytesInMemory otherBytes(other.data(), other.size());
    const ElementComparison comparison = CompareElements(elements, PackElements(otherPack, otherBytes));
    ASSERT_EQ(comparison.differences.size(), 1u);
    EXPECT_EQ(comparison.differences[0].first, 1u);
    EXPECT_TRUE(comparison.differences[0].pixelsCounted);
}

}  // namespace
