// The seam's directory services and failure reasons, on both platforms.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "os/directories.h"
#include "os/files.h"
#include "os/paths.h"
#include "os/reasons.h"
#include "os/types.h"
#include "support/temp_directory.h"

namespace {

// googletest builds a new fixture for each test, so every test gets its own TempDirectory. The
// listing test counts on that directory being empty before it writes anything.
class OsDirectoriesTest : public ::testing::Test {
protected:
    std::wstring Path(const std::wstring& name) const {
        return directory.Path().wstring() + os::kPathSeparator + name;
    }

    static void Write(const std::wstring& path, const std::string& bytes) {
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before the next call looks at it.
        std::ofstream{std::filesystem::path(path), std::ios::binary} << bytes;
    }

    static std::string Read(const std::wstring& path) {
        std::ifstream file{std::filesystem::path(path), std::ios::binary};
        // A file that cannot be opened reads as an empty string, so comparing with non-empty text
        // also shows that the file is there.
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    const TempDirectory directory{L"vantrel os directories"};
};

TEST_F(OsDirectoriesTest, CreatesEveryMissingParent) {
    // None of the three levels exists yet, so a call that made only the last one would fail here.
    const std::wstring nested = Path(L"a") + os::kPathSeparator + L"b" + os::kPathSeparator + L"c";
    EXPECT_FALSE(os::PathExists(nested.c_str()));
    os::Failure failure = 0;
    ASSERT_TRUE(os::CreateDirectories(nested.c_str(), failure));
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(nested)));
    EXPECT_TRUE(os::PathExists(nested.c_str()));
    EXPECT_TRUE(os::CreateDirectories(nested.c_str(), failure));  // already there
}

// The reason comes with the outcome: natively errno's code for it.
TEST_F(OsDirectoriesTest, AFileInTheWayIsAFailureWithAReason) {
    Write(Path(L"file"), "x");
    EXPECT_TRUE(os::PathExists(Path(L"file").c_str()));
    // The first path is the file itself, the second passes through it. Plain mkdir would answer
    // EEXIST for the first, yet ENOTDIR is expected for both. The codes are compared natively
    // only; on Windows any non-zero reason will do.
    const struct {
        std::wstring path;
        int nativeReason;
    } cases[] = {
        {Path(L"file"), ENOTDIR},
        {Path(L"file") + os::kPathSeparator + L"below", ENOTDIR},
    };
    for (const auto& c : cases) {
        os::Failure failure = 0;
        EXPECT_FALSE(os::CreateDirectories(c.path.c_str(), failure));
        EXPECT_NE(failure, 0u);
#ifndef _WIN32
        EXPECT_EQ(failure, static_cast<os::Failure>(c.nativeReason));
#endif
    }
}

TEST_F(OsDirectoriesTest, TellsWhyADirectoryCannotBeListed) {
    std::vector<os::DirectoryEntry> entries;
    os::Failure failure = 0;
    // An empty directory is a success with no entries, which keeps it apart from the failures
    // below.
    EXPECT_TRUE(os::ListDirectory(directory.Path().wstring().c_str(), L"*", entries, failure));
    EXPECT_TRUE(entries.empty());
    Write(Path(L"file"), "x");
    const struct {
        std::wstring path;
        int nativeReason;
    } cases[] = {{Path(L"missing"), ENOENT}, {Path(L"file"), ENOTDIR}};
    for (const auto& c : cases) {
        // The left-over entry proves that a failed listing empties the vector, so a caller cannot
        // mistake old entries for new ones. Resetting the reason makes sure it comes from this
        // call.
        entries = {{L"left over", os::FileKind::kRegular}};
        failure = 0;
        EXPECT_FALSE(os::ListDirectory(c.path.c_str(), L"*", entries, failure));
        EXPECT_NE(failure, 0u);
#ifndef _WIN32
        EXPECT_EQ(failure, static_cast<os::Failure>(c.nativeReason));
#endif
        EXPECT_TRUE(entries.empty());
    }
}

// Each entry with what it names, a link as what it leads to, "." and ".."
// never; the pattern's ending in any letter case.
TEST_F(OsDirectoriesTest, ListsEntriesWithTheirKind) {
    Write(Path(L"1.bmp"), "BM");
    Write(Path(L"2.BMP"), "BM");
    Write(Path(L"notes.txt"), "x");
    std::filesystem::create_directory(std::filesystem::path(Path(L"sub.bmp")));
#ifndef _WIN32
    std::filesystem::create_symlink(std::filesystem::path(Path(L"1.bmp")), std::filesystem::path(Path(L"link.bmp")));
    // The target is never created. Such a link must still be listed, with an unknown kind, and not
    // be dropped.
    std::filesystem::create_symlink(std::filesystem::path(Path(L"gone")), std::filesystem::path(Path(L"dangling.bmp")));
    std::filesystem::create_symlink("/dev/null", std::filesystem::path(Path(L"device.bmp")));
    // Nobody writes to this FIFO, so a listing that opened it for reading in blocking mode would
    // hang here.
    ASSERT_EQ(0, mkfifo(std::filesystem::path(Path(L"fifo.bmp")).c_str(), 0600));
#endif
    std::vector<os::DirectoryEntry> entries;
    os::Failure failure = 0;
    ASSERT_TRUE(os::ListDirectory(directory.Path().wstring().c_str(), L"*.bmp", entries, failure));
    // The map sorts by name, so the comparison does not depend on the order in which the system
    // returns the entries.
    std::map<std::wstring, os::FileKind> kinds;
    for (const os::DirectoryEntry& entry : entries)
        kinds[entry.name] = entry.kind;
    std::map<std::wstring, os::FileKind> expected = {
        {L"1.bmp", os::FileKind::kRegular}, {L"2.BMP", os::FileKind::kRegular}, {L"sub.bmp", os::FileKind::kDirectory}};
#ifndef _WIN32
    expected[L"link.bmp"] = os::FileKind::kRegular;
    expected[L"dangling.bmp"] = os::FileKind::kUnknown;
    expected[L"device.bmp"] = os::FileKind::kDevice;
    expected[L"fifo.bmp"] = os::FileKind::kFifo;
#endif
    EXPECT_EQ(expected, kinds);
    // The map would hide a name reported twice; comparing the counts does not.
    EXPECT_EQ(expected.size(), entries.size());

    // The vector still holds the earlier result, so the count also shows that a listing replaces
    // it: natively 7 + 1 = 8 entries, on Windows 3 + 1 = 4.
    ASSERT_TRUE(os::ListDirectory(directory.Path().wstring().c_str(), L"*", entries, failure));
    EXPECT_EQ(expected.size() + 1, entries.size());  // notes.txt too, and no "." or ".."
}

TEST_F(OsDirectoriesTest, MovesWithoutReplacingOnlyToAFreeName) {
    Write(Path(L"new"), "new");
    ASSERT_TRUE(os::MoveFileNoReplace(Path(L"new").c_str(), Path(L"free").c_str()));
    EXPECT_EQ(Read(Path(L"free")), "new");
    EXPECT_FALSE(os::PathExists(Path(L"new").c_str()));

    Write(Path(L"other"), "other");
    EXPECT_FALSE(os::MoveFileNoReplace(Path(L"other").c_str(), Path(L"free").c_str()));
    // MoveFileNoReplace has no failure parameter, so the reason is asked for right after the
    // refused move, before other file calls are made.
    EXPECT_NE(os::LastFailure(), 0u);
#ifndef _WIN32
    EXPECT_EQ(os::LastFailure(), static_cast<os::Failure>(EEXIST));
#endif
    // A refused move changes neither side: the target keeps its bytes and the source stays under
    // its old name.
    EXPECT_EQ(Read(Path(L"free")), "new");
    EXPECT_EQ(Read(Path(L"other")), "other");
}

}  // namespace
