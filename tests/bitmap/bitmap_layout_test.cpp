#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "bitmap/bitmap_layout.h"

namespace {

struct StrideCase {
    std::int32_t width;
    std::uint16_t bitCount;
    std::int32_t stride;
};

const StrideCase kStrideCases[] = {
    {10, 8, 12},
    {1, 1, 4},
    {3, 24, 12},
    {32, 1, 4},
    {33, 1, 8},
    {5, 4, 4},
    {9, 4, 8},
    {7, 16, 16},
    {65535, 32, 262140},
    {0, 8, 0},
    {5, 0, 0},
    // Products of -31 to -1 round to 0, lower ones down to negative strides.
    {-1, 8, 0},
    {-31, 1, 0},
    {-32, 1, -4},
    {-33, 1, -4},
    {-64, 1, -8},
    {-4, 8, -4},
    // A row length that a 32-bit sum would overflow on the way.
    {std::numeric_limits<std::int32_t>::max(), 1, 268435456},
    // Beyond the 32-bit range: held at its limits.
    {std::numeric_limits<std::int32_t>::max(), 32, std::numeric_limits<std::int32_t>::max()},
    {std::numeric_limits<std::int32_t>::min(), 32, std::numeric_limits<std::int32_t>::min()},
};

TEST(RowStrideTest, RoundsTheRowUpToWholeDoubleWords) {
    for (const StrideCase& c : kStrideCases)
        EXPECT_EQ(RowStride(c.width, c.bitCount), c.stride) << c.width << " x " << c.bitCount << " bits";
}

struct EntryCase {
    std::uint16_t bitCount;
    std::uint32_t compression;
    std::uint32_t coloursUsed;
    int entries;
};

const EntryCase kEntryCases[] = {
    {1, 0, 0, 2},
    {2, 0, 0, 4},
    {4, 0, 0, 16},
    {8, 0, 0, 256},
    {4, 2, 10, 10},  // run-length images use the same table
    {8, 1, 0, 256},
    // colours used only ever lowers the count
    {8, 0, 16, 16},
    {8, 0, 1, 1},
    {8, 0, 255, 255},
    {8, 0, 256, 256},
    {8, 0, 300, 256},
    {8, 0, 0x80000000u, 256},  // compared without sign
    {1, 0, 5, 2},
    // bit fields: the three masks, clamped like a palette
    {16, 3, 0, 3},
    {32, 3, 0, 3},
    {16, 3, 2, 2},
    {32, 3, 7, 3},
    {16, 0, 0, 0},
    {32, 1, 0, 0},
    {16, 4, 0, 0},
    {24, 0, 5, 0},
    {24, 3, 0, 0},
    // unknown depths have no palette, whatever colours used says
    {3, 0, 2, 0},
    {0, 0, 0, 0},
    {64, 3, 1, 0},
};

TEST(PaletteEntryCountTest, FollowsTheDepthAndColoursUsed) {
    for (const EntryCase& c : kEntryCases)
        EXPECT_EQ(PaletteEntryCount(c.bitCount, c.compression, c.coloursUsed), c.entries)
            << c.bitCount << " bits, compression " << c.compression << ", colours used " << c.coloursUsed;
}

}  // namespace
