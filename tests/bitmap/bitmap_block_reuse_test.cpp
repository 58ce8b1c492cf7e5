// One block read into again and again, as the conversion does: each read
// leaves exactly that file's palette and pixels at the block's start, whatever
// the reads before it left there; the block grows only when a file needs more.
#include <string>

#include "bitmap_read_fixture.h"
#include "support/nothrow_allocation_probe.h"
#include "support/same_desc.h"
#include "support/wide_path.h"

namespace {

BmpSpec Image(std::uint32_t headerSize, std::uint16_t bitCount, std::int32_t width, std::int32_t height) {
    BmpSpec bmp;
    bmp.headerSize = headerSize;
    bmp.bitCount = bitCount;
    bmp.width = width;
    bmp.height = height;
    return bmp;
}

TEST_F(BitmapReadTest, OneBlockTakesEveryFileInTurn) {
    const struct {
        const char* name;
        BmpSpec bmp;
        std::size_t joinedBytes;  // palette, then pixels
        std::size_t capacityAfter;
    } cases[] = {
        {"24 bits, the first", Image(kInfoHeaderSize, 24, 40, 30), 120 * 30, 3600},
        {"8 bits, smaller, with a palette", Image(kInfoHeaderSize, 8, 16, 8), 1024 + 16 * 8, 3600},
        {"4 bits behind a core header", Image(kCoreHeaderSize, 4, 8, 4), 64 + 4 * 4, 3600},
        {"32 bits, larger", Image(kInfoHeaderSize, 32, 40, 40), 160 * 40, 6400},
        {"1 bit, smallest", Image(kInfoHeaderSize, 1, 3, 2), 8 + 4 * 2, 6400},
    };
    BitmapBlock block;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFileBytes(bitmapPath, BuildBmp(c.bmp)));
        ByteBlock pixels, palette;
        BitmapDesc apart;
        ASSERT_EQ(kBitmapLoaded, ReadBitmapFile(PathText(bitmapPath).c_str(), pixels, palette, apart));
        Bytes expected(palette.get(), palette.get() + apart.paletteBytes);
        expected.insert(expected.end(), pixels.get(), pixels.get() + apart.pixelBytes);

        BitmapDesc desc;
        ASSERT_EQ(kBitmapLoaded, ReadBitmapInto(PathText(bitmapPath).c_str(), block, desc));
        EXPECT_EQ(c.joinedBytes, desc.paletteBytes + desc.pixelBytes);
        EXPECT_EQ(c.capacityAfter, block.Capacity());
        EXPECT_EQ(expected, Bytes(block.Data(), block.Data() + expected.size()));
    }
}

TEST_F(BitmapReadTest, ABlockLargeEnoughAsksForNoMemory) {
    ASSERT_TRUE(WriteFileBytes(bitmapPath, BuildBmp(Image(kInfoHeaderSize, 24, 64, 64))));
    BitmapBlock block;
    BitmapDesc desc;
    ASSERT_EQ(kBitmapLoaded, ReadBitmapInto(PathText(bitmapPath).c_str(), block, desc));
    const NothrowAllocationProbe probe(0);  // every request fails
    ASSERT_EQ(kBitmapLoaded, ReadBitmapInto(PathText(bitmapPath).c_str(), block, desc));
    EXPECT_EQ(0u, probe.Largest());
}

// A block that cannot grow fails the read as missing memory always did, and
// is left empty rather than holding a part of the old memory.
TEST_F(BitmapReadTest, ABlockThatCannotGrowFailsTheReadAndIsEmpty) {
    BitmapBlock block;
    BitmapDesc desc;
    ASSERT_TRUE(WriteFileBytes(bitmapPath, BuildBmp(Image(kInfoHeaderSize, 24, 4, 4))));
    ASSERT_EQ(kBitmapLoaded, ReadBitmapInto(PathText(bitmapPath).c_str(), block, desc));
    ASSERT_TRUE(WriteFileBytes(bitmapPath, BuildBmp(Image(kInfoHeaderSize, 24, 64, 64))));
    desc = SentinelDesc();
    {
        const NothrowAllocationProbe probe(1000);
        EXPECT_EQ(kBitmapBadPixels, ReadBitmapInto(PathText(bitmapPath).c_str(), block, desc));
        EXPECT_EQ(std::size_t{64 * 3 * 64}, probe.Largest());
    }
    EXPECT_EQ(0u, block.Capacity());
    EXPECT_EQ(nullptr, block.Data());
    EXPECT_TRUE(SameDesc(SentinelDesc(), desc));
    // Once memory is there again the same block takes the file.
    ASSERT_EQ(kBitmapLoaded, ReadBitmapInto(PathText(bitmapPath).c_str(), block, desc));
    EXPECT_EQ(std::size_t{64 * 3 * 64}, block.Capacity());
}

}  // namespace
