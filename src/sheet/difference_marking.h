// The third image of a changed element, as ImageMagick's compare draws it:
// each pixel whose colour differs between the old and the new image in red,
// the others as a pale copy of the old one, so that the red stands out.
#pragma once

#include <cstdint>

#include "bitmap/pixel_decoder.h"

constexpr std::uint8_t kMarkedPixel[3] = {0xFF, 0x00, 0x00};

// A channel of the pale copy: three quarters of the way to white, so never
// below 0xBF and never the red of a marked pixel.
constexpr std::uint8_t PaleChannel(std::uint8_t channel) {
    return static_cast<std::uint8_t>((channel + 3 * 0xFF) / 4);
}

// `old` and `now` are drawn at one size.
RgbImage MarkDifferences(const RgbImage& old, const RgbImage& now);
