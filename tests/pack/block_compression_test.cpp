#include "pack/block_compression.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "support/nothrow_allocation_probe.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Noise(std::size_t size) {
    Bytes bytes(size);
    std::uint32_t state = 12345;
    for (std::uint8_t& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(state >> 24);
    }
    return bytes;
}

// Rows of a gradient with a little grain: what image blocks look like.
Bytes Picture(std::size_t size) {
    Bytes bytes = Noise(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i / 300 + (bytes[i] & 3));
    return bytes;
}

// compress2 at level 9 into a buffer of zlib's worst-case size.
Bytes Compress2(const Bytes& in) {
    Bytes out(compressBound(in.size()));
    uLongf length = static_cast<uLongf>(out.size());
    const std::uint8_t none = 0;
    EXPECT_EQ(Z_OK, compress2(out.data(), &length, in.empty() ? &none : in.data(), in.size(), 9));
    out.resize(length);
    return out;
}

const struct {
    const char* name;
    Bytes bytes;
} kBlocks[] = {
    {"flat 1000", Bytes(1000, 0x42)},
    {"noise 1000, grows", Noise(1000)},
    {"empty", Bytes()},
    {"one byte", Noise(1)},
    {"four bytes", Noise(4)},
    {"five bytes", Noise(5)},
    {"twenty bytes", Noise(20)},
    {"picture of 300 KB", Picture(300000)},
    {"noise 70 KB", Noise(70000)},
    {"flat 5", Bytes(5, 0)},
};

// One deflater over blocks of every kind in turn, forwards and backwards, so
// that each reset follows a larger and a smaller block: every stream is
// compress2's, byte for byte, in a block exactly as long as the stream.
TEST(BlockDeflater, EachBlockGivesTheBytesOfCompress2) {
    BlockDeflater deflater;
    for (const bool backwards : {false, true}) {
        for (std::size_t k = 0; k < std::size(kBlocks); ++k) {
            const auto& c = kBlocks[backwards ? std::size(kBlocks) - 1 - k : k];
            SCOPED_TRACE(std::string(c.name) + (backwards ? ", backwards" : ""));
            DataBlock block;
            std::uint32_t compressedSize = 0;
            const std::uint8_t none = 0;
            ASSERT_TRUE(deflater.Compress(c.bytes.empty() ? &none : c.bytes.data(),
                                          static_cast<std::uint32_t>(c.bytes.size()), block,
                                          compressedSize));
            const Bytes expected = Compress2(c.bytes);
            EXPECT_EQ(expected.size(), compressedSize);
            EXPECT_EQ(compressedSize, block.capacity);
            ASSERT_NE(nullptr, block.data);
            EXPECT_EQ(expected, Bytes(block.data.get(), block.data.get() + compressedSize));
        }
    }
}

// Want of memory for the output buffer (larger than the block) or for the
// kept block fails that image alone and leaves its block empty; the
// deflater goes on with the next.
TEST(BlockDeflater, WantOfMemoryFailsOneBlockOnly) {
    const Bytes picture = Picture(100000);
    const Bytes expected = Compress2(picture);
    const struct {
        const char* what;
        std::size_t limit;
    } cases[] = {
        {"output buffer", picture.size()},
        {"kept block", expected.size() - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BlockDeflater deflater;
        if (c.limit < picture.size()) {
            // The output buffer is there already; only the kept block is asked for.
            DataBlock warm;
            std::uint32_t size = 0;
            ASSERT_TRUE(deflater.Compress(picture.data(), 100000, warm, size));
        }
        DataBlock block;
        block.data.reset(new std::uint8_t[3]);
        block.capacity = 3;
        std::uint32_t compressedSize = 7;
        {
            const NothrowAllocationProbe probe(c.limit);
            EXPECT_FALSE(deflater.Compress(picture.data(), 100000, block, compressedSize));
            EXPECT_GT(probe.Largest(), c.limit);
        }
        EXPECT_EQ(nullptr, block.data);
        EXPECT_EQ(0u, block.capacity);
        EXPECT_EQ(7u, compressedSize);
        ASSERT_TRUE(deflater.Compress(picture.data(), 100000, block, compressedSize));
        EXPECT_EQ(expected, Bytes(block.data.get(), block.data.get() + compressedSize));
    }
}

}  // namespace
