// One pack entry as a PNG file, lossless wherever PNG holds it: a palette
// image stays a palette picture of its depth and palette (black entries
// added up to the highest index its pixels use, as the sheet draws such an
// index); every other kind becomes 24-bit colour as the sheet draws it
// (channels widened, run lengths decoded).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "bitmap/bitmap_fields.h"
#include "os/types.h"

enum class PngExtraction {
    kWritten,    // `problem`: what kept the picture from being whole, else empty
    kNoPngForm,  // `problem`: why the entry makes no picture
    kFailed,     // `problem`: libpng's message, empty for a failed write
};

// `block`: the entry's inflated block of `size` bytes, palette first.
PngExtraction WriteExtractedPng(os::FileHandle file, const BitmapFields& fields, const std::uint8_t* block,
                                std::size_t size, std::string& problem);
