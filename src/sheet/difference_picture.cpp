/*
 * Turns a comparison of two element sets into a list of cells, and draws those cells while the
 * page is written. DifferenceCellsOf fills two vectors in step, so one index names a cell, its
 * entry for the layout and the problems reported for it. Write passes DrawRow to WritePage, which
 * calls it once for each row of the page; DrawRow chooses the side and Draw decodes the element.
 * The writer holds both sets and the cells by reference, so they must outlive it.
 */
#include "sheet/difference_picture.h"

#include <utility>

#include "bitmap/cell_decoder.h"
#include "pack/element_drawing.h"
#include "sheet/difference_marking.h"

DifferenceCells DifferenceCellsOf(const ElementComparison& comparison, const std::vector<ComparedElement>& first,
                                  const std::vector<ComparedElement>& second,
                                  const std::vector<std::string>& firstLabels,
                                  const std::vector<std::string>& secondLabels) {
    DifferenceCells picture;
    const auto add = [&](DifferenceCell::Shows shows, const ElementDifference& difference,
                         const ComparedElement& element, const std::string& label, int keptWith) {
        const CellSize size = DrawnSize(element.fields);
        picture.cells.push_back({shows, difference.first, difference.second});
        picture.elements.push_back({size.width, size.height, label, keptWith});
    };
    using Kind = ElementDifference::Kind;
    using Shows = DifferenceCell::Shows;
    for (const ElementDifference& difference : comparison.differences) {
        if (difference.kind == Kind::kOnlyInSecond) {
            add(Shows::kSecond, difference, second[difference.second], secondLabels[difference.second], 0);
            continue;
        }
        const ComparedElement& old = first[difference.first];
        const std::string& label = firstLabels[difference.first];
        if (difference.kind == Kind::kOnlyInFirst) {
            add(Shows::kFirst, difference, old, label, 0);
            continue;
        }
        const ComparedElement& now = second[difference.second];
        const CellSize oldSize = DrawnSize(old.fields), newSize = DrawnSize(now.fields);
        // Marking compares bytes at equal offsets, so width and height must both match: 16x32
        // against 32x16 has as many pixels but gets no marked cell.
        const bool marked = oldSize.width == newSize.width && oldSize.height == newSize.height;
        // The count tells how many of the following cells belong on this one's row: equal sizes
        // give old, new and marked with 2, 0, 0, unequal ones old and new with 1, 0.
        add(Shows::kFirst, difference, old, label, marked ? 2 : 1);
        add(Shows::kSecond, difference, now, label, 0);
        if (marked)
            add(Shows::kMarked, difference, old, label, 0);
    }
    return picture;
}

DifferenceWriter::DifferenceWriter(const std::vector<ComparedElement>& first,
                                   const std::vector<ComparedElement>& second, const DifferenceCells& cells,
                                   ElementProblemSink report)
    : first(first), second(second), cells(cells), report(std::move(report)) {}

bool DifferenceWriter::Write(os::FileHandle file, const SheetLayout& page) {
    return WritePage(file, page, cells.elements, [this](const SheetRow& row) { return DrawRow(row); },
                     pngFailure);
}

std::vector<RgbImage> DifferenceWriter::DrawRow(const SheetRow& row) {
    std::vector<RgbImage> images(row.cells.size());
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
        const std::size_t index = row.cells[i].element;
        const DifferenceCell& cell = cells.cells[index];
        switch (cell.shows) {
        case DifferenceCell::Shows::kFirst:
            Draw(index, first[cell.first], images[i]);
            break;
        case DifferenceCell::Shows::kSecond:
            Draw(index, second[cell.second], images[i]);
            break;
        case DifferenceCell::Shows::kMarked: {
            // The old and new cells come just before it, on its row unless
            // the three are wider than a sheet; else they are drawn again.
            const bool besideIt = i >= 2 && row.cells[i - 2].element + 2 == index;
            RgbImage drawn[2];
            if (!besideIt) {
                // A problem met while drawing again is reported under the marked cell's index.
                Draw(index, first[cell.first], drawn[0]);
                Draw(index, second[cell.second], drawn[1]);
            }
            images[i] = MarkDifferences(besideIt ? images[i - 2] : drawn[0], besideIt ? images[i - 1] : drawn[1]);
            break;
        }
        }
    }
    return images;
}

// `allDrawn` is only ever cleared here, so one incomplete cell counts for all pages this writer
// writes.
void DifferenceWriter::Draw(std::size_t cell, const ComparedElement& element, RgbImage& image) {
    if (LargerThanDrawn(element.fields)) {
        allDrawn = false;
        report({cell, true, {}});
        return;
    }
    const ElementDrawing drawing =
        DrawElement(element.fields, *element.blocks, element.at, element.size, element.inflatedBytes, image);
    if (drawing.problem.empty())
        return;
    allDrawn = false;
    report({cell, false, drawing.problem});
}
