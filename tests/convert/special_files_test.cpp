// Entries named like bitmaps that are no files (a FIFO, a device, links that
// lead nowhere) are listed and refused with the load-failure lines, so the
// user sees which element is missing; none of them holds the run.
#ifndef _WIN32
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "convert_fixture.h"

namespace {

using Lines = std::vector<std::wstring>;

Lines LeftOut(const std::wstring& path) {
    return {L"!!!Error loading file " + path, L"      ---Excluding from conversion "};
}

using SpecialFilesTest = ConvertTest;

TEST_F(SpecialFilesTest, EachIsListedAndRefusedWithItsLines) {
    WriteImage(L"1.bmp", 1);
    ASSERT_EQ(0, mkfifo(images.Child(L"2.bmp").c_str(), 0600));
    std::filesystem::create_symlink("/dev/zero", images.Child(L"3.bmp"));
    std::filesystem::create_symlink(images.Child(L"4.bmp"), images.Child(L"4.bmp"));
    std::filesystem::create_symlink(images.Child(L"gone"), images.Child(L"5.bmp"));
    WriteImage(L"6.bmp", 6);

    ASSERT_TRUE(builder.PrepareFromDirectory(Directory().c_str()));
    Lines expected;
    for (const wchar_t* name : {L"2.bmp", L"3.bmp", L"4.bmp", L"5.bmp"}) {
        const Lines lines = LeftOut(PathOf(name));
        expected.insert(expected.end(), lines.begin(), lines.end());
    }
    expected.push_back(L"Data prepared with some errors...");
    EXPECT_EQ(expected, log.lines);
    ASSERT_EQ(2u, builder.GetCount());
    EXPECT_EQ(1, builder.GetEntry(0).id);
    EXPECT_EQ(6, builder.GetEntry(1).id);
}

// A file that was a bitmap when it was chosen and is a FIFO when it is read:
// the open does not wait for a writer.
TEST_F(SpecialFilesTest, FifoSwappedInAfterListingDoesNotHang) {
    for (const int jobs : {1, 4}) {
        SCOPED_TRACE(std::to_string(jobs) + " jobs");
        log.lines.clear();
        builder.SetJobs(jobs);
        WriteImage(L"1.bmp", 1);
        WriteImage(L"2.bmp", 2);
        WriteImage(L"3.bmp", 3);
        ChooseImages({L"1.bmp", L"2.bmp", L"3.bmp"});
        std::filesystem::remove(images.Child(L"2.bmp"));
        ASSERT_EQ(0, mkfifo(images.Child(L"2.bmp").c_str(), 0600));

        ASSERT_TRUE(builder.PrepareFromFiles());
        Lines expected = LeftOut(PathOf(L"2.bmp"));
        expected.push_back(L"Data prepared with some errors...");
        EXPECT_EQ(expected, log.lines);
        EXPECT_EQ(2u, builder.GetCount());
        std::filesystem::remove(images.Child(L"2.bmp"));
    }
}

}  // namespace
#endif
