// What a bitmap's header fields say of its layout: the compressions the
// reader acts on, the palette's entries, the rows' sizes (in arithmetic wide
// enough for any values a header can hold).
#pragma once

#include <cstdint>

namespace bitmap_layout {

// Bytes of one pixel row: the row's bit length rounded up to a multiple of
// 32 bits, with floor division (a negative bit length gives 0 or less). In
// 64 bits on purpose, so that a block's size never wraps: RowStride is the
// signed 32-bit stride that a header's fields describe.
std::int64_t RowBytes(std::int64_t width, std::uint16_t bitCount);

// a × b, held at the int64 limits instead of overflowing.
std::int64_t SaturatingProduct(std::int64_t a, std::int64_t b);

}  // namespace bitmap_layout

// Compression codes the reader acts on. Run-length streams are stored as they
// are; bit fields have their three channel masks where a palette would be.
constexpr std::uint32_t kCompressionRle8 = 1;
constexpr std::uint32_t kCompressionRle4 = 2;
constexpr std::uint32_t kCompressionBitFields = 3;

inline bool IsRunLength(std::uint32_t compression) {
    return compression == kCompressionRle8 || compression == kCompressionRle4;
}

// A bit-field image of 16 or 32 bits: three channel masks where a palette
// would be. Other depths with compression 3 have neither.
inline bool HasChannelMasks(std::uint16_t bitCount, std::uint32_t compression) {
    return compression == kCompressionBitFields && (bitCount == 16 || bitCount == 32);
}

// Palette entries to read (0 to 256): 2, 4, 16 or 256 for 1, 2, 4 or 8 bits,
// 3 masks for 16 or 32 bits with compression 3, else none; a non-zero
// `coloursUsed` below that count takes its place.
int PaletteEntryCount(std::uint16_t bitCount, std::uint32_t compression, std::uint32_t coloursUsed);

// Bytes of one pixel row: 4 * floor((width * bitCount + 31) / 32), so 0 or
// negative for a negative width. Computed without overflow; a stride beyond
// the 32-bit range is held at its limit. Signed 32-bit, as the format's
// fields are, on purpose: bitmap_layout::RowBytes is the 64-bit one that
// sizes a conversion's blocks.
std::int32_t RowStride(std::int32_t width, std::uint16_t bitCount);
