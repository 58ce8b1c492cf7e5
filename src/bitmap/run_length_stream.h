// Expanding a BMP run-length stream (RLE8 or RLE4) into palette indices, as
// the platform draws one: runs and absolute runs cut at the right edge,
// pixels the stream never sets left at index 0, the palette's first colour.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum class RunLengthOutcome {
    kComplete,      // ended by its end-of-bitmap mark, or by running out after the last row
    kEndsEarly,     // ran out, or stopped inside a run, before the image was complete
    kLeavesImage,   // a delta moved beyond the image; nothing after it is drawn
};

// `bitsPerPixel` is 8 (RLE8) or 4 (RLE4). `indices` receives width × height
// indices, the stream's first row (the image's bottom one) first.
RunLengthOutcome ExpandRunLength(const std::uint8_t* stream, std::size_t size, int bitsPerPixel,
                                 int width, int height, std::vector<std::uint8_t>& indices);
