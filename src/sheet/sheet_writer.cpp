#include "sheet/sheet_writer.h"

#include <cstdint>

#include "bitmap/png_writer.h"
#include "bitmap/cell_decoder.h"
#include "pack/element_drawing.h"
#include "sheet/sheet_painter.h"

bool SheetWriter::Write(os::FileHandle file, const SheetLayout& page) {
    PngWriter png(file, PngPreset::kFast);
    const auto failed = [&] {
        pngFailure = png.Failure();
        return false;
    };
    std::vector<std::uint8_t> line(3 * static_cast<std::size_t>(page.width));
    int y = 0;
    const auto putBackground = [&](int until) {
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
        const std::vector<RgbImage> images = DrawRow(row);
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

std::vector<RgbImage> SheetWriter::DrawRow(const SheetRow& row) {
    std::vector<RgbImage> images(row.cells.size());
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
        const std::size_t index = row.cells[i].element;
        if (LargerThanDrawn(pack.entries[index].entry)) {
            allDrawn = false;
            report({index, true, {}});
            continue;
        }
        std::string problem = DrawEntry(pack.entries[index], images[i]);
        if (problem.empty())
            continue;
        allDrawn = false;
        report({index, false, std::move(problem)});
    }
    return images;
}

std::string SheetWriter::DrawEntry(const CheckedEntry& checked, RgbImage& image) {
    const ResourceEntry& entry = checked.entry;
    const unsigned long long at = static_cast<unsigned long long>(pack.header.dataOffset) + entry.offset;
    return DrawElement(entry, bytes, at, entry.size, checked.inflatedBytes, image).problem;
}
