// The seam's directory services and failure reasons, on both platforms.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "os/directories.h"
#include "os/files.h"
#include "os/reasons.h"
#include "os/types.h"
#include "support/temp_directory.h"

namespace {

// gtest constructs the fixture anew for each test, so what one test writes under `directory` is
// not carried over through this object. The checks go round the seam where they can: files are
// written and read with the standard streams, so a fault in the os calls cannot hide itself.
class OsDirectoriesTest : public ::testing::Test {
protected:
    std::wstring Path(const std::wstring& name) const {
        return directory.Path().wstring() + os::kPathSeparator + name;
    }

    static void Write(const std::wstring& path, const std::string& bytes) {
        std::ofstream{std::filesystem::path(path), std::ios::binary} << bytes;
    }

    static std::string Read(const std::wstring& path) {
        std::ifstream file{std::filesystem::path(path), std::ios::binary};
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    const TempDirectory directory{L"vantrel os directories"};
};

TEST_F(OsDirectoriesTest, CreatesEveryMissingParent) {
    // Only the root exists at this point, so creating a/b/c takes three levels in one call.
    const std::wstring nested = Path(L"a") + os::kPathSeparator + L"b" + os::kPathSeparator + L"c";
    EXPECT_FALSE(os::PathExists(nested.c_str()));
    ASSERT_TRUE(os::CreateDirectories(nested.c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(nested)));
    EXPECT_TRUE(os::PathExists(nested.c_str()));
    EXPECT_TRUE(os::CreateDirectories(nested.c_str()));  // already there
}

TEST_F(OsDirectoriesTest, AFileInTheWayIsAFailureWithAReason) {
    Write(Path(L"file"), "x");
    EXPECT_TRUE(os::PathExists(Path(L"file").c_str()));
    // An existing name is a success only when it is a directory: the repeated call on a/b/c
    // passes, while this regular file is refused.
    EXPECT_FALSE(os::CreateDirectories(Path(L"file").c_str()));
    EXPECT_FALSE(os::LastFailureText().empty());
    // Here the file stands where a parent is needed, so the failure comes from the middle of the
    // path. The reason is read straight after each call, before another os call can change it.
    EXPECT_FALSE(os::CreateDirectories((Path(L"file") + os::kPathSeparator + L"below").c_str()));
    EXPECT_FALSE(os::LastFailureText().empty());
}

TEST_F(OsDirectoriesTest, TellsWhyADirectoryCannotBeListed) {
    std::string reason;
    EXPECT_TRUE(os::CanListDirectory(directory.Path().wstring().c_str(), reason));
    EXPECT_TRUE(reason.empty());
    Write(Path(L"file"), "x");
    const std::wstring cases[] = {Path(L"missing"), Path(L"file")};
    for (const std::wstring& path : cases) {
        // A fresh string for each case, so that a reason left over from the missing path cannot
        // pass for one about the file.
        std::string why;
        EXPECT_FALSE(os::CanListDirectory(path.c_str(), why));
        EXPECT_FALSE(why.empty());
    }
}

TEST_F(OsDirectoriesTest, MovesWithoutReplacingOnlyToAFreeName) {
    Write(Path(L"new"), "new");
    ASSERT_TRUE(os::MoveFileNoReplace(Path(L"new").c_str(), Path(L"free").c_str()));
    EXPECT_EQ(Read(Path(L"free")), "new");
    EXPECT_FALSE(os::PathExists(Path(L"new").c_str()));

    // With the target taken, the move must change neither side: "free" keeps the bytes of the
    // first move and "other" stays under its own name.
    Write(Path(L"other"), "other");
    EXPECT_FALSE(os::MoveFileNoReplace(Path(L"other").c_str(), Path(L"free").c_str()));
    EXPECT_FALSE(os::LastFailureText().empty());
    EXPECT_EQ(Read(Path(L"free")), "new");
    EXPECT_EQ(Read(Path(L"other")), "other");
}

}  // namespace
