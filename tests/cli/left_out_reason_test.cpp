// The reasons that the reader's result alone decides: a file that reads well
// now was refused for want of memory, or changed in between.
#include "cli/left_out_reason.h"

#include <gtest/gtest.h>

#include "support/bmp_writer.h"
#include "support/temp_directory.h"

namespace {

TEST(LeftOutReason, FollowsTheReadersResultForAFileThatReadsWellNow) {
    TempDirectory scratch;
    ASSERT_TRUE(WriteTestBitmap(scratch.Child(L"1.bmp"), 4, 2, 24));
    const std::wstring path = scratch.Child(L"1.bmp").wstring();
    const struct {
        int readResult;
        const char* reason;
    } cases[] = {
        {kBitmapLoaded, "not enough memory to pack it"},
        {kBitmapBadPixels, "not enough memory to pack it"},
        {kBitmapCannotOpen, "cannot open (it opens now; it may have changed meanwhile)"},
        {kBitmapBadHeader, "it could not be read (it may have changed meanwhile)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LeftOutReason(path.c_str(), c.readResult, BitmapHeaders::kClassic), c.reason) << c.readResult;
}

// Memory that ran short is the reason even when the file is gone by now.
TEST(LeftOutReason, WantOfMemoryNeedsNoFile) {
    TempDirectory scratch;
    EXPECT_EQ(LeftOutReason(scratch.Child(L"gone.bmp").wstring().c_str(), kBitmapLoaded,
                            BitmapHeaders::kWithLaterVersions),
              "not enough memory to pack it");
}

}  // namespace
