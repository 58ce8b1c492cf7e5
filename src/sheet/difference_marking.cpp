/*
 * Compares the two images pixel by pixel, three bytes at a time, reading `now` at the offsets of
 * `old`, so both must hold equally many bytes.
 */
#include "sheet/difference_marking.h"

#include <cstring>

RgbImage MarkDifferences(const RgbImage& old, const RgbImage& now) {
    RgbImage marked;
    marked.width = old.width;
    marked.height = old.height;
    marked.rgb.resize(old.rgb.size());
    for (std::size_t i = 0; i < old.rgb.size(); i += 3) {
        if (std::memcmp(&old.rgb[i], &now.rgb[i], 3) != 0) {
            std::memcpy(&marked.rgb[i], kMarkedPixel, 3);
            continue;
        }
        // A channel of 100 becomes (100 + 765) / 4 = 216.
        for (std::size_t c = 0; c < 3; ++c) marked.rgb[i + c] = PaleChannel(old.rgb[i + c]);
    }
    return marked;
}
