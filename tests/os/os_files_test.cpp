/*
 * Checks how files are created, appended to, read, moved and removed through the os functions,
 * using real files in a temporary directory. The standard streams prepare and read back the
 * contents, so an os call is checked by something other than itself. Handles are closed before a
 * file's contents are read back. Exclusive sharing is tested on Windows only; links and permission
 * bits are tested everywhere else.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "os/files.h"
#include "os/types.h"
#include "support/temp_directory.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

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
        std::ofstream{std::filesystem::path(path), std::ios::binary} << bytes;
    }

    static bool WriteString(os::FileHandle file, const std::string& bytes) {
        // The length is passed along, so zero bytes inside the string are written too, and an
        // empty string becomes a write of zero bytes.
        return os::WriteBytes(file, bytes.data(), bytes.size());
    }

    const TempDirectory directory{L"vantrel os"};
};

// The old content is longer on purpose: without truncation the file would read "new content that
// is longer" instead of "new".
TEST_F(OsFilesTest, CreateForWritingReplacesEarlierContent) {
    const std::wstring path = Path(L"pack.res");
    Write(path, "old content that is longer");
    const os::FileHandle file = os::CreateForWriting(path.c_str());
    ASSERT_NE(file, os::kNoFile);
    EXPECT_TRUE(WriteString(file, "new"));
    // Writing nothing must count as success and leave the file as it is.
    EXPECT_TRUE(WriteString(file, ""));
    os::CloseFile(file);
    EXPECT_EQ(Read(path), "new");
}

TEST_F(OsFilesTest, OpenForAppendCreatesOrContinuesAtTheEnd) {
    const std::wstring path = Path(L"log.txt");
    // The first pass has to create the file, the second has to continue it. Opening at the start
    // instead would leave "two ", the second piece written over the first.
    for (const char* piece : {"one ", "two"}) {
        const os::FileHandle file = os::OpenForAppend(path.c_str());
        ASSERT_NE(file, os::kNoFile);
        EXPECT_TRUE(WriteString(file, piece));
        os::CloseFile(file);
    }
    EXPECT_EQ(Read(path), "one two");
}

TEST_F(OsFilesTest, MissingFoldersMakeOpeningFail) {
    const std::wstring path = Path(L"no such folder") + os::kPathSeparator + L"file";
    EXPECT_EQ(os::CreateForWriting(path.c_str()), os::kNoFile);
    // Starts as true, so the false below must come from the call: a missing folder is a failure,
    // but not a taken name, and a caller should not go on to try other names.
    bool nameTaken = true;
    EXPECT_EQ(os::CreateNewFile(path.c_str(), path.c_str(), nameTaken), os::kNoFile);
    EXPECT_FALSE(nameTaken);
    EXPECT_EQ(os::OpenForAppend(path.c_str()), os::kNoFile);
    // Starts as a regular file so that the unknown kind checked below can only have been set by
    // the call.
    os::FileKind kind = os::FileKind::kRegular;
    std::uint64_t size = 0;
    os::Failure failure = 0;
    EXPECT_EQ(os::OpenRegularFile(path.c_str(), os::LookFirst::kYes, kind, size, failure), os::kNoFile);
    EXPECT_EQ(kind, os::FileKind::kUnknown);
    EXPECT_FALSE(os::RemoveFile(path.c_str()));
}

#ifdef _WIN32
TEST_F(OsFilesTest, AFileBeingCreatedIsNotSharedWithOthers) {
    const std::wstring path = Path(L"pack.res");
    const os::FileHandle file = os::CreateForWriting(path.c_str());
    ASSERT_NE(file, os::kNoFile);
    // The first handle is still open, and that alone makes the second opening fail.
    EXPECT_EQ(os::OpenForAppend(path.c_str()), os::kNoFile);
    os::CloseFile(file);
}
#endif

TEST_F(OsFilesTest, CreateNewFileMakesAFileFlushedAndClosedWithResults) {
    const std::wstring path = Path(L"pack.res.tmp");
    // Starts as true to show that success clears it. The model, pack.res, does not exist here, and
    // that must not stop the creation.
    bool nameTaken = true;
    const os::FileHandle file = os::CreateNewFile(path.c_str(), Path(L"pack.res").c_str(), nameTaken);
    ASSERT_NE(file, os::kNoFile);
    EXPECT_FALSE(nameTaken);
    EXPECT_TRUE(WriteString(file, "new"));
    // A write may be buffered and its error show up only on flushing or closing, so both results
    // matter to a caller who wants to know that the bytes arrived.
    EXPECT_TRUE(os::FlushToDisk(file));
    EXPECT_TRUE(os::CloseFile(file));
    EXPECT_EQ(Read(path), "new");
    // Closing no file counts as success, so a caller can close without checking the handle first.
    EXPECT_TRUE(os::CloseFile(os::kNoFile));
}

TEST_F(OsFilesTest, CreateNewFileLeavesATakenNameAlone) {
    const std::wstring path = Path(L"pack.res.tmp");
    Write(path, "theirs");
    bool nameTaken = false;
    // The handle alone cannot tell a taken name from other failures; nameTaken does. The existing
    // file must keep its bytes.
    EXPECT_EQ(os::CreateNewFile(path.c_str(), path.c_str(), nameTaken), os::kNoFile);
    EXPECT_TRUE(nameTaken);
    EXPECT_EQ(Read(path), "theirs");
}

#ifdef _WIN32
TEST_F(OsFilesTest, ANewFileIsNotSharedWithOthers) {
    const std::wstring path = Path(L"pack.res.tmp");
    bool nameTaken = false;
    const os::FileHandle file = os::CreateNewFile(path.c_str(), path.c_str(), nameTaken);
    ASSERT_NE(file, os::kNoFile);
    EXPECT_EQ(os::OpenForAppend(path.c_str()), os::kNoFile);
    EXPECT_TRUE(os::CloseFile(file));
}
#else
TEST_F(OsFilesTest, CreateNewFileNeverFollowsALink) {
    const std::wstring path = Path(L"pack.res.tmp");
    const std::filesystem::path escaped = directory.Path() / "escaped";
    // The first pass uses a dangling link, where following it would create "escaped". In the
    // second the target exists, and following the link would put "theirs" at risk. Either way the
    // link itself counts as a taken name.
    for (const bool targetExists : {false, true}) {
        SCOPED_TRACE(targetExists);
        if (targetExists)
            Write(escaped.wstring(), "theirs");
        std::filesystem::create_symlink(escaped, std::filesystem::path(path));
        bool nameTaken = false;
        EXPECT_EQ(os::CreateNewFile(path.c_str(), path.c_str(), nameTaken), os::kNoFile);
        EXPECT_TRUE(nameTaken);
        EXPECT_EQ(std::filesystem::exists(escaped), targetExists);
        if (targetExists) {
            EXPECT_EQ(Read(escaped.wstring()), "theirs");
        }
        // This removes the link and not its target, which frees the name for the next pass.
        std::filesystem::remove(std::filesystem::path(path));
    }
}

TEST_F(OsFilesTest, CreateNewFileTakesThePermissionBitsOfItsModel) {
    const std::wstring model = Path(L"pack.res");
    const std::wstring path = Path(L"pack.res.tmp");
    // The mask is fixed so that the case without a model has a known result: 0666 without 022 is
    // 0644. The earlier mask is put back at the end because it belongs to the whole process.
    const mode_t mask = umask(022);
    Write(model, "old");
    const struct {
        mode_t modelBits;  // 0: no model file
        // Neither 0604 nor 0750 is what a plain creation would give, so a match shows that the
        // bits came from the model.
        mode_t expected;
    } cases[] = {{0604, 0604}, {0750, 0750}, {0, 0644}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modelBits);
        if (c.modelBits == 0)
            std::filesystem::remove(std::filesystem::path(model));
        else
            chmod(std::filesystem::path(model).c_str(), c.modelBits);
        bool nameTaken = false;
        const os::FileHandle file = os::CreateNewFile(path.c_str(), model.c_str(), nameTaken);
        ASSERT_NE(file, os::kNoFile);
        EXPECT_TRUE(os::CloseFile(file));
        struct stat status;
        ASSERT_EQ(stat(std::filesystem::path(path).c_str(), &status), 0);
        // Masking with 07777 drops the file type from st_mode and keeps the permission, set-id and
        // sticky bits.
        EXPECT_EQ(status.st_mode & 07777, c.expected);
        // The name must be free again, or the next pass would be refused as taken.
        std::filesystem::remove(std::filesystem::path(path));
    }
    umask(mask);
}

TEST_F(OsFilesTest, ResolveLinksFindsTheFileAWriteReaches) {
    const std::string root = directory.Path().string();
    std::filesystem::create_directory(directory.Path() / "real");
    // A relative target counts from the directory holding the link, not from the working
    // directory. real/skin.res itself is never created.
    std::filesystem::create_symlink("real/skin.res", directory.Path() / "relative.res");
    std::filesystem::create_symlink(root + "/real/skin.res", directory.Path() / "absolute.res");
    // Two steps: chain.res leads to relative.res, which leads to real/skin.res.
    std::filesystem::create_symlink("relative.res", directory.Path() / "chain.res");
    std::filesystem::create_symlink("loop.res", directory.Path() / "loop.res");
    const struct {
        const char* name;
        std::string expected;
    } cases[] = {
        {"plain.res", root + "/plain.res"},
        {"relative.res", root + "/real/skin.res"},  // need not exist
        {"absolute.res", root + "/real/skin.res"},
        {"chain.res", root + "/real/skin.res"},
        {"loop.res", root + "/loop.res"},  // given up on: the link itself is replaced
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring resolved = os::ResolveLinks(Path(std::filesystem::path(c.name).wstring()).c_str());
        // Normalising works on the text alone, so it needs no existing file, and differences such
        // as "./" do not matter.
        EXPECT_EQ(std::filesystem::path(resolved).lexically_normal().string(), c.expected);
    }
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
    // The source is gone after the first move. A move that fails for that reason must leave the
    // target in place.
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
    // Looks the file up by its UTF-8 name and not by the wide path used to create it, so a name
    // garbled on the way to the disk would be noticed.
    EXPECT_TRUE(std::filesystem::exists(directory.Path() / std::filesystem::u8path(u8"Картинка 12.bmp")));

    os::FileKind kind = os::FileKind::kUnknown;
    std::uint64_t size = 0;
    os::Failure failure = 0;
    const os::FileHandle reading = os::OpenRegularFile(path.c_str(), os::LookFirst::kYes, kind, size, failure);
    ASSERT_NE(reading, os::kNoFile);
    char bytes[3] = {};
    // Three bytes are asked for and two exist. The third stays zero from the initialisation and
    // ends the string compared below.
    EXPECT_EQ(os::ReadBytesAt(reading, 0, bytes, 3, failure), 2);
    os::CloseFile(reading);
    EXPECT_EQ(std::string(bytes), "BM");
}

}  // namespace
