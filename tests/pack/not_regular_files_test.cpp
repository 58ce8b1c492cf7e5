// Entries named like bitmaps that are no files (a FIFO, a device, links that
// lead nowhere) are listed and refused with the load-failure lines, so the
// user sees which element is missing; none of them holds the run. On
// Windows the same goes for files that carry a device's name.
#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "convert_fixture.h"

namespace {

using Lines = std::vector<std::wstring>;

using SpecialFilesTest = ConvertTest;

#ifndef _WIN32
Lines LeftOut(const std::wstring& path) {
    return {L"!!!Error loading file " + path, L"      ---Excluding from conversion "};
}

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

#else
const wchar_t* const kDevices[] = {L"AUX.bmp", L"COM1.bmp", L"CON.bmp",
                                   L"LPT1.bmp", L"NUL.bmp", L"PRN.bmp"};

// Files named like devices, made and removed through the path form that
// takes every name literally (by its plain name the device would be opened,
// the directory's own removal included).
class DeviceNamedFiles {
public:
    explicit DeviceNamedFiles(std::wstring directory)
        : directory(std::move(directory)) {
        for (const wchar_t* name : kDevices)
            EXPECT_TRUE(WriteBmp(Literal(name), BmpSpec{})) << "cannot write fixture";
    }
    ~DeviceNamedFiles() {
        for (const wchar_t* name : kDevices)
            os::RemoveFile(Literal(name).c_str());
    }

private:
    std::wstring Literal(const wchar_t* name) const {
        return L"\\\\?\\" + directory + Separator() + name;
    }
    const std::wstring directory;
};

// COM1.bmp and the like open the device, wherever they lie: it must not be
// waited on, and each name gets its lines.
TEST_F(SpecialFilesTest, DeviceNamesAreRefusedWithTheirLines) {
    WriteImage(L"1.bmp", 1);
    const DeviceNamedFiles devices(Directory());

    ASSERT_TRUE(builder.PrepareFromDirectory(Directory().c_str()));
    // The file system gives the order: compare the named files as a set.
    Lines expected;
    for (const wchar_t* name : kDevices)
        expected.push_back(L"!!!Error loading file " + PathOf(name));
    ASSERT_EQ(2 * std::size(kDevices) + 1, log.lines.size());
    EXPECT_EQ(L"Data prepared with some errors...", log.lines.back());
    Lines named;
    for (std::size_t line = 0; line + 1 < log.lines.size(); line += 2) {
        named.push_back(log.lines[line]);
        EXPECT_EQ(L"      ---Excluding from conversion ", log.lines[line + 1]);
    }
    std::sort(named.begin(), named.end());
    EXPECT_EQ(expected, named);
    ASSERT_EQ(1u, builder.GetCount());
    EXPECT_EQ(1, builder.GetEntry(0).id);
}
#endif

}  // namespace
