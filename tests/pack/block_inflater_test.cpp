/*
 * Checks how InflateBlock unpacks a zlib stream lying at an offset in a pack: it reads input in
 * pieces, hands output to a receiver and reports one outcome. The blocks are made with zlib itself
 * and then cut, lengthened or placed among other bytes. Besides the outcome, the tests check how
 * much was inflated, how often the receiver was called and which parts of the pack were read.
 */
#include "pack/block_inflater.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <vector>

#include "support/hand_built_pack.h"
#include "watched_bytes.h"

namespace {

// compressBound gives the worst-case size that compress2 needs. compress2 then stores the real
// length, and the block is trimmed to it, since bytes left behind the stream would change the
// outcome.
std::vector<std::uint8_t> Compressed(const std::vector<std::uint8_t>& bytes) {
    uLongf length = compressBound(bytes.size());
    std::vector<std::uint8_t> block(length);
    EXPECT_EQ(compress2(block.data(), &length, bytes.data(), bytes.size(), 9), Z_OK);
    block.resize(length);
    return block;
}

struct Received {
    std::vector<std::uint8_t> bytes;
    int calls = 0;
};

// Treats the block as the whole pack, starting at offset 0, with a receiver that never refuses.
// The call count shows whether output came in pieces.
InflateOutcome Inflate(const std::vector<std::uint8_t>& block, unsigned long long limit, Received& received,
                       unsigned long long& inflated) {
    BytesInMemory pack(block.data(), block.size());
    return InflateBlock(pack, 0, static_cast<std::uint32_t>(block.size()), limit,
                        [&received](const std::uint8_t* bytes, std::size_t count) {
                            received.bytes.insert(received.bytes.end(), bytes, bytes + count);
                            ++received.calls;
                            return true;
                        },
                        inflated);
}

TEST(BlockInflater, HandsOverTheWholeStreamWindowByWindow) {
    std::vector<std::uint8_t> bytes(300 * 1000);
    // The product is taken before the shift, so i = 20 gives 400 >> 7 = 3. The values vary along
    // the block, and a window lost or delivered out of order would show.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * i >> 7);
    Received received;
    unsigned long long inflated = 0;
    EXPECT_EQ(Inflate(Compressed(bytes), bytes.size(), received, inflated), InflateOutcome::kComplete);
    EXPECT_EQ(received.bytes, bytes);
    EXPECT_EQ(inflated, bytes.size());
    EXPECT_GT(received.calls, 1);  // never the whole block at once
}

// 32 MiB of zeros in a block of about 32 KiB: stopped at the limit after
// one window, whatever the stream would go on to produce.
TEST(BlockInflater, StopsABombAtTheLimit) {
    z_stream stream{};
    ASSERT_EQ(deflateInit(&stream, 9), Z_OK);
    std::vector<std::uint8_t> zeros(1 << 20), block(1 << 20);
    stream.next_out = block.data();
    stream.avail_out = static_cast<uInt>(block.size());
    // The same 1 MiB of zeros is fed 32 times, so the full 32 MiB never lie in memory. Only the
    // last call finishes the stream, which is why it alone must return Z_STREAM_END.
    for (int mebibyte = 0; mebibyte < 32; ++mebibyte) {
        stream.next_in = zeros.data();
        stream.avail_in = static_cast<uInt>(zeros.size());
        ASSERT_EQ(deflate(&stream, mebibyte == 31 ? Z_FINISH : Z_NO_FLUSH), mebibyte == 31 ? Z_STREAM_END : Z_OK);
    }
    block.resize(stream.total_out);
    deflateEnd(&stream);

    Received received;
    unsigned long long inflated = 0;
    EXPECT_EQ(Inflate(block, 1000, received, inflated), InflateOutcome::kTooLarge);
    // The first window already exceeds 1000 bytes, and the limit is checked before delivery: the
    // receiver gets nothing, not even the first 1000 bytes.
    EXPECT_EQ(inflated, 0u);
    EXPECT_EQ(received.calls, 0);
}

TEST(BlockInflater, NamesWhatIsWrongWithABlock) {
    const std::vector<std::uint8_t> bytes(5000, 7);
    const std::vector<std::uint8_t> block = Compressed(bytes);
    // A zlib stream ends with a four-byte checksum, so the missing byte belongs to that and not to
    // the data. A block counts as complete only when its stream has ended, even if all 5000 bytes
    // came out.
    std::vector<std::uint8_t> cut(block.begin(), block.end() - 1);
    std::vector<std::uint8_t> longer = block;
    longer.push_back(0);
    // The limit is inclusive: 5000 bytes pass with a limit of 5000 and fail with 4999. The 40
    // bytes of 0xFF fail at the zlib header, whose first two bytes must be divisible by 31; 0xFFFF
    // leaves 1.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> block;
        unsigned long long limit;
        InflateOutcome outcome;
    } cases[] = {
        {"exactly at the limit", block, bytes.size(), InflateOutcome::kComplete},
        {"one byte over the limit", block, bytes.size() - 1, InflateOutcome::kTooLarge},
        {"cut short", cut, bytes.size(), InflateOutcome::kBroken},
        {"a byte behind the stream", longer, bytes.size(), InflateOutcome::kBytesAfterStream},
        {"no stream at all", std::vector<std::uint8_t>(40, 0xFF), 1000, InflateOutcome::kBroken},
        {"empty", {}, 1000, InflateOutcome::kBroken},
    };
    for (const Case& c : cases) {
        Received received;
        unsigned long long inflated = 0;
        EXPECT_EQ(Inflate(c.block, c.limit, received, inflated), c.outcome) << c.name;
        // Whatever the outcome, the reported size stays within the limit and equals what the
        // receiver was given, so a caller can rely on it after a failure too.
        EXPECT_LE(inflated, c.limit) << c.name;
        EXPECT_EQ(received.bytes.size(), inflated) << c.name;
    }
}

TEST(BlockInflater, StopsWhenTheReceiverRefuses) {
    const std::vector<std::uint8_t> block = Compressed(std::vector<std::uint8_t>(200 * 1000, 1));
    int calls = 0;
    unsigned long long inflated = 0;
    BytesInMemory pack(block.data(), block.size());
    // The receiver accepts the first piece and refuses the second. Exactly 2 calls below means
    // that nothing more is delivered after a refusal.
    const InflateOutcome outcome = InflateBlock(
        pack, 0, static_cast<std::uint32_t>(block.size()), 1 << 20,
        [&calls](const std::uint8_t*, std::size_t) { return ++calls < 2; }, inflated);
    EXPECT_EQ(outcome, InflateOutcome::kSinkFailed);
    EXPECT_EQ(calls, 2);
}

// A block behind other bytes, far larger than a window of input: read where
// it lies, in order, in pieces of at most a window, and never past its end.
TEST(BlockInflater, ReadsTheBlockWhereItLiesAWindowAtATime) {
    // Data that hardly shrinks keeps the block above a million bytes, so reading it takes many
    // windows.
    const std::vector<std::uint8_t> bytes = Incompressible(2 * 1000 * 1000);
    const std::vector<std::uint8_t> block = Compressed(bytes);
    ASSERT_GT(block.size(), 1000u * 1000);
    const std::size_t before = 777;
    // 777 bytes lie before the block and 99 behind it, with fillers that are not part of the
    // stream.
    std::vector<std::uint8_t> pack(before + block.size() + 99, 0xAA);
    std::fill_n(pack.begin(), before, 0x55);
    std::copy(block.begin(), block.end(), pack.begin() + before);

    WatchedBytes watched(pack, pack.size());
    std::vector<std::uint8_t> received;
    unsigned long long inflated = 0;
    EXPECT_EQ(InflateBlock(watched, before, static_cast<std::uint32_t>(block.size()), bytes.size(),
                           [&received](const std::uint8_t* piece, std::size_t count) {
                               received.insert(received.end(), piece, piece + count);
                               return true;
                           },
                           inflated),
              InflateOutcome::kComplete);
    EXPECT_EQ(received, bytes);
    // Each read must begin where the one before ended, starting at 777. Ending exactly at 777 plus
    // the block's size rules out gaps, repeated reads and any step into the 99 bytes behind.
    unsigned long long next = before;
    for (const WatchedBytes::Piece& piece : watched.Reads()) {
        EXPECT_EQ(piece.at, next);
        EXPECT_LE(piece.count, 64u * 1024);
        next += piece.count;
    }
    EXPECT_EQ(next, before + block.size());
}

TEST(BlockInflater, ABlockThatCannotBeReadIsToldApartFromABrokenOne) {
    const std::vector<std::uint8_t> block = Compressed(std::vector<std::uint8_t>(300 * 1000, 3));
    const std::vector<std::uint8_t> big = Compressed(Incompressible(300 * 1000));
    struct Case {
        const char* name;
        // A reference, so the blocks are not copied; both vectors outlive the loop.
        const std::vector<std::uint8_t>& block;
        // 300000 equal bytes shrink to far less than one window, enough for a failing first read.
        // A later failure needs the big block: 64 * 1024 + 1 lies just past the first window of
        // 65536 bytes.
        unsigned long long failFrom;
    } cases[] = {
        {"the first read fails", block, 0},
        {"a later read fails", big, 64 * 1024 + 1},
    };
    for (const Case& c : cases) {
        WatchedBytes watched(c.block, c.block.size(), c.failFrom);
        unsigned long long inflated = 0;
        EXPECT_EQ(InflateBlock(watched, 0, static_cast<std::uint32_t>(c.block.size()), 1 << 20,
                               [](const std::uint8_t*, std::size_t) { return true; }, inflated),
                  InflateOutcome::kUnreadable)
            << c.name;
    }
}

}  // namespace
