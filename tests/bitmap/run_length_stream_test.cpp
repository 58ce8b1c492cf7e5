// Run-length streams expanded into palette indices, escape by escape, as
// stated pixels (the stream's first row first); the reader fed in pieces of
// any size draws the same, and stops where a caller may stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "bitmap/run_length_stream.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct StreamCase {
    const char* name;
    int bits;
    int width, height;
    // Pairs of a count and a value. A count of 0 makes the second byte an escape: 0 ends the row,
    // 1 the bitmap, 2 moves on by the columns and rows in the next two bytes, and 3 or more copies
    // that many indices, padded to an even number of bytes. At 4 bits a value holds two indices
    // used in turn, high half first: 5, 0x12 draws 1 2 1 2 1.
    Bytes stream;
    // Width * height of them; pixels that the stream never draws are expected as 0.
    Bytes indices;
    RunLengthOutcome outcome;
};

// A case shows as its name in test listings.
void PrintTo(const StreamCase& c, std::ostream* out) {
    *out << c.name;
}

class RunLength : public testing::TestWithParam<StreamCase> {};

TEST_P(RunLength, Expands) {
    const StreamCase& c = GetParam();
    std::vector<std::uint8_t> indices{42};  // what was there before goes
    EXPECT_EQ(ExpandRunLength(c.stream.data(), c.stream.size(), c.bits, c.width, c.height, indices),
              c.outcome);
    EXPECT_EQ(indices, c.indices);
}

// The reader fed `piece` bytes at a time, on to the end of the stream as
// ExpandRunLength reads it.
RunLengthOutcome ReadInPieces(const StreamCase& c, std::size_t piece, Bytes& indices) {
    indices.assign(static_cast<std::size_t>(c.width) * c.height, 0);
    // The check on x is needed beside `at`: with a width of 2, x = 2 in row 0 would be element 2,
    // the first pixel of row 1, and go unnoticed.
    const auto put = [&](int x, int y, std::uint8_t index) {
        EXPECT_TRUE(x >= 0 && x < c.width && y >= 0 && y < c.height) << x << ", " << y;
        indices.at(static_cast<std::size_t>(y) * c.width + x) = index;
    };
    RunLengthReader reader(c.bits, c.width, c.height);
    // Take may use fewer bytes than it is offered, so the loop goes on from what it reports as
    // taken. A filled image does not stop it; an ended reader does.
    for (std::size_t at = 0; at < c.stream.size() && !reader.Ended();)
        at += reader.Take(c.stream.data() + at, std::min(piece, c.stream.size() - at), put);
    return reader.Outcome();
}

TEST_P(RunLength, ReadsTheSameInPiecesOfAnySize) {
    const StreamCase& c = GetParam();
    // Pieces of one byte split every pair and escape. For the empty stream the loop never runs,
    // and a reader that was fed nothing must answer kEndsEarly.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, c.stream.size()}) {
        SCOPED_TRACE(piece);
        Bytes indices;
        EXPECT_EQ(ReadInPieces(c, piece, indices), c.outcome);
        EXPECT_EQ(indices, c.indices);
    }
}

constexpr auto kComplete = RunLengthOutcome::kComplete;
constexpr auto kEndsEarly = RunLengthOutcome::kEndsEarly;
constexpr auto kLeaves = RunLengthOutcome::kLeavesImage;

// In Rle8Delta, 3 wide, the first run leaves x at 1, the delta 1, 1 moves to x = 2 in row 1, and
// the next run draws element 1 * 3 + 2 = 5. Runs past the right edge are cut, not wrapped. Once
// the last row has ended no end mark is needed: a stream that breaks off in a delta or in padding
// is still complete, but one that lacks indices of an absolute run is not.
INSTANTIATE_TEST_SUITE_P(
    EveryEscape, RunLength,
    testing::Values(
        StreamCase{"Rle8Runs", 8, 4, 1, {2, 7, 2, 9, 0, 1}, {7, 7, 9, 9}, kComplete},
        StreamCase{"Rle8EndOfLine", 8, 2, 2, {1, 5, 0, 0, 2, 6, 0, 1}, {5, 0, 6, 6}, kComplete},
        StreamCase{"Rle8AbsoluteOddPadded", 8, 4, 1, {0, 3, 1, 2, 3, 0, 1, 8, 0, 1}, {1, 2, 3, 8}, kComplete},
        StreamCase{"Rle8AbsoluteEven", 8, 4, 1, {0, 4, 1, 2, 3, 4, 0, 1}, {1, 2, 3, 4}, kComplete},
        StreamCase{"Rle8Delta", 8, 3, 3, {1, 1, 0, 2, 1, 1, 1, 2, 0, 1}, {1, 0, 0, 0, 0, 2, 0, 0, 0}, kComplete},
        StreamCase{"Rle8EndOfBitmapLeavesTheRest", 8, 2, 2, {1, 3, 0, 1, 2, 4}, {3, 0, 0, 0}, kComplete},
        StreamCase{"Rle8RunCutAtTheEdge", 8, 2, 2, {5, 3, 0, 0, 1, 4, 0, 1}, {3, 3, 4, 0}, kComplete},
        StreamCase{"Rle8AbsoluteCutAtTheEdge", 8, 2, 1, {0, 3, 1, 2, 3, 0, 0, 1}, {1, 2}, kComplete},
        StreamCase{"Rle8RowsCompleteWithoutEndMark", 8, 1, 2, {1, 1, 0, 0, 1, 2, 0, 0}, {1, 2}, kComplete},
        StreamCase{"Rle4Runs", 4, 5, 1, {5, 0x12, 0, 1}, {1, 2, 1, 2, 1}, kComplete},
        StreamCase{"Rle4AbsoluteOdd", 4, 4, 1, {0, 3, 0x12, 0x30, 1, 0x90, 0, 1}, {1, 2, 3, 9}, kComplete},
        StreamCase{"Rle4AbsolutePadded", 4, 6, 1, {0, 5, 0x12, 0x34, 0x50, 0, 1, 0xA0, 0, 1},
                   {1, 2, 3, 4, 5, 10}, kComplete},
        StreamCase{"Rle4Delta", 4, 2, 2, {0, 2, 1, 1, 1, 0xF0, 0, 1}, {0, 0, 0, 15}, kComplete},
        StreamCase{"EndsInsideARun", 8, 2, 1, {2, 3, 1}, {3, 3}, kEndsEarly},
        StreamCase{"EndsBeforeTheLastRow", 8, 2, 2, {2, 3, 0, 0}, {3, 3, 0, 0}, kEndsEarly},
        StreamCase{"EndsInsideAnAbsoluteRun", 8, 4, 1, {0, 4, 1, 2}, {1, 2, 0, 0}, kEndsEarly},
        StreamCase{"EndsInsideADelta", 8, 2, 2, {1, 1, 0, 2, 1}, {1, 0, 0, 0}, kEndsEarly},
        StreamCase{"EmptyStream", 4, 1, 1, {}, {0}, kEndsEarly},
        StreamCase{"EndsInsideAnAbsoluteRunAfterTheLastRow", 8, 1, 1, {1, 1, 0, 0, 0, 3, 1}, {1}, kEndsEarly},
        StreamCase{"EndsInsideADeltaAfterTheLastRow", 8, 1, 1, {1, 1, 0, 0, 0, 2, 1}, {1}, kComplete},
        StreamCase{"EndsInsideThePaddingAfterTheLastRow", 8, 1, 1, {1, 1, 0, 0, 0, 3, 1, 2, 3}, {1}, kComplete},
        StreamCase{"DeltaAboveTheImage", 8, 2, 2, {1, 1, 0, 2, 0, 2, 1, 5, 0, 1}, {1, 0, 0, 0}, kLeaves},
        StreamCase{"DeltaRightOfTheImage", 8, 2, 2, {1, 1, 0, 2, 2, 0, 1, 5, 0, 1}, {1, 0, 0, 0}, kLeaves}),
    [](const testing::TestParamInfo<StreamCase>& info) { return std::string(info.param.name); });

// Two rows of one pixel, then a delta beyond the image.
TEST(RunLengthReader, StopsTakingWhereTheImageIsFilledOrTheStreamEnds) {
    const Bytes stream = {1, 4, 0, 0, 1, 5, 0, 0, 0, 2, 9, 9, 1, 6};
    Bytes indices(2);
    const auto put = [&indices](int, int y, std::uint8_t index) { indices.at(y) = index; };
    RunLengthReader reader(8, 1, 2);
    // Each row is a run and an end of line, 4 bytes together, so the second row closes at byte 8
    // and the rest is left to the caller.
    EXPECT_EQ(reader.Take(stream.data(), stream.size(), put), 8u);
    EXPECT_TRUE(reader.Filled());
    EXPECT_FALSE(reader.Ended());
    EXPECT_EQ(reader.Outcome(), kComplete);
    // Fed on, the delta leaves the image, and nothing after it is taken.
    EXPECT_EQ(reader.Take(stream.data() + 8, stream.size() - 8, put), 4u);
    EXPECT_TRUE(reader.Ended());
    EXPECT_EQ(reader.Outcome(), kLeaves);
    // An ended reader takes nothing, even from the start of a stream it could draw, so the indices
    // stay 4 and 5.
    EXPECT_EQ(reader.Take(stream.data(), stream.size(), put), 0u);
    EXPECT_EQ(indices, (Bytes{4, 5}));
}

}  // namespace
