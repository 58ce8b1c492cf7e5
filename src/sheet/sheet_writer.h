// Writing a page of a contact sheet: its rows of cells drawn one after
// another, each block inflated straight into its cell, and the page handed
// to the PNG writer line by line, so that one row of cells is all it holds.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bitmap/pixel_decoder.h"
#include "os/types.h"
#include "base/byte_source.h"
#include "pack/pack_check.h"
#include "sheet/sheet_layout.h"

// What kept an element from being drawn whole.
struct ElementProblem {
    std::size_t element;  // index into the pack's entries
    // Its side is beyond kLargestDrawnSide: nothing of it is drawn.
    bool tooLarge = false;
    // Else what kept it from being drawn whole, in DecodePixels' words; the
    // element is drawn as far as it goes.
    std::string problem;
};

// Told each problem as the element is drawn.
using ElementProblemSink = std::function<void(const ElementProblem&)>;

class SheetWriter {
public:
    // `elements` are the pack's entries as laid out, in its order.
    SheetWriter(ByteSource& bytes, const CheckedPack& pack, const std::vector<SheetElement>& elements,
                ElementProblemSink report)
        : bytes(bytes), pack(pack), elements(elements), report(std::move(report)) {}

    // False when the PNG could not be written; PngFailure() says why when
    // libpng did, empty for a failed write of the file.
    bool Write(os::FileHandle file, const SheetLayout& page);

    // Whether every element written so far was drawn whole.
    bool AllDrawn() const { return allDrawn; }
    const std::string& PngFailure() const { return pngFailure; }

private:
    std::vector<RgbImage> DrawRow(const SheetRow& row);
    std::string DrawEntry(const CheckedEntry& checked, RgbImage& image);

    ByteSource& bytes;
    const CheckedPack& pack;
    const std::vector<SheetElement>& elements;
    ElementProblemSink report;
    bool allDrawn = true;
    std::string pngFailure;
};
