/*
 * Places cells in one pass with a running x and the top of the current row. Each cell's size comes
 * from its image and its label, and a row's height grows with its tallest cell, so the next row's
 * top is known only when a row closes.
 */
#include "sheet/sheet_layout.h"

#include <algorithm>

#include "sheet/sheet_font.h"

namespace {

constexpr int kFrame = 1;

// A label can be wider than its image: a 10-pixel element gives 12 with its frame, but a
// three-character label needs 34.
int CellWidth(const SheetElement& element) {
    return std::max(element.width + 2 * kFrame, TextWidth(element.label));
}

int CellHeight(const SheetElement& element) {
    return element.height + 2 * kFrame + kLabelGap + kGlyphHeight;
}

}  // namespace

SheetLayout LayOutSheet(const std::vector<SheetElement>& elements) {
    SheetLayout layout;
    int x = kSheetMargin;
    int top = kSheetMargin;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const SheetElement& element = elements[i];
        const int width = CellWidth(element);
        int keptWidth = width;
        // Adds up the followers' cells with the margins between them; the bound on k stops a count
        // that runs past the last element.
        for (std::size_t k = i + 1; k <= i + static_cast<std::size_t>(element.keptWith) && k < elements.size(); ++k)
            keptWidth += kSheetMargin + CellWidth(elements[k]);
        const bool fits = x + keptWidth + kSheetMargin <= kSheetWidthLimit;
        if (layout.rows.empty() || (!fits && !layout.rows.back().cells.empty())) {
            if (!layout.rows.empty())
                top += layout.rows.back().height + kSheetMargin;
            layout.rows.push_back({top, 0, {}});
            x = kSheetMargin;
        }
        SheetRow& row = layout.rows.back();
        // For an element 20 pixels high the label starts at 20 + 2 + 3 = 25, and the cell ends at
        // 39.
        row.cells.push_back({i, x + kFrame, kFrame, element.height + 2 * kFrame + kLabelGap});
        row.height = std::max(row.height, CellHeight(element));
        x += width;
        layout.width = std::max(layout.width, x + kSheetMargin);
        x += kSheetMargin;
    }
    // A pack without entries still gets a picture: the empty background.
    if (layout.rows.empty()) {
        layout.width = layout.height = 2 * kSheetMargin;
        return layout;
    }
    layout.height = top + layout.rows.back().height + kSheetMargin;
    return layout;
}
