#include "pack/block_compression.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <vector>

namespace {

TEST(BlockCompression, InitialCapacityIsSixFifthsRoundedDown) {
    const struct {
        std::uint32_t size;
        std::uint32_t capacity;
    } cases[] = {
        {1000, 1200}, {5, 6}, {4, 4}, {0, 0}, {1, 1},
        // The largest block the bitmap reader can deliver: S × 6 overflows 32 bits.
        {2147484671u, 2576981605u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.capacity, InitialBlockCapacity(c.size)) << c.size;
}

// What a reader of the pack gets back from the stored stream.
std::vector<std::uint8_t> Inflate(const DataBlock& block, std::uint32_t compressedSize,
                                  std::size_t expectedSize) {
    std::vector<std::uint8_t> out(expectedSize + 16);
    uLongf length = static_cast<uLongf>(out.size());
    EXPECT_EQ(Z_OK, uncompress(out.data(), &length, block.data.get(), compressedSize));
    out.resize(length);
    return out;
}

std::vector<std::uint8_t> Noise(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    std::uint32_t state = 12345;
    for (std::uint8_t& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(state >> 24);
    }
    return bytes;
}

TEST(BlockCompression, CompressibleBlockKeepsItsInitialBuffer) {
    const std::vector<std::uint8_t> bytes(1000, 0x42);
    DataBlock block;
    std::uint32_t compressedSize = 0;
    ASSERT_TRUE(CompressImageBlock(bytes.data(), 1000, block, compressedSize));
    EXPECT_EQ(1200u, block.capacity);
    EXPECT_LT(compressedSize, 100u);
    EXPECT_EQ(bytes, Inflate(block, compressedSize, bytes.size()));
}

TEST(BlockCompression, IncompressibleBlockFitsSixFifths) {
    const std::vector<std::uint8_t> bytes = Noise(1000);
    DataBlock block;
    std::uint32_t compressedSize = 0;
    ASSERT_TRUE(CompressImageBlock(bytes.data(), 1000, block, compressedSize));
    EXPECT_EQ(1200u, block.capacity);
    EXPECT_GT(compressedSize, 1000u);
    EXPECT_EQ(bytes, Inflate(block, compressedSize, bytes.size()));
}

// Tiny blocks do not fit ⌊1.2 × S⌋; they are kept as complete streams in a
// buffer of zlib's worst-case size.
TEST(BlockCompression, TinyAndEmptyBlocksAreCompleteStreams) {
    for (std::uint32_t size : {0u, 1u, 4u, 5u, 20u}) {
        const std::vector<std::uint8_t> bytes = Noise(size);
        const std::uint8_t none = 0;
        DataBlock block;
        std::uint32_t compressedSize = 0;
        ASSERT_TRUE(CompressImageBlock(size ? bytes.data() : &none, size, block, compressedSize))
            << size;
        EXPECT_EQ(compressBound(size), block.capacity) << size;
        EXPECT_LE(compressedSize, block.capacity) << size;
        EXPECT_EQ(bytes, Inflate(block, compressedSize, bytes.size())) << size;
    }
}

}  // namespace
