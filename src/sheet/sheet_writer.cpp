/*
 * Supplies the pixels for a page: WritePage asks for a row's images through the callback, and
 * DrawRow decodes them from the pack's bytes. Problems go to the report sink and clear a flag that
 * stays cleared over later pages.
 */
#include "sheet/sheet_writer.h"

#include "bitmap/cell_decoder.h"
#include "pack/element_drawing.h"
#include "sheet/page_writing.h"

bool SheetWriter::Write(os::FileHandle file, const SheetLayout& page) {
    return WritePage(file, page, elements, [this](const SheetRow& row) { return DrawRow(row); }, pngFailure);
}

std::vector<RgbImage> SheetWriter::DrawRow(const SheetRow& row) {
    // Sized up front so that images[i] belongs to cells[i] even when an element is skipped; a
    // skipped one keeps its default image.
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
    // Widened before the addition, so that the sum of the two offsets is not cut to 32 bits.
    const unsigned long long at = static_cast<unsigned long long>(pack.header.dataOffset) + entry.offset;
    return DrawElement(entry, bytes, at, entry.size, checked.inflatedBytes, image).problem;
}
