// One element drawn from its compressed block as the platform draws the
// bitmap, the block inflated straight into the picture and no further than
// the picture needs: the contact sheet's cells and the comparison's pixels.
#pragma once

#include <cstdint>
#include <string>

#include "base/byte_source.h"
#include "bitmap/bitmap_fields.h"
#include "bitmap/pixel_decoder.h"

struct ElementDrawing {
    bool blockRead = true;  // false: the block no longer reads or inflates as it did when checked
    std::string problem;    // what kept it from being drawn whole (or, unread, why), empty when nothing did
};

// Draws the element `fields` describe, whose `size` bytes at `at` of
// `blocks` inflate to `inflatedBytes`, into `image`.
ElementDrawing DrawElement(const BitmapFields& fields, ByteSource& blocks, unsigned long long at,
                           std::uint32_t size, unsigned long long inflatedBytes, RgbImage& image);

// The same for an element whose palette and pixels are the `size` bytes at
// `at` of `bytes` as they are, not deflated.
ElementDrawing DrawStoredElement(const BitmapFields& fields, ByteSource& bytes, unsigned long long at,
                                 std::uint32_t size, RgbImage& image);
