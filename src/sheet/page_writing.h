// Writing one page of cells into a PNG file, line by line: each row of cells
// drawn when the page reaches it, so that one row's images are all it holds.
// The contact sheet and the picture of differences draw their cells each in
// their own way and write their pages alike.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "bitmap/pixel_decoder.h"
#include "os/types.h"
#include "sheet/sheet_layout.h"

// What kept an element from being drawn whole.
struct ElementProblem {
    std::size_t element;  // index into the elements laid out
    // Its side is beyond kLargestDrawnSide: nothing of it is drawn.
    bool tooLarge = false;
    // Else what kept it from being drawn whole, in DecodePixels' words; the
    // element is drawn as far as it goes.
    std::string problem;
};

// Told each problem as the element is drawn.
using ElementProblemSink = std::function<void(const ElementProblem&)>;

// The images of a row's cells, in the order of its cells.
using RowDrawer = std::function<std::vector<RgbImage>(const SheetRow& row)>;

// False when the PNG could not be written; `pngFailure` then says why when
// libpng did, empty for a failed write of the file.
bool WritePage(os::FileHandle file, const SheetLayout& page, const std::vector<SheetElement>& elements,
               const RowDrawer& drawRow, std::string& pngFailure);
