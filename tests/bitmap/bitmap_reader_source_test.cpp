// The BMP reader through its byte source: a file is read in at most three
// reads (its start, its palette, its pixels), the same block as from a file
// on disk; a read that fails once the file is open is told as such.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/byte_source.h"
#include "bitmap/bitmap_reader.h"
#include "support/bmp_writer.h"

namespace {

// Bytes in memory that count their reads, and fail the one at `failAt`.
class CountedBytes : public ByteSource {
public:
    CountedBytes(const Bytes& bytes, int failAt = -1) : memory(bytes.data(), bytes.size()), failAt(failAt) {}

    unsigned long long Size() const override { return memory.Size(); }
    bool Read(unsigned long long at, std::uint8_t* bytes, std::size_t count) override {
        return reads++ != failAt && memory.Read(at, bytes, count);
    }
    std::string FailureText() const override { return "the disk went away"; }

    int reads = 0;

private:
    BytesInMemory memory;
    int failAt;
};

BmpSpec Image(std::uint32_t headerSize, std::uint16_t bitCount) {
    BmpSpec bmp;
    bmp.headerSize = headerSize;
    bmp.bitCount = bitCount;
    bmp.width = 7;
    bmp.height = 5;
    return bmp;
}

TEST(BitmapReaderSource, ReadsAFileInAtMostThreeReads) {
    const struct {
        const char* what;
        BmpSpec bmp;
        int reads;
    } cases[] = {
        {"24 bits: start and pixels", Image(kInfoHeaderSize, 24), 2},
        {"8 bits: start, palette, pixels", Image(kInfoHeaderSize, 8), 3},
        {"4 bits behind a core header", Image(kCoreHeaderSize, 4), 3},
        {"1 bit behind a 124-byte header", Image(kVersion5HeaderSize, 1), 3},
    };
    for (const auto& c : cases) {
        const Bytes file = BuildBmp(c.bmp);
        CountedBytes bytes(file);
        BitmapBlock block;
        BitmapDesc desc;
        ASSERT_EQ(kBitmapLoaded, ReadBitmapInto(bytes, block, desc, BitmapHeaders::kWithLaterVersions)) << c.what;
        EXPECT_EQ(c.reads, bytes.reads) << c.what;
        // The pixels as stored, behind the palette.
        const Bytes pixels = DefaultPixels(c.bmp);
        ASSERT_EQ(pixels.size(), desc.pixelBytes) << c.what;
        EXPECT_EQ(0, std::memcmp(block.Data() + desc.paletteBytes, pixels.data(), pixels.size())) << c.what;
    }
}

TEST(BitmapReaderSource, AFailedReadIsToldWithItsReason) {
    const Bytes file = BuildBmp(Image(kInfoHeaderSize, 8));
    for (int failing = 0; failing < 3; ++failing) {
        CountedBytes bytes(file, failing);
        BitmapBlock block;
        BitmapDesc desc;
        BitmapFindings findings;
        EXPECT_EQ(kBitmapCannotOpen, ReadBitmapInto(bytes, block, desc, BitmapHeaders::kClassic, &findings))
            << "read " << failing;
        EXPECT_EQ(BitmapRefusal::kCannotRead, findings.refusal) << "read " << failing;
        EXPECT_EQ("the disk went away", findings.systemReason) << "read " << failing;
        EXPECT_EQ(0, desc.width) << "the description stays untouched";
    }
}

}  // namespace
