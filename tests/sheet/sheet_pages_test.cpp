// A tall sheet split into pages of whole rows, and the names of the pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/types.h"
#include "sheet/sheet_pages.h"

namespace {

TEST(SheetPages, ASheetThatFitsIsOnePage) {
    // A 2001-pixel element makes a 2003-pixel cell, past the sheet's width limit, so each of the
    // three gets its own row and the sheet is 8 + 3 * 4123 = 12377 pixels high.
    const SheetLayout sheet = LayOutSheet(std::vector<SheetElement>(3, SheetElement{2001, 4096, "1"}));
    ASSERT_LE(sheet.height, kPageHeightLimit);
    const std::vector<SheetLayout> pages = SplitIntoPages(sheet);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].height, sheet.height);
    EXPECT_EQ(pages[0].width, sheet.width);
    EXPECT_EQ(pages[0].rows.size(), 3u);
}

TEST(SheetPages, ATallSheetIsSplitBetweenRows) {
    // Rows of one 4115-pixel cell each: three to a page.
    const std::vector<SheetElement> elements(250, SheetElement{2001, 4096, "1"});
    const SheetLayout sheet = LayOutSheet(elements);
    EXPECT_EQ(sheet.width, 2019);
    EXPECT_EQ(sheet.height, 1030758);
    const std::vector<SheetLayout> pages = SplitIntoPages(sheet);
    // Four rows would need 8 + 4 * 4123 = 16500 pixels, over the limit of 16384, so 250 rows make
    // 83 pages of three and one of a single row.
    ASSERT_EQ(pages.size(), 84u);
    // Runs on across pages: cells keep their index in the whole table, so a lost, doubled or moved
    // row shows here.
    std::size_t rows = 0;
    for (const SheetLayout& page : pages) {
        EXPECT_EQ(page.width, sheet.width);
        EXPECT_LE(page.height, kPageHeightLimit);
        // Tops restart at the margin on each page; after the last row the sum includes the bottom
        // margin and equals the page height.
        int top = kSheetMargin;
        for (const SheetRow& row : page.rows) {
            EXPECT_EQ(row.top, top);
            ASSERT_EQ(row.cells.size(), 1u);
            EXPECT_EQ(row.cells[0].element, rows);
            top += row.height + kSheetMargin;
            ++rows;
        }
        EXPECT_EQ(page.height, top);
    }
    EXPECT_EQ(rows, sheet.rows.size());
    EXPECT_EQ(pages[0].rows.size(), 3u);
    EXPECT_EQ(pages[0].height, 8 + 3 * 4123);
    EXPECT_EQ(pages[83].rows.size(), 1u);
    EXPECT_EQ(pages[83].height, 8 + 4123);
}

TEST(SheetPages, RowsFillAPageExactlyToTheLimit) {
    // Two rows of (16384 - 8) / 2 - 8 pixels each fill one page exactly.
    const int cell = (kPageHeightLimit - kSheetMargin) / 2 - kSheetMargin;
    // Takes frame, gap and label off the cell: 8180 - 2 - 3 - 14 = 8161. Two rows then end at 8 +
    // 2 * 8188 = 16384.
    const int height = cell - 2 - kLabelGap - 14;
    const std::vector<SheetElement> elements(3, SheetElement{2001, height, "1"});
    const std::vector<SheetLayout> pages = SplitIntoPages(LayOutSheet(elements));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].height, kPageHeightLimit);
    EXPECT_EQ(pages[0].rows.size(), 2u);
    EXPECT_EQ(pages[1].rows.size(), 1u);
}

TEST(SheetPages, APageIsNumberedBeforeTheLastExtension) {
    const std::wstring s(1, os::kPathSeparator);
    // Page 1 keeps its path. A dot in a directory or at the start of the file name begins no
    // extension, so the number goes last.
    const struct {
        std::wstring path;
        int page;
        std::wstring name;
    } cases[] = {
        {L"sheet.png", 1, L"sheet.png"},
        {L"sheet.png", 2, L"sheet-2.png"},
        {L"sheet.png", 84, L"sheet-84.png"},
        {L"skin.sheet.png", 3, L"skin.sheet-3.png"},
        {L"sheet", 2, L"sheet-2"},
        {L"out.d" + s + L"sheet", 2, L"out.d" + s + L"sheet-2"},
        {L"out.d" + s + L".png", 2, L"out.d" + s + L".png-2"},
        {L"скин.png", 2, L"скин-2.png"},
    };
    for (const auto& c : cases) EXPECT_EQ(PageName(c.path, c.page), c.name);
}

}  // namespace
