// PNG files made in the test through libpng, from samples the test knows:
// every colour type and depth, interlaced or not, with a palette and tRNS.
#pragma once

#include <cstdint>
#include <vector>

struct PngPicture {
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    int colourType = 2;  // PNG_COLOR_TYPE_*
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<std::uint8_t> palette;  // red, green, blue of each entry
    std::vector<std::uint8_t> transparency;  // tRNS chunk's bytes, none when empty
    // Row after row, each width × channels samples of bitDepth bits.
    std::vector<std::uint16_t> samples;

    int Channels() const;
};

// Random samples within the depth (indices within the palette, which is
// made as well for a palette picture of `paletteEntries` colours).
PngPicture RandomPngPicture(std::uint32_t width, std::uint32_t height, int colourType, int bitDepth,
                            bool interlaced, unsigned seed, int paletteEntries = 0);

std::vector<std::uint8_t> EncodePng(const PngPicture& picture);

// One chunk as a PNG file holds it: length, type, data and its checksum,
// made wrong where asked.
std::vector<std::uint8_t> PngChunk(const char* type, const std::vector<std::uint8_t>& data,
                                   bool badChecksum = false);

// `png` with `chunk` put in front of its first chunk of type `before`
// ("IDAT", "IEND").
std::vector<std::uint8_t> InsertChunk(const std::vector<std::uint8_t>& png, const std::vector<std::uint8_t>& chunk,
                                      const char* before);
