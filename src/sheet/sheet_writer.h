// Writing a page of a contact sheet: its rows of cells drawn one after
// another, each block inflated straight into its cell, and the page handed
// to the PNG writer line by line, so that one row of cells is all it holds.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "bitmap/pixel_decoder.h"
#include "os/types.h"
#include "base/byte_source.h"
#include "pack/pack_check.h"
#include "sheet/page_writing.h"
#include "sheet/sheet_layout.h"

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
