// The pixel decoder: a stored bitmap (a pack entry's block, palette then
// pixels) turned into 8-bit RGB rows, top row first, as the platform draws
// the BMP it came from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bitmap/bitmap_fields.h"
#include "bitmap/run_length_stream.h"

// No side of an element beyond this is drawn: a sheet's cell is held in
// memory, and a pack can claim any size for a block of a few bytes.
constexpr int kLargestDrawnSide = 4096;

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // width × height × 3 bytes, top row first

    const std::uint8_t* Row(int y) const { return rgb.data() + RowOffset(y); }
    std::uint8_t* Row(int y) { return rgb.data() + RowOffset(y); }

private:
    std::size_t RowOffset(int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3;
    }
};

// The size an entry's cell has on the sheet: its own, or none for a width
// or height the sheet cannot draw (0, negative width, beyond the largest side).
struct CellSize {
    int width = 0;
    int height = 0;
};
CellSize DrawnSize(const BitmapFields& fields);

// Whether the depth and compression are a kind of bitmap the platform draws.
bool IsDrawableKind(const BitmapFields& fields);

// Decodes the `size` bytes of the block that `fields` describe (an entry's
// block once inflated) into `image`. Returns what kept it from being drawn
// whole (empty when nothing did); the image is then drawn as far as the
// block goes, the rest black (or, for a run-length stream, the palette's
// first colour).
std::string DecodePixels(const BitmapFields& fields, const std::uint8_t* block, std::size_t size,
                         RgbImage& image);

// What kept a block from being drawn whole, in DecodePixels' words, for
// those that draw it a piece at a time: a block shorter than its palette,
// `rows` of `height` stored rows, a run-length stream's outcome (empty when
// it kept nothing).
extern const char kShortPaletteProblem[];
std::string RowsEndProblem(long long rows, long long height);
std::string RunLengthProblem(RunLengthOutcome outcome);

// One stored row of an uncompressed or bit-field image (of any width, a kind
// IsDrawableKind takes) as DecodePixels draws it: `block` starts with the
// palette or masks, `row` holds the row as stored, `rgb` gets width × 3 bytes.
void DrawStoredRow(const BitmapFields& fields, const std::uint8_t* block, const std::uint8_t* row,
                   std::uint8_t* rgb);
