// The picture of the differences between two sets of elements, laid out and
// written as the contact sheet is: each changed element's old and new image
// side by side, kept on one row with a third that marks the pixels that
// differ when both are drawn at one size; an element on one side only,
// alone. Each cell is drawn when its row is written, so that one row of
// cells is all the writer holds.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "os/types.h"
#include "pack/pack_comparison.h"
#include "sheet/page_writing.h"
#include "sheet/sheet_layout.h"

struct DifferenceCell {
    enum class Shows { kFirst, kSecond, kMarked };
    Shows shows = Shows::kFirst;
    std::size_t first = 0;   // the element on the first side (not for kSecond)
    std::size_t second = 0;  // on the second side (not for kFirst)
};

struct DifferenceCells {
    std::vector<DifferenceCell> cells;
    std::vector<SheetElement> elements;  // one for each cell, to be laid out
};

// The cells of the elements `comparison` found changed or on one side only,
// in its order; `firstLabels` and `secondLabels` name each side's elements.
// None when no element differs.
DifferenceCells DifferenceCellsOf(const ElementComparison& comparison, const std::vector<ComparedElement>& first,
                                  const std::vector<ComparedElement>& second,
                                  const std::vector<std::string>& firstLabels,
                                  const std::vector<std::string>& secondLabels);

class DifferenceWriter {
public:
    // Problems are told by the index of their cell.
    DifferenceWriter(const std::vector<ComparedElement>& first, const std::vector<ComparedElement>& second,
                     const DifferenceCells& cells, ElementProblemSink report);

    // False when the PNG could not be written; PngFailure() says why when
    // libpng did, empty for a failed write of the file.
    bool Write(os::FileHandle file, const SheetLayout& page);

    // Whether every cell written so far was drawn whole.
    bool AllDrawn() const { return allDrawn; }
    const std::string& PngFailure() const { return pngFailure; }

private:
    std::vector<RgbImage> DrawRow(const SheetRow& row);
    void Draw(std::size_t cell, const ComparedElement& element, RgbImage& image);

    const std::vector<ComparedElement>& first;
    const std::vector<ComparedElement>& second;
    const DifferenceCells& cells;
    ElementProblemSink report;
    bool allDrawn = true;
    std::string pngFailure;
};
