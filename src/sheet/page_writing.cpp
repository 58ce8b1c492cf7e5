/*
 * Writes one page as a PNG from top to bottom, holding one line and the images of one row at a
 * time. `y` counts the lines written, so the rows must come in order of their tops. A failed step
 * ends the page and copies the PNG writer's reason to `pngFailure`.
 */
#include "sheet/page_writing.h"

#include <cstdint>

#include "bitmap/png_writer.h"
#include "sheet/sheet_painter.h"

bool WritePage(os::FileHandle file, const SheetLayout& page, const std::vector<SheetElement>& elements,
               const RowDrawer& drawRow, std::string& pngFailure) {
    PngWriter png(file, PngPreset::kFast);
    const auto failed = [&] {
        pngFailure = png.Failure();
        return false;
    };
    std::vector<std::uint8_t> line(3 * static_cast<std::size_t>(page.width));
    int y = 0;
    const auto putBackground = [&](int until) {
        // The rows are painted into this same line, so it is made background again before each
        // gap.
        PaintBackground(line);
        for (; y < until; ++y)
            if (!png.WriteRow(line.data()))
                return false;
        return true;
    };
    if (!png.Begin(page.width, page.height))
        return failed();
    for (const SheetRow& row : page.rows) {
        if (!putBackground(row.top))
            return failed();
        const std::vector<RgbImage> images = drawRow(row);
        for (int rowLine = 0; rowLine < row.height; ++rowLine, ++y) {
            PaintSheetLine(row, elements, images, rowLine, line);
            if (!png.WriteRow(line.data()))
                return failed();
        }
    }
    if (!putBackground(page.height) || !png.Finish())
        return failed();
    return true;
}
