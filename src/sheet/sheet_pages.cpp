#include "sheet/sheet_pages.h"

#include "os/types.h"

std::vector<SheetLayout> SplitIntoPages(const SheetLayout& sheet) {
    if (sheet.height <= kPageHeightLimit)
        return {sheet};
    std::vector<SheetLayout> pages;
    for (const SheetRow& row : sheet.rows) {
        // A row of cells is at most one cell tall, far less than a page.
        if (pages.empty() || pages.back().height + row.height + kSheetMargin > kPageHeightLimit)
            pages.push_back({sheet.width, kSheetMargin, {}});
        SheetLayout& page = pages.back();
        page.rows.push_back(row);
        page.rows.back().top = page.height;
        page.height += row.height + kSheetMargin;
    }
    return pages;
}

std::wstring PageName(const std::wstring& path, int page) {
    if (page == 1)
        return path;
    const std::size_t separator = path.find_last_of(std::wstring(L"/") + os::kPathSeparator);
    const std::size_t nameStart = separator == std::wstring::npos ? 0 : separator + 1;
    std::size_t dot = path.rfind(L'.');
    // A dot that starts the name ends no stem: ".png" has no extension.
    if (dot == std::wstring::npos || dot <= nameStart)
        dot = path.size();
    return path.substr(0, dot) + L"-" + std::to_wstring(page) + path.substr(dot);
}
