// The contact sheet's layout: table order left to right, identifiers under
// their elements, rows that wrap at the width limit, a wider element alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sheet/sheet_font.h"
#include "sheet/sheet_layout.h"

namespace {

std::vector<std::size_t> ElementsOf(const SheetRow& row) {
    std::vector<std::size_t> elements;
    for (const PlacedElement& cell : row.cells) elements.push_back(cell.element);
    return elements;
}

TEST(SheetLayout, PlacesElementsInTableOrderWithTheirIdentifiersUnder) {
    const std::vector<SheetElement> elements = {{30, 20, "1"}, {5, 40, "12.1"}, {50, 10, "3"}};
    const SheetLayout layout = LayOutSheet(elements);
    ASSERT_EQ(layout.rows.size(), 1u);
    const SheetRow& row = layout.rows[0];
    EXPECT_EQ(ElementsOf(row), (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(row.top, kSheetMargin);

    // Each element inside its one-pixel frame; the identifier under the frame.
    int left = kSheetMargin;
    for (const PlacedElement& cell : row.cells) {
        const SheetElement& element = elements[cell.element];
        EXPECT_EQ(cell.x, left + 1) << element.label;
        EXPECT_EQ(cell.y, 1) << element.label;
        EXPECT_EQ(cell.labelY, 1 + element.height + 1 + kLabelGap) << element.label;
        left += std::max(element.width + 2, TextWidth(element.label)) + kSheetMargin;
    }
    // "12.1" is wider than its 5-pixel element: the cell takes the label's width.
    EXPECT_EQ(row.cells[2].x - row.cells[1].x, TextWidth("12.1") + kSheetMargin);
    EXPECT_EQ(row.height, 40 + 2 + kLabelGap + kGlyphHeight);
    EXPECT_EQ(layout.width, left);
    EXPECT_EQ(layout.height, kSheetMargin + row.height + kSheetMargin);
}

TEST(SheetLayout, RowsWrapBeforeTheWidthLimit) {
    // Cells of 602 pixels: three fit in 2000 with the margins, a fourth does not.
    const std::vector<SheetElement> elements(7, SheetElement{600, 30, "5"});
    const SheetLayout layout = LayOutSheet(elements);
    ASSERT_EQ(layout.rows.size(), 3u);
    EXPECT_EQ(ElementsOf(layout.rows[0]), (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(ElementsOf(layout.rows[1]), (std::vector<std::size_t>{3, 4, 5}));
    EXPECT_EQ(ElementsOf(layout.rows[2]), (std::vector<std::size_t>{6}));
    EXPECT_EQ(layout.width, kSheetMargin + 3 * 602 + 3 * kSheetMargin);
    EXPECT_LE(layout.width, kSheetWidthLimit);
    for (std::size_t i = 1; i < layout.rows.size(); ++i)
        EXPECT_EQ(layout.rows[i].top, layout.rows[i - 1].top + layout.rows[i - 1].height + kSheetMargin);
    EXPECT_EQ(layout.rows[1].cells[0].x, kSheetMargin + 1);
}

TEST(SheetLayout, ElementsKeptTogetherWrapAsOne) {
    // Cells of 602 pixels: two fit after the first, but not the three kept
    // together, which start the next row.
    std::vector<SheetElement> elements(5, SheetElement{600, 30, "5"});
    elements[1].keptWith = 2;
    const SheetLayout kept = LayOutSheet(elements);
    ASSERT_EQ(kept.rows.size(), 3u);
    EXPECT_EQ(ElementsOf(kept.rows[0]), (std::vector<std::size_t>{0}));
    EXPECT_EQ(ElementsOf(kept.rows[1]), (std::vector<std::size_t>{1, 2, 3}));
    EXPECT_EQ(ElementsOf(kept.rows[2]), (std::vector<std::size_t>{4}));
    // Kept with the one after it only, it fits beside the first.
    elements[1].keptWith = 1;
    EXPECT_EQ(ElementsOf(LayOutSheet(elements).rows[0]), (std::vector<std::size_t>{0, 1, 2}));
}

TEST(SheetLayout, AnElementWiderThanTheLimitHasARowOfItsOwn) {
    const std::vector<SheetElement> elements = {{10, 10, "1"}, {2500, 5, "2"}, {10, 10, "3"}};
    const SheetLayout layout = LayOutSheet(elements);
    ASSERT_EQ(layout.rows.size(), 3u);
    EXPECT_EQ(ElementsOf(layout.rows[1]), (std::vector<std::size_t>{1}));
    EXPECT_EQ(layout.width, kSheetMargin + 2502 + kSheetMargin);
}

TEST(SheetLayout, ExactlyTheLimitStillFits) {
    const int width = (kSheetWidthLimit - 3 * kSheetMargin) / 2 - 2;  // two cells fill the limit
    const SheetLayout layout = LayOutSheet(std::vector<SheetElement>(2, SheetElement{width, 1, "1"}));
    EXPECT_EQ(layout.rows.size(), 1u);
    EXPECT_EQ(layout.width, kSheetWidthLimit);
    const SheetLayout wider = LayOutSheet(std::vector<SheetElement>(2, SheetElement{width + 1, 1, "1"}));
    EXPECT_EQ(wider.rows.size(), 2u);
}

TEST(SheetLayout, AnEmptyPackGetsAnEmptyBackground) {
    const SheetLayout layout = LayOutSheet({});
    EXPECT_TRUE(layout.rows.empty());
    EXPECT_EQ(layout.width, 2 * kSheetMargin);
    EXPECT_EQ(layout.height, 2 * kSheetMargin);
}

}  // namespace
