/*
 * Turns header fields into sizes and counts. RowBytes does the row arithmetic in 64 bits, and
 * RowStride only narrows its result to 32 bits.
 */
#include "bitmap/bitmap_layout.h"

#include <limits>

namespace bitmap_layout {

namespace {

// Integer division truncates towards zero, so a negative value with a remainder needs one less:
// -65 / 32 gives -2, the floor is -3. Holds for a positive divisor only.
std::int64_t FloorDivide(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

}  // namespace

std::int64_t RowBytes(std::int64_t width, std::uint16_t bitCount) {
    // Width 3 at 24 bits: 72 + 31 = 103, floored to 3 units of 32 bits, 12 bytes.
    return 4 * FloorDivide(width * bitCount + 31, 32);
}

std::int64_t SaturatingProduct(std::int64_t a, std::int64_t b) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    // Zero has to leave here, because magnitudeB is a divisor below.
    if (a == 0 || b == 0)
        return 0;
    const bool negative = (a < 0) != (b < 0);
    // Magnitudes as unsigned, so that kMin has one too.
    const std::uint64_t magnitudeA = a < 0 ? 0 - static_cast<std::uint64_t>(a) : static_cast<std::uint64_t>(a);
    const std::uint64_t magnitudeB = b < 0 ? 0 - static_cast<std::uint64_t>(b) : static_cast<std::uint64_t>(b);
    // Dividing keeps the test itself from overflowing. The magnitude of kMin is one above kMax, so
    // kMin × 1 ends here too, with kMin as the exact answer.
    if (magnitudeA > static_cast<std::uint64_t>(kMax) / magnitudeB)
        return negative ? kMin : kMax;
    const std::int64_t magnitude = static_cast<std::int64_t>(magnitudeA * magnitudeB);
    return negative ? -magnitude : magnitude;
}

}  // namespace bitmap_layout

int PaletteEntryCount(std::uint16_t bitCount, std::uint32_t compression, std::uint32_t coloursUsed) {
    std::uint32_t entries = 0;
    switch (bitCount) {
    case 1: entries = 2; break;
    case 2: entries = 4; break;
    case 4: entries = 16; break;
    case 8: entries = 256; break;
    case 16:
    case 32: entries = HasChannelMasks(bitCount, compression) ? 3 : 0; break;
    default: return 0;
    }
    // The field can only lower the count: at 8 bits, 10 gives 10 entries and 300 leaves 256.
    if (coloursUsed != 0 && coloursUsed < entries)
        entries = coloursUsed;
    return static_cast<int>(entries);
}

std::int32_t RowStride(std::int32_t width, std::uint16_t bitCount) {
    const std::int64_t stride = bitmap_layout::RowBytes(width, bitCount);
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(stride > kMax ? kMax : stride < kMin ? kMin : stride);
}
