// The picture of differences as its writer draws it, read back with the
// program's own PNG reader: a changed element's old, new and marked images
// side by side, red exactly where their pixels differ, no marked image when
// the sizes differ, an element on one side only alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/byte_source.h"
#include "bitmap/pixel_decoder.h"
#include "pack/pack_check.h"
#include "pack/pack_comparison.h"
#include "sheet/difference_marking.h"
#include "sheet/difference_picture.h"
#include "sheet/sheet_layout.h"
#include "support/hand_built_pack.h"
#include "support/picture_read_back.h"
#include "support/temp_directory.h"
#include "written_page.h"

namespace {

using Shows = DifferenceCell::Shows;

// The three bytes of pixel x in row y, as a string so that a failed comparison prints them. The
// length is given because a zero byte would otherwise end the string. x and y must lie inside the
// image.
std::string Rgb(const RgbImage& image, int x, int y) {
    return std::string(reinterpret_cast<const char*>(image.Row(y)) + 3 * x, 3);
}

// DecodePixels returns an empty text on success. A failure is recorded here without ending the
// test, and the picture is returned as it then stands.
RgbImage Decoded(const HandBuiltImage& image) {
    RgbImage decoded;
    EXPECT_EQ(DecodePixels(image.entry, image.bytes.data(), image.bytes.size(), decoded), "");
    return decoded;
}

TEST(DifferencePictureTest, ChangedElementsAreDrawnOldNewAndMarkedAndOneSidedOnesAlone) {
    const HandBuiltImage changedOld = MakeImage(1, 8, 5, 24, 1);
    HandBuiltImage changedNew = changedOld;
    // A row takes 8 * 3 = 24 bytes without padding, so offsets 6 and 73 fall in different pixels.
    // Flipping bits changes a byte whatever MakeImage put there, and 0x01 is the smallest change
    // there can be.
    changedNew.bytes[3 * 2] ^= 0xff;     // bottom row, third pixel
    changedNew.bytes[24 * 3 + 1] ^= 0x01;  // the top row's first pixel, its green
    const std::vector<HandBuiltImage> firstImages = {changedOld, MakeImage(2, 6, 4, 24, 2), MakeImage(3, 3, 3, 8, 3)};
    const std::vector<HandBuiltImage> secondImages = {changedNew, MakeImage(2, 7, 4, 24, 2), MakeImage(9, 4, 2, 24, 9)};
    const std::vector<std::uint8_t> firstBytes = BuildPack(firstImages), secondBytes = BuildPack(secondImages);
    BytesInMemory firstSource(firstBytes.data(), firstBytes.size()), secondSource(secondBytes.data(), secondBytes.size());
    const CheckedPack firstPack = CheckPack(firstSource), secondPack = CheckPack(secondSource);
    ASSERT_TRUE(firstPack.IsUndamaged() && secondPack.IsUndamaged());
    const std::vector<ComparedElement> first = PackElements(firstPack, firstSource);
    const std::vector<ComparedElement> second = PackElements(secondPack, secondSource);
    const ElementComparison comparison = CompareElements(first, second);

    // Each list of labels runs parallel to the elements of its own side.
    const DifferenceCells cells = DifferenceCellsOf(comparison, first, second, {"1", "2", "3"}, {"1", "2", "9"});
    // Which image each cell shows: element 1 three times, 2 without a
    // marked one (its size changed), 3 and 9 alone.
    struct Expected {
        Shows shows;
        // For the marked cell this is the old image, which gives only the size; its colours are
        // worked out pixel by pixel below.
        const HandBuiltImage* image;
        std::string label;
    };
    const std::vector<Expected> expected = {
        {Shows::kFirst, &firstImages[0], "1"},  {Shows::kSecond, &secondImages[0], "1"},
        {Shows::kMarked, &firstImages[0], "1"}, {Shows::kFirst, &firstImages[1], "2"},
        {Shows::kSecond, &secondImages[1], "2"}, {Shows::kFirst, &firstImages[2], "3"},
        {Shows::kSecond, &secondImages[2], "9"},
    };
    // The loop below uses one index for the cells, their elements and the expectations, so a wrong
    // count has to stop the test.
    ASSERT_EQ(cells.cells.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(cells.cells[i].shows, expected[i].shows) << i;
        EXPECT_EQ(cells.elements[i].label, expected[i].label) << i;
        // Element 2 is 6 pixels wide in the old pack and 7 in the new one, so its two cells must
        // differ in width.
        EXPECT_EQ(cells.elements[i].width, expected[i].image->entry.width) << i;
    }
    const SheetLayout layout = LayOutSheet(cells.elements);
    // Only row 0 is compared below; cells wrapped into another row would go unchecked.
    ASSERT_EQ(layout.rows.size(), 1u);

    const TempDirectory scratch{L"vantrel difference picture"};
    const std::wstring path = scratch.Child(L"differences.png").wstring();
    std::vector<ElementProblem> problems;
    DifferenceWriter writer(first, second, cells, [&](const ElementProblem& problem) { problems.push_back(problem); });
    PictureReadBack picture;
    // A fatal failure inside the helper returns only from the helper; this wrapper stops the test
    // before an unread picture is looked at.
    ASSERT_NO_FATAL_FAILURE(WriteAndReadBack(writer, layout, path, picture));
    EXPECT_TRUE(problems.empty());
    const RgbImage oldPixels = Decoded(changedOld), newPixels = Decoded(changedNew);
    const SheetRow& row = layout.rows[0];
    int marked = 0;
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
        SCOPED_TRACE(i);
        const PlacedElement& cell = row.cells[i];
        const RgbImage own = Decoded(*expected[cell.element].image);
        for (int y = 0; y < own.height; ++y)
            for (int x = 0; x < own.width; ++x) {
                // cell.x counts from the sheet's left edge, cell.y from the top of its row.
                const std::string drawn = picture.At(cell.x + x, row.top + cell.y + y);
                if (expected[cell.element].shows != Shows::kMarked) {
                    ASSERT_EQ(drawn, Rgb(own, x, y)) << x << ", " << y;
                    continue;
                }
                const std::string old = Rgb(oldPixels, x, y);
                // One differing channel is enough: a green value off by 1 turns the whole pixel
                // red.
                if (old != Rgb(newPixels, x, y)) {
                    ++marked;
                    EXPECT_EQ(drawn, std::string("\xff\x00\x00", 3)) << x << ", " << y;
                    continue;
                }
                // An unchanged pixel is drawn paler, channel by channel. The bytes pass through
                // uint8_t because char may be signed, which would make values from 128 up
                // negative.
                const std::string pale = {static_cast<char>(PaleChannel(static_cast<std::uint8_t>(old[0]))),
                                          static_cast<char>(PaleChannel(static_cast<std::uint8_t>(old[1]))),
                                          static_cast<char>(PaleChannel(static_cast<std::uint8_t>(old[2])))};
                EXPECT_EQ(drawn, pale) << x << ", " << y;
            }
    }
    // One pixel for each byte flipped above. The count also fails if no marked cell was visited at
    // all.
    EXPECT_EQ(marked, 2);
}

// An unchanged element gets no cell, not even an unmarked one; the test above has no such element.
TEST(DifferencePictureTest, TheSameElementsGiveNoCells) {
    const std::vector<std::uint8_t> bytes = BuildPack({MakeImage(1, 4, 4, 24, 1), MakeImage(2, 2, 2, 8, 2)});
    BytesInMemory source(bytes.data(), bytes.size());
    const CheckedPack pack = CheckPack(source);
    const std::vector<ComparedElement> elements = PackElements(pack, source);
    // One list stands for both sides, so every element meets its equal.
    const ElementComparison comparison = CompareElements(elements, elements);
    ASSERT_TRUE(comparison.Same());
    EXPECT_TRUE(DifferenceCellsOf(comparison, elements, elements, {"1", "2"}, {"1", "2"}).cells.empty());
}

}  // namespace
