// The fields of a BMP's information header that a stored image keeps beside
// its block (the palette or channel masks, then the pixels as stored): all
// that drawing the block, or writing the headers of a BMP file around it,
// needs. The reader's description of an image and the pack's entry for it
// are each made of these and a few fields of their own, so that the image's
// fields pass from file to entry, and from entry to drawing or file, whole.
#pragma once

#include <cstdint>

struct BitmapFields {
    std::int32_t width = 0;
    std::int32_t height = 0;  // negative for rows stored top-down
    std::uint16_t bitCount = 0;
    std::uint32_t paletteBytes = 0;
    std::uint32_t coloursUsed = 0;
    std::uint32_t compression = 0;
};
