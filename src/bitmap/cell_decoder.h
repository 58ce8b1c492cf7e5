// Drawing one entry into its cell while its block inflates, a window at a
// time: the cell's pixels are all that is held, however far the block
// inflates, and no more of it is asked for once the cell is complete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bitmap/bitmap_fields.h"
#include "bitmap/pixel_decoder.h"
#include "bitmap/run_length_stream.h"

// True for an element with a side beyond kLargestDrawnSide: it gets no cell
// and its block is not read.
bool LargerThanDrawn(const BitmapFields& fields);

class CellDecoder {
public:
    // Sizes `image` to the entry's cell, black until its pixels come.
    CellDecoder(const BitmapFields& fields, RgbImage& image);
    CellDecoder(const CellDecoder&) = delete;
    CellDecoder& operator=(const CellDecoder&) = delete;

    // True when no byte of the block can change the cell: nothing is drawn
    // (no cell, or pixels of a kind no bitmap has), or the cell is complete.
    bool Done() const { return phase == Phase::kDone; }

    // Takes the block's next bytes, in order; false once Done().
    bool Take(const std::uint8_t* bytes, std::size_t count);

    // Once the block has ended or the decoder is Done(): what kept the cell
    // from being drawn whole, in DecodePixels' words; empty when nothing did.
    std::string Finish();

private:
    enum class Phase { kPalette, kRows, kRunLength, kDone };

    void PaletteComplete();
    void TakeRow(const std::uint8_t* bytes, std::size_t count, std::size_t& used);
    void TakeRunLength(const std::uint8_t* bytes, std::size_t count, std::size_t& used);
    std::uint8_t* ImageRow(int stored);

    BitmapFields fields;
    RgbImage& image;
    Phase phase = Phase::kDone;
    std::string problem;
    // The palette (or masks), then room for one stored row behind it, so
    // that each row is drawn by DecodePixels as an image of its own.
    std::vector<std::uint8_t> piece;
    std::size_t filled = 0;
    std::size_t stride = 0;
    RgbImage row;
    int rowsDrawn = 0;
    // A run-length stream: the colour of each index, and its reader once the
    // palette is in.
    std::uint8_t colours[256][3] = {};
    std::optional<RunLengthReader> runLength;
};
