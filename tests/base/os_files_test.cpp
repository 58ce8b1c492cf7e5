/*
 * Tests the os file functions against real files in a scratch directory. Content is prepared and
 * read back with standard streams in binary, so the functions under test are not checked by
 * themselves. Writing goes through handles that must be compared with os::kNoFile and closed
 * before the file is read. OpenForReading instead gives a C stream, or null on failure.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "os/os.h"
#include "support/temp_directory.h"

namespace {

class OsFilesTest : public ::testing::Test {
protected:
    // Joined by hand: the library would convert a wide name through the
    // current locale natively, which knows nothing but ASCII.
    std::wstring Path(const std::wstring& name) const {
        return directory.Path().wstring() + os::kPathSeparator + name;
    }

    static std::string Read(const std::wstring& path) {
        std::ifstream file{std::filesystem::path(path), std::ios::binary};
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    static void Write(const std::wstring& path, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are on disk when
        // the function returns.
        std::ofstream{std::filesystem::path(path), std::ios::binary} << bytes;
    }

    static bool WriteString(os::FileHandle file, const std::string& bytes) {
        return os::WriteBytes(file, bytes.data(), bytes.size());
    }

    const TempDirectory directory{L"vantrel os"};
};

TEST_F(OsFilesTest, CreateForWritingReplacesEarlierContent) {
    const std::wstring path = Path(L"pack.res");
    // Longer than the new content, so that a file overwritten without being cut to zero would show
    // a remainder.
    Write(path, "old content that is longer");
    const os::FileHandle file = os::CreateForWriting(path.c_str());
    ASSERT_NE(file, os::kNoFile);
    EXPECT_TRUE(WriteString(file, "new"));
    // Writing zero bytes counts as success and leaves the file as it is.
    EXPECT_TRUE(WriteString(file, ""));
    os::CloseFile(file);
    EXPECT_EQ(Read(path), "new");
}

TEST_F(OsFilesTest, OpenForAppendCreatesOrContinuesAtTheEnd) {
    const std::wstring path = Path(L"log.txt");
    // The first round has to create the file; the second finds it and must continue behind "one ".
    for (const char* piece : {"one ", "two"}) {
        const os::FileHandle file = os::OpenForAppend(path.c_str());
        ASSERT_NE(file, os::kNoFile);
        EXPECT_TRUE(WriteString(file, piece));
        os::CloseFile(file);
    }
    EXPECT_EQ(Read(path), "one two");
}

TEST_F(OsFilesTest, MissingFoldersMakeOpeningFail) {
    // No opening function may create the folder on the way; each reports failure with its own
    // value, kNoFile or null.
    const std::wstring path = Path(L"no such folder") + os::kPathSeparator + L"file";
    EXPECT_EQ(os::CreateForWriting(path.c_str()), os::kNoFile);
    EXPECT_EQ(os::OpenForAppend(path.c_str()), os::kNoFile);
    EXPECT_EQ(os::OpenForReading(path.c_str()), nullptr);
    EXPECT_FALSE(os::RemoveFile(path.c_str()));
}

#ifdef _WIN32
TEST_F(OsFilesTest, AFileBeingCreatedIsNotSharedWithOthers) {
    const std::wstring path = Path(L"pack.res");
    const os::FileHandle file = os::CreateForWriting(path.c_str());
    ASSERT_NE(file, os::kNoFile);
    // The first handle is still open here, so on Windows a second writer must be turned away until
    // it is closed.
    EXPECT_EQ(os::OpenForAppend(path.c_str()), os::kNoFile);
    os::CloseFile(file);
}
#endif

TEST_F(OsFilesTest, MoveFileOverReplacesTheTarget) {
    const std::wstring from = Path(L"new.tmp");
    const std::wstring to = Path(L"skin.res");
    Write(from, "new");
    Write(to, "old");
    EXPECT_TRUE(os::MoveFileOver(from.c_str(), to.c_str()));
    EXPECT_EQ(Read(to), "new");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(from)));
    // The source has already been moved, so the same call now fails, and a failed move must leave
    // the target intact.
    EXPECT_FALSE(os::MoveFileOver(from.c_str(), to.c_str()));
    EXPECT_EQ(Read(to), "new");
}

TEST_F(OsFilesTest, RemoveFileDeletesOnce) {
    const std::wstring path = Path(L"gone");
    Write(path, "x");
    EXPECT_TRUE(os::RemoveFile(path.c_str()));
    EXPECT_FALSE(os::RemoveFile(path.c_str()));
}

TEST_F(OsFilesTest, WideNamesReachTheFileSystem) {
    const std::wstring path = Path(L"Картинка 12.bmp");
    const os::FileHandle file = os::CreateForWriting(path.c_str());
    ASSERT_NE(file, os::kNoFile);
    EXPECT_TRUE(WriteString(file, "BM"));
    os::CloseFile(file);
    // Looks the file up under its UTF-8 name, a route independent of the wide path used to create
    // it, so a wrongly converted name would not be found.
    EXPECT_TRUE(std::filesystem::exists(directory.Path() / std::filesystem::u8path(u8"Картинка 12.bmp")));

    std::FILE* reading = os::OpenForReading(path.c_str());
    ASSERT_NE(reading, nullptr);
    char bytes[3] = {};
    // Asks for one byte more than was written, so the result 2 also proves that nothing follows.
    // The third byte stays zero and ends the string below.
    EXPECT_EQ(std::fread(bytes, 1, 3, reading), 2u);
    std::fclose(reading);
    EXPECT_EQ(std::string(bytes), "BM");
}

}  // namespace
