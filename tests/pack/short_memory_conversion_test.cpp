// An image for which memory runs short after it was read (its joined block or
// its output buffer) is left out with the reader's two lines; the other images
// go on, on one thread and on several.
#include <string>
#include <vector>

#include "convert_fixture.h"
#include "support/nothrow_allocation_probe.h"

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

using ShortMemoryConversionTest = ConvertTest;

TEST_F(ShortMemoryConversionTest, ImageWithoutMemoryIsLeftOutWithItsLines) {
    const struct {
        const char* what;
        std::size_t limit;  // larger requests fail
    } cases[] = {
        {"joined block", 100500},
        {"output buffer", 101024},
    };
    WriteImage(L"1.bmp", 1);
    WriteImage(L"2.bmp", LargeImage());
    WriteImage(L"3.bmp", 3);
    WriteImage(L"4.bmp", 4);
    for (const auto& c : cases) {
        for (const int jobs : {1, 4}) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(jobs) + " jobs");
            log.lines.clear();
            builder.SetJobs(jobs);
            ChooseImages({L"1.bmp", L"2.bmp", L"3.bmp", L"4.bmp"});
            {
                const NothrowAllocationProbe probe(c.limit);
                ASSERT_TRUE(builder.PrepareFromFiles());
                EXPECT_GT(probe.Largest(), c.limit);
            }
            EXPECT_EQ((Lines{L"!!!Error loading file " + PathOf(L"2.bmp"),
                             L"      ---Excluding from conversion ",
                             L"Data prepared with some errors..."}),
                      log.lines);
            ASSERT_EQ(3u, builder.GetCount());
            const std::int32_t widths[] = {1, 3, 4};
            for (std::uint32_t slot = 0; slot < 3; ++slot) {
                BmpSpec bmp;
                bmp.width = widths[slot];
                EXPECT_EQ(widths[slot], builder.GetEntry(slot).id);
                EXPECT_EQ(ExpectedBlock(bmp), InflateSlot(builder, slot)) << slot;
            }
            ExpectPackInvariants(builder);
            ExpectWrittenPackHoldsTheTable();
        }
    }
}

}  // namespace
