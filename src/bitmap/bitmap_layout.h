// Sizes derived from a bitmap's header fields, in arithmetic wide enough
// for any values a header can hold.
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
