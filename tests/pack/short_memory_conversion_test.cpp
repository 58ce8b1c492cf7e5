// Memory that runs short for an image, on the reading thread or on a worker,
// returned or thrown, ends the preparation as the framework's out-of-memory
// failure: the image's two lines, no closing line, and no table left that a
// later write could turn into a pack without it. The skin is fine; the
// machine is not.
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "convert_fixture.h"
#include "support/heap_probe.h"
#include "support/nothrow_allocation_probe.h"
#include "support/png_writer.h"

namespace {

using Lines = std::vector<std::wstring>;

// 8 bits: a palette of 1024 bytes in front of 100000 pixel bytes, so the
// joined block (101024 bytes) and the output buffer (121228 bytes) are the
// largest requests of the conversion, the reader's pixel block below them.
BmpSpec LargeImage() {
    BmpSpec bmp;
    bmp.bitCount = 8;
    bmp.width = 1000;
    bmp.height = 100;
    return bmp;
}

class ShortMemoryConversionTest : public ConvertTest {
protected:
    // After a preparation that ran out of memory: nothing is left to write,
    // and a pack there stays as it was.
    void ExpectNothingToWrite() {
        EXPECT_FALSE(builder.HasTable());
        EXPECT_EQ(0u, builder.GetCount());
        const std::wstring pack = PathOf(L"out.res");
        ASSERT_TRUE(builder.SetOutputFile(pack.c_str()));
        log.lines.clear();
        EXPECT_FALSE(builder.WritePack());
        EXPECT_EQ(Lines{kEmptyTableLine}, log.lines);
        EXPECT_FALSE(std::filesystem::exists(pack));
    }
};

TEST_F(ShortMemoryConversionTest, AnImageWithoutMemoryStopsThePreparationWithItsLines) {
    const struct {
        const char* what;
        std::size_t limit;  // larger requests fail
    } cases[] = {
        {"joined block, on the reading thread", 100500},
        {"output buffer, where the block compresses", 101024},
    };
    WriteImage(L"1.bmp", 1);
    WriteImage(L"2.bmp", LargeImage());
    WriteImage(L"3.bmp", 3);
    WriteImage(L"4.bmp", 4);
    for (const auto& c : cases) {
        for (const int jobs : {1, 4}) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(jobs) + " jobs");
            builder.SetJobs(jobs);
            // A table prepared before does not survive the failed choice.
            ChooseImages({L"1.bmp"});
            ASSERT_TRUE(builder.PrepareFromFiles());
            ASSERT_EQ(1u, builder.GetCount());
            log.lines.clear();
            ChooseImages({L"1.bmp", L"2.bmp", L"3.bmp", L"4.bmp"});
            {
                const NothrowAllocationProbe probe(c.limit);
                EXPECT_THROW(builder.PrepareFromFiles(), std::bad_alloc);
                EXPECT_GT(probe.Largest(), c.limit);
            }
            EXPECT_EQ((Lines{L"!!!Error loading file " + PathOf(L"2.bmp"), L"      ---Excluding from conversion "}),
                      log.lines);
            ExpectNothingToWrite();
        }
    }
}

// A PNG file whose pixels turn out damaged once they are decoded (the zlib
// stream's own checksum, its chunk's made to match): libpng's message,
// copied into the findings on the worker, is an allocation there.
std::vector<std::uint8_t> PngDamagedInItsPixels() {
    std::vector<std::uint8_t> bytes = EncodePng(RandomPngPicture(40, 30, 2, 8, false, 7));
    std::size_t at = 8;
    for (;;) {
        std::uint32_t length = 0;
        for (int i = 0; i < 4; ++i) length = length << 8 | bytes[at + i];
        const bool idat = std::memcmp(&bytes[at + 4], "IDAT", 4) == 0;
        if (idat) {
            bytes[at + 8 + length - 1] ^= 0x55;
            const uLong crc = crc32(0, &bytes[at + 4], length + 4);
            for (int i = 0; i < 4; ++i) bytes[at + 8 + length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
            return bytes;
        }
        at += 12 + length;
    }
}

// Whatever a worker's task meets, a std::bad_alloc thrown there included,
// its block goes back and its slot is done: the preparation ends as above,
// on the steps and streamed, instead of hanging, crashing or leaving a table.
TEST_F(ShortMemoryConversionTest, AnAllocationThatThrowsOnAWorkerStopsThePreparation) {
    ASSERT_TRUE(WriteFileBytes(images.Child(L"10.png"), PngDamagedInItsPixels()));
    for (int i = 1; i <= 12; ++i)
        ASSERT_TRUE(WriteFileBytes(images.Child(std::to_wstring(10 + i) + L".png"),
                                   EncodePng(RandomPngPicture(40, 30, 2, 8, false, i))));
    builder.SetImageFiles(ImageFiles::kBmpAndPng);
    const std::wstring pack = PathOf(L"out.res");
    const Bytes old(300, 0x77);
    for (const bool streamed : {false, true}) {
        SCOPED_TRACE(streamed ? "streamed" : "in steps");
        builder.SetJobs(4);
        ASSERT_TRUE(WriteFileBytes(pack, old));
        log.lines.clear();
        {
            const OtherThreadsAllocationFailure failure;
            if (streamed)
                EXPECT_THROW(builder.PrepareAndWritePack(Directory().c_str(), pack.c_str()), std::bad_alloc);
            else
                EXPECT_THROW(builder.PrepareFromDirectory(Directory().c_str()), std::bad_alloc);
        }
        // Every image handed on before the stop is given up, in slot order.
        ASSERT_GE(log.lines.size(), 2u);
        EXPECT_EQ(L"!!!Error loading file " + PathOf(L"10.png"), log.lines[0]);
        EXPECT_EQ(kExcludedLine, log.lines[1]);
        EXPECT_EQ(0u, log.lines.size() % 2);
        EXPECT_EQ(old, ReadWholeFile(pack));
        std::filesystem::remove(pack);
        ExpectNothingToWrite();
    }
}

}  // namespace
