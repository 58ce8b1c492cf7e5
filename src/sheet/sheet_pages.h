// A sheet taller than a viewer opens, split into pages of whole rows of
// cells, each page a picture of its own beside the first.
#pragma once

#include <string>
#include <vector>

#include "sheet/sheet_layout.h"

// libpng and ImageMagick refuse taller pictures by default.
constexpr int kPageHeightLimit = 16384;

// The sheet as pages no taller than kPageHeightLimit, each as wide as the
// sheet, its rows' tops from the page's own top; one page for a sheet that
// fits.
std::vector<SheetLayout> SplitIntoPages(const SheetLayout& sheet);

// The name of page `page` (1 first) of the sheet `path`: `path` itself for
// the first, else the number before the name's last extension, or at its
// end when it has none ("sheet.png", "sheet-2.png").
std::wstring PageName(const std::wstring& path, int page);
