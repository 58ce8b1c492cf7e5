// Reading an inflated block at any offset: back to front and at random it
// gives the bytes the block inflates to; a read beyond them, a block that
// no longer inflates that far and a pack that fails to read are told apart.
#include "pack/inflated_block_reader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

#include "support/hand_built_pack.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Compressed(const Bytes& bytes) {
    uLongf length = compressBound(bytes.size());
    Bytes block(length);
    EXPECT_EQ(compress2(block.data(), &length, bytes.data(), bytes.size(), 9), Z_OK);
    block.resize(length);
    return block;
}

// Twelve megabytes, so that the block is many spans in two segments of
// them: a part that does not compress between parts that do.
Bytes Inflated() {
    Bytes bytes(12 << 20);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * i >> 9);
    const Bytes noise = Incompressible(1 << 20);
    std::copy(noise.begin(), noise.end(), bytes.begin() + (1 << 20));
    return bytes;
}

// The block behind a few bytes of something else, as in a pack.
struct PackOfOneBlock {
    Bytes bytes;
    std::uint32_t size;
    static constexpr unsigned long long kAt = 100;

    explicit PackOfOneBlock(const Bytes& inflated) : bytes(kAt, 0xEE) {
        const Bytes block = Compressed(inflated);
        size = static_cast<std::uint32_t>(block.size());
        bytes.insert(bytes.end(), block.begin(), block.end());
    }
};

TEST(InflatedBlockReader, GivesTheBytesBackToFrontAndAtRandom) {
    const Bytes inflated = Inflated();
    const PackOfOneBlock pack(inflated);
    BytesInMemory bytes(pack.bytes.data(), pack.bytes.size());
    InflatedBlockReader reader(bytes, PackOfOneBlock::kAt, pack.size, inflated.size());

    // Rows of a bottom-up bitmap, the last first; 7000 does not divide a span.
    constexpr std::size_t kRow = 7000;
    Bytes row(kRow);
    for (std::size_t end = inflated.size(); end > 0;) {
        const std::size_t start = end >= kRow ? end - kRow : 0;
        ASSERT_TRUE(reader.Read(start, row.data(), end - start)) << start;
        ASSERT_TRUE(std::equal(row.begin(), row.begin() + (end - start), inflated.begin() + start)) << start;
        end = start;
    }
    std::mt19937 random(7);
    for (int read = 0; read < 60; ++read) {
        const std::size_t from = random() % inflated.size();
        const std::size_t count = random() % std::min<std::size_t>(inflated.size() - from, 600 * 1000);
        Bytes piece(count);
        ASSERT_TRUE(reader.Read(from, piece.data(), count)) << from << " " << count;
        ASSERT_TRUE(std::equal(piece.begin(), piece.end(), inflated.begin() + from)) << from << " " << count;
    }
    Bytes whole(inflated.size());
    ASSERT_TRUE(reader.Read(0, whole.data(), whole.size()));
    EXPECT_EQ(whole, inflated);
    EXPECT_FALSE(reader.Unreadable());
}

TEST(InflatedBlockReader, RefusesWhatTheBlockDoesNotHold) {
    const Bytes inflated(2 << 20, 7);
    const PackOfOneBlock pack(inflated);
    BytesInMemory bytes(pack.bytes.data(), pack.bytes.size());
    std::uint8_t byte = 0;
    {
        InflatedBlockReader reader(bytes, PackOfOneBlock::kAt, pack.size, inflated.size());
        EXPECT_FALSE(reader.Read(inflated.size(), &byte, 1));
        EXPECT_TRUE(reader.Read(inflated.size() - 1, &byte, 1));
        EXPECT_EQ(byte, 7);
    }
    // Changed since it was checked: it ends before the bytes it inflated
    // to, which the read of its last span finds.
    InflatedBlockReader longer(bytes, PackOfOneBlock::kAt, pack.size, inflated.size() + 1);
    EXPECT_TRUE(longer.Read(0, &byte, 1));
    EXPECT_FALSE(longer.Read(inflated.size(), &byte, 1));
    EXPECT_FALSE(longer.Unreadable());
}

// A pack whose bytes fail to read from `cut` on.
class PackCutAt : public ByteSource {
public:
    PackCutAt(const Bytes& bytes, unsigned long long cut) : whole(bytes.data(), bytes.size()), cut(cut) {}
    unsigned long long Size() const override { return whole.Size(); }
    bool Read(unsigned long long at, std::uint8_t* bytes, std::size_t count) override {
        return at + count <= cut && whole.Read(at, bytes, count);
    }
    std::string FailureText() const override { return "Input/output error"; }

private:
    BytesInMemory whole;
    unsigned long long cut;
};

TEST(InflatedBlockReader, TellsAPackThatFailsToRead) {
    const Bytes inflated = Inflated();
    const PackOfOneBlock pack(inflated);
    PackCutAt bytes(pack.bytes, PackOfOneBlock::kAt + pack.size / 2);
    InflatedBlockReader reader(bytes, PackOfOneBlock::kAt, pack.size, inflated.size());
    std::uint8_t byte = 0;
    EXPECT_FALSE(reader.Read(inflated.size() - 1, &byte, 1));
    EXPECT_TRUE(reader.Unreadable());
}

}  // namespace
