// Opening a regular file for reading at offsets: its size and bytes, and a
// refusal that says what a name is when it is not a regular file.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "os/files.h"
#include "os/reasons.h"
#include "os/types.h"
#include "support/temp_directory.h"

namespace {

class OsRegularFileTest : public ::testing::Test {
protected:
    std::wstring Path(const std::wstring& name) const {
        return directory.Path().wstring() + os::kPathSeparator + name;
    }

    const TempDirectory directory{L"vantrel os"};
};

TEST_F(OsRegularFileTest, ReadsAtOffsetsAndFewerBytesOnlyAtTheEnd) {
    const std::wstring path = Path(L"pack.res");
    std::ofstream{std::filesystem::path(path), std::ios::binary} << "0123456789";
    os::FileKind kind = os::FileKind::kUnknown;
    std::uint64_t size = 0;
    os::Failure failure = 0;
    const os::FileHandle file = os::OpenRegularFile(path.c_str(), os::LookFirst::kYes, kind, size, failure);
    ASSERT_NE(file, os::kNoFile);
    EXPECT_EQ(kind, os::FileKind::kRegular);
    EXPECT_EQ(size, 10u);
    // The file holds 10 bytes. Reading 4 at offset 8 gives the 2 that are left; offsets 10 and 20,
    // at and past the end, give 0 and not an error. The offsets do not simply go forwards: the
    // last case returns to 3 after 20, and asks for no bytes.
    struct Case {
        std::uint64_t at;
        std::size_t count;
        std::string bytes;
    } cases[] = {{0, 4, "0123"}, {6, 4, "6789"}, {8, 4, "89"}, {10, 1, ""}, {20, 1, ""}, {3, 0, ""}};
    for (const Case& c : cases) {
        char bytes[8] = {};
        const long long got = os::ReadBytesAt(file, c.at, bytes, c.count, failure);
        EXPECT_EQ(got, static_cast<long long>(c.bytes.size())) << c.at;
        // A failed read gives -1, which as a length would be enormous. Taking 0 instead lets the
        // test report a mismatch and go on.
        EXPECT_EQ(std::string(bytes, got > 0 ? static_cast<std::size_t>(got) : 0), c.bytes) << c.at;
    }
    os::CloseFile(file);
}

TEST_F(OsRegularFileTest, WhatIsNoRegularFileIsNamedAndNotOpened) {
    const std::wstring folder = Path(L"folder.res");
    std::filesystem::create_directory(std::filesystem::path(folder));
    struct Case {
        std::wstring path;
        os::FileKind kind;
    } cases[] = {
        {folder, os::FileKind::kDirectory},
        {Path(L"missing.res"), os::FileKind::kUnknown},
#ifndef _WIN32
        {L"/dev/null", os::FileKind::kDevice},
#endif
    };
    for (const Case& c : cases) {
        // No case expects a regular file, so starting with that kind proves that the call sets it.
        os::FileKind kind = os::FileKind::kRegular;
        std::uint64_t size = 0;
        os::Failure failure = 0;
        EXPECT_EQ(os::OpenRegularFile(c.path.c_str(), os::LookFirst::kYes, kind, size, failure), os::kNoFile);
        EXPECT_EQ(kind, c.kind);
        // For a folder or a device the kind already explains the refusal. Only an unknown kind
        // needs the system's reason, and only there is it checked.
        if (c.kind == os::FileKind::kUnknown) {
            EXPECT_NE(failure, 0u);
#ifndef _WIN32
            EXPECT_EQ(failure, static_cast<os::Failure>(ENOENT));
#endif
        }
    }
}

// A read that the system refuses (the handle was opened for writing alone)
// is -1 with the system's reason.
TEST_F(OsRegularFileTest, AReadTheSystemRefusesSaysWhy) {
    const os::FileHandle file = os::CreateForWriting(Path(L"written.res").c_str());
    ASSERT_NE(file, os::kNoFile);
    char bytes[4] = {};
    os::Failure failure = 0;
    // The new file is empty, so a permitted read would return 0. Getting -1 shows that a refusal
    // is not mistaken for the end of the file.
    EXPECT_EQ(os::ReadBytesAt(file, 0, bytes, sizeof bytes, failure), -1);
    EXPECT_NE(failure, 0u);
#ifndef _WIN32
    EXPECT_EQ(failure, static_cast<os::Failure>(EBADF));
#endif
    os::CloseFile(file);
}

}  // namespace
