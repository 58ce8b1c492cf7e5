// A page of the contact sheet as the writer draws it, read back with the
// program's own PNG reader: the painter puts each element in its frame, the
// font its identifier under it, and the PNG writer stores the rows in order.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/byte_source.h"
#include "bitmap/bitmap_layout.h"
#include "bitmap/pixel_decoder.h"
#include "bitmap/png_reader.h"
#include "pack/pack_check.h"
#include "sheet/sheet_font.h"
#include "sheet/sheet_layout.h"
#include "sheet/sheet_writer.h"
#include "support/hand_built_pack.h"
#include "support/picture_read_back.h"
#include "support/temp_directory.h"
#include "written_page.h"

namespace {

TEST(SheetWriterTest, EveryElementIsInItsFrameWithItsIdentifierUnder) {
    // 24, 8, 1 and 32 bits, of sizes the layout puts side by side.
    const std::vector<HandBuiltImage> images = {MakeImage(12, 7, 5, 24, 1), MakeImage(12, 3, 2, 8, 2),
                                                MakeImage(4, 20, 3, 1, 3), MakeImage(-2, 1, 1, 32, 4)};
    const std::vector<std::uint8_t> packBytes = BuildPack(images);
    BytesInMemory source(packBytes.data(), packBytes.size());
    const CheckedPack pack = CheckPack(source);
    ASSERT_TRUE(pack.IsUndamaged());

    const std::vector<std::string> labels = {"12", "12.1", "4", "-2"};
    std::vector<SheetElement> elements;
    for (std::size_t i = 0; i < images.size(); ++i)
        elements.push_back({images[i].entry.width, images[i].entry.height, labels[i]});
    const SheetLayout layout = LayOutSheet(elements);
    ASSERT_EQ(layout.rows.size(), 1u);

    const TempDirectory scratch{L"vantrel sheet writer"};
    const std::wstring sheet = scratch.Child(L"sheet.png").wstring();
    std::vector<ElementProblem> problems;
    SheetWriter writer(source, pack, elements, [&](const ElementProblem& problem) { problems.push_back(problem); });
    PictureReadBack picture;
    ASSERT_NO_FATAL_FAILURE(WriteAndReadBack(writer, layout, sheet, picture));
    EXPECT_TRUE(problems.empty());
    const std::string background = picture.At(0, 0);

    const SheetRow& row = layout.rows[0];
    for (const PlacedElement& cell : row.cells) {
        const HandBuiltImage& image = images[cell.element];
        SCOPED_TRACE(labels[cell.element]);
        RgbImage expected;
        ASSERT_EQ(DecodePixels(image.entry, image.bytes.data(), image.bytes.size(), expected), "");
        const int left = cell.x;
        const int top = row.top + cell.y;
        for (int y = 0; y < expected.height; ++y)
            for (int x = 0; x < expected.width; ++x)
                ASSERT_EQ(picture.At(left + x, top + y),
                          std::string(reinterpret_cast<const char*>(expected.Row(y)) + 3 * x, 3));
        // The frame: one colour all round, not the background's.
        const std::string frame = picture.At(left - 1, top - 1);
        EXPECT_NE(frame, background);
        for (int x = -1; x <= expected.width; ++x) {
            EXPECT_EQ(picture.At(left + x, top - 1), frame);
            EXPECT_EQ(picture.At(left + x, top + expected.height), frame);
        }
        for (int y = 0; y < expected.height; ++y) {
            EXPECT_EQ(picture.At(left - 1, top + y), frame);
            EXPECT_EQ(picture.At(left + expected.width, top + y), frame);
        }
        // The identifier: exactly the font's pixels of its label, under the frame.
        const std::string& label = labels[cell.element];
        const int labelTop = row.top + cell.labelY;
        EXPECT_GT(labelTop, top + expected.height);
        for (int y = 0; y < kGlyphHeight; ++y) {
            std::vector<std::uint8_t> marks(3 * TextWidth(label), 0);
            DrawTextRow(label, y, {1, 1, 1}, marks.data());
            for (int x = 0; x < TextWidth(label); ++x)
                EXPECT_EQ(picture.At(left - 1 + x, labelTop + y) != background, marks[3 * x] == 1)
                    << "label pixel " << x << ", " << y;
        }
    }
}

}  // namespace
