/*
 * Checks that replacing a file's content is all or nothing. Each test hands ReplaceFileContent a
 * target path and a callback that writes to an open handle, then looks at the outcome, the bytes
 * at the target and, in most cases, the names left in the directory. The new bytes go to a
 * temporary file beside the target, which takes the target's place only after the callback returns
 * true. On failure the old target stays and the temporary goes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "os/os.h"
#include "pack/replace_file.h"
#include "pack_test_files.h"
#include "support/bmp_writer.h"
#include "support/temp_directory.h"

#ifndef _WIN32
#include "file_size_limit.h"
#endif

namespace {

const std::vector<std::uint8_t> kOldContent = {'o', 'l', 'd', ' ', 'p', 'a', 'c', 'k'};
// Its 300 bytes differ from the old content in length as well as in value, and exceed the 100-byte
// limit used further down.
const std::vector<std::uint8_t> kNewContent(300, 'n');

bool WriteNewContent(os::FileHandle file) {
    return os::WriteBytes(file, kNewContent.data(), kNewContent.size());
}

class ReplaceFileTest : public ::testing::Test {
protected:
    void WriteOldTarget() const { ASSERT_TRUE(WriteFileBytes(scratch.Child(L"skin.res"), kOldContent)); }
    void ExpectOldTargetAlone() const {
        EXPECT_EQ(ReadWholeFile(scratch.Child(L"skin.res")), kOldContent);
        EXPECT_EQ(NamesIn(scratch.Path()), std::vector<std::wstring>{L"skin.res"});
    }

    TempDirectory scratch;
    // Initialised from scratch, so it has to stay declared after it.
    const Str target = ToStr(scratch.Child(L"skin.res"));
};

TEST_F(ReplaceFileTest, ReplacesAnExistingFileAndLeavesNothingElse) {
    WriteOldTarget();
    EXPECT_EQ(ReplaceFileContent(target, WriteNewContent), ReplaceOutcome::kReplaced);
    EXPECT_EQ(ReadWholeFile(scratch.Child(L"skin.res")), kNewContent);
    EXPECT_EQ(NamesIn(scratch.Path()), std::vector<std::wstring>{L"skin.res"});
}

TEST_F(ReplaceFileTest, CreatesAMissingFile) {
    EXPECT_EQ(ReplaceFileContent(target, WriteNewContent), ReplaceOutcome::kReplaced);
    EXPECT_EQ(ReadWholeFile(scratch.Child(L"skin.res")), kNewContent);
}

TEST_F(ReplaceFileTest, FailedWriteKeepsTheOldFileAndRemovesTheTemporary) {
    WriteOldTarget();
    const auto writeThenFail = [](os::FileHandle file) {
        // The content is written in full before the failure is reported, so a temporary file with
        // data exists and has to be removed.
        WriteNewContent(file);
        return false;
    };
    EXPECT_EQ(ReplaceFileContent(target, writeThenFail), ReplaceOutcome::kFailed);
    ExpectOldTargetAlone();
}

TEST_F(ReplaceFileTest, NeverOverwritesAFileThatHappensToCarryTheTemporaryName) {
    const std::vector<std::uint8_t> bystander = {'m', 'i', 'n', 'e'};
    // This is the first temporary name that would be tried; with it taken, another must be chosen
    // and the file left alone.
    ASSERT_TRUE(WriteFileBytes(scratch.Child(L"skin.res.0.tmp"), bystander));
    EXPECT_EQ(ReplaceFileContent(target, WriteNewContent), ReplaceOutcome::kReplaced);
    EXPECT_EQ(ReadWholeFile(scratch.Child(L"skin.res.0.tmp")), bystander);
    EXPECT_EQ(ReadWholeFile(scratch.Child(L"skin.res")), kNewContent);
    EXPECT_EQ(NamesIn(scratch.Path()), (std::vector<std::wstring>{L"skin.res", L"skin.res.0.tmp"}));
}

TEST_F(ReplaceFileTest, MissingDirectoryMeansNothingIsCreatedOrWritten) {
    bool writeCalled = false;
    const Str inMissingDirectory = ToStr(scratch.Child(L"missing") / L"skin.res");
    // The assignment is also the return value, so the callback would report success if it were
    // ever called.
    const auto write = [&writeCalled](os::FileHandle) { return writeCalled = true; };
    EXPECT_EQ(ReplaceFileContent(inMissingDirectory, write), ReplaceOutcome::kNotCreated);
    EXPECT_FALSE(writeCalled);
    EXPECT_TRUE(NamesIn(scratch.Path()).empty());
}

TEST_F(ReplaceFileTest, FailedMoveKeepsWhatIsAtTheTargetAndRemovesTheTemporary) {
    // A directory cannot be replaced by a file.
    std::filesystem::create_directory(scratch.Child(L"skin.res"));
    // Here the write succeeds and only the last step, the move onto the target, fails.
    EXPECT_EQ(ReplaceFileContent(target, WriteNewContent), ReplaceOutcome::kFailed);
    EXPECT_TRUE(std::filesystem::is_directory(scratch.Child(L"skin.res")));
    EXPECT_EQ(NamesIn(scratch.Path()), std::vector<std::wstring>{L"skin.res"});
}

#ifndef _WIN32
TEST_F(ReplaceFileTest, RealWriteFailureKeepsTheOldFileByteForByte) {
    WriteOldTarget();
    {
        const FileSizeLimit limit(100);
        // Without the limit in force all 300 bytes would fit and the test would prove nothing.
        ASSERT_TRUE(limit.Applied());
        EXPECT_EQ(ReplaceFileContent(target, WriteNewContent), ReplaceOutcome::kFailed);
    }
    ExpectOldTargetAlone();
}
#endif

}  // namespace
