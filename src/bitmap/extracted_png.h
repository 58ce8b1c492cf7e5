// One pack entry as a PNG file, lossless wherever PNG holds it: a palette
// image stays a palette picture of its depth and palette (black entries
// added up to the highest index its pixels use, as the sheet draws such an
// index); every other kind becomes 24-bit colour as the sheet draws it
// (channels widened, run lengths decoded). The block is read as the rows
// are written, a row (of a run-length stream, a band of rows) at a time,
// never held whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "bitmap/bitmap_fields.h"
#include "os/types.h"

// No side of an entry beyond this becomes a PNG file: a side no skin has,
// and beyond what image viewers open by default. A run-length entry needs
// it most: its stream can claim any size in a few bytes.
constexpr int kLargestExtractedSide = 16384;

enum class PngExtraction {
    kWritten,  // `problem`: what kept the picture from being whole, else empty
    kFailed,   // `problem`: libpng's message, empty for a failed write or read
};

// Why an entry of these fields, whose block inflates to `blockBytes`, makes
// no PNG picture; empty when it makes one. Found before any of the block is
// read or any memory asked for: a size it cannot be written at, a kind of
// pixels no bitmap has, or a block that does not hold its palette and rows.
std::string ExtractedPngRefusal(const BitmapFields& fields, unsigned long long blockBytes);

// Copies the `count` bytes at `from` of the entry's inflated block (palette
// first); false when they cannot be had.
using BlockRead = std::function<bool(unsigned long long from, std::uint8_t* bytes, std::size_t count)>;

// Writes the picture of an entry that ExtractedPngRefusal takes, reading its
// block through `read` row by row, in the order the picture needs them.
PngExtraction WriteExtractedPng(os::FileHandle file, const BitmapFields& fields, unsigned long long blockBytes,
                                const BlockRead& read, std::string& problem);
