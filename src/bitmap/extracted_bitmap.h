// The headers of a BMP file rebuilt from one pack entry: the 14-byte file
// header and the 40-byte information header, so that the entry's palette
// and pixel bytes follow them unchanged and the reader takes the file back
// into the same entry.
#pragma once

#include <array>
#include <cstdint>

#include "bitmap/bitmap_fields.h"
#include "bitmap/bitmap_header_format.h"

constexpr std::size_t kBitmapHeadersBytes = kFileHeaderBytes + kInfoHeaderSize;

// `pixelBytes`: what the entry's block holds behind its palette.
std::array<std::uint8_t, kBitmapHeadersBytes> ExtractedBitmapHeaders(
    const BitmapFields& fields, std::uint32_t pixelBytes);
