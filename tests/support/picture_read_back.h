// A page written by one of the sheet's writers, read back with the
// program's own PNG reader, its pixels as RGB by position from the top left.
#pragma once

#include <cstdint>
#include <string>

#include "bitmap/bitmap_findings.h"
#include "bitmap/bitmap_layout.h"
#include "bitmap/png_reader.h"

struct PictureReadBack {
    BitmapDesc desc;
    BitmapBlock block;

    bool Read(const std::wstring& path) {
        BitmapFindings findings;
        return ReadPngInto(path.c_str(), block, desc, findings) == kBitmapLoaded && desc.bitCount == 24;
    }

    std::string At(int x, int y) const {
        const std::int32_t row = desc.height - 1 - y;  // the reader's rows are bottom-up
        const std::uint8_t* bgr = block.Data() + desc.paletteBytes +
                                  static_cast<std::size_t>(row) * RowStride(desc.width, 24) + 3 * x;
        return {static_cast<char>(bgr[2]), static_cast<char>(bgr[1]), static_cast<char>(bgr[0])};
    }
};
