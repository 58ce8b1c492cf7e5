/*
 * Checks the error log down to its bytes. Most tests call AppendErrorLine with a file in the
 * fixture's scratch directory, read the file back in binary, match the timestamp by its form and
 * compare the rest exactly. The timestamp has a fixed length, so the text behind it starts at
 * kTimestampLength. LogError takes no path and is checked through AppendedToFixedLog, while
 * WriteAnsi is tested on an open file handle.
 */
#include "base/error_log.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <string>

#include "error_log_fixture.h"
#include "os/clock.h"
#include "os/files.h"
#include "os/text.h"

namespace {

struct LayoutCase {
    const char* name;
    const wchar_t* message;
    const wchar_t* source;
    const wchar_t* detail;
    int line;
    const char* expected;  // everything after the timestamp
};

// A source adds two tabs, the source, a colon, a blank, the detail and the line number in
// brackets. An empty detail therefore leaves two blanks, as in "src:  (0)", and a null source
// drops the number too, even when it is 229.
TEST_F(ErrorLogTest, LineLayout) {
    const LayoutCase cases[] = {
        {"source with empty detail", L"Loading failed", L"Module", L"", 229,
         "Loading failed\t\tModule:  (229)\r\n"},
        {"null source leaves out the location", L"Loading failed", nullptr, nullptr, 229,
         "Loading failed\r\n"},
        {"detail", L"m", L"src", L"det", 7, "m\t\tsrc: det (7)\r\n"},
        {"line zero", L"m", L"src", L"", 0, "m\t\tsrc:  (0)\r\n"},
        {"negative line", L"m", L"src", L"", -5, "m\t\tsrc:  (-5)\r\n"},
        {"lowest line", L"m", L"src", L"", INT_MIN, "m\t\tsrc:  (-2147483648)\r\n"},
        {"empty message", L"", L"src", L"d", 1, "\t\tsrc: d (1)\r\n"},
    };
    int index = 0;
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new file for each case, so that the content is exactly one line and an earlier case
        // cannot shift it.
        const auto path = Scratch("layout" + std::to_string(index++) + ".log");
        AppendErrorLine(path.wstring().c_str(), c.message, c.source, c.detail, c.line);
        const std::string content = ReadFile(path);
        ASSERT_TRUE(StartsWithTimestamp(content)) << content;
        EXPECT_EQ(content.substr(kTimestampLength), c.expected);
    }
}

TEST_F(ErrorLogTest, FirstLineCreatesTheFileAndLaterLinesAppend) {
    const auto path = Scratch("error.log");
    const std::wstring name = path.wstring();
    ASSERT_FALSE(std::filesystem::exists(path));

    AppendErrorLine(name.c_str(), L"first", nullptr, nullptr, 0);
    const std::string afterFirst = ReadFile(path);
    // Seven is "first" plus the carriage return and line feed.
    ASSERT_EQ(afterFirst.size(), kTimestampLength + 7);

    AppendErrorLine(name.c_str(), L"second", L"s", L"", 2);
    const std::string afterSecond = ReadFile(path);
    // The earlier bytes must be unchanged; what follows them must be a complete line with a
    // timestamp of its own.
    ASSERT_EQ(afterSecond.substr(0, afterFirst.size()), afterFirst);
    const std::string secondLine = afterSecond.substr(afterFirst.size());
    EXPECT_TRUE(StartsWithTimestamp(secondLine));
    EXPECT_EQ(secondLine.substr(kTimestampLength), "second\t\ts:  (2)\r\n");
}

TEST_F(ErrorLogTest, ContentOfEarlierRunsIsKept) {
    const auto path = Scratch("error.log");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // line is appended.
    std::ofstream(path, std::ios::binary) << "earlier run\r\n";
    AppendErrorLine(path.wstring().c_str(), L"now", nullptr, nullptr, 0);
    const std::string content = ReadFile(path);
    // Thirteen is the length of "earlier run" plus its line end; the new line must begin right
    // behind it.
    ASSERT_EQ(content.substr(0, 13), "earlier run\r\n");
    EXPECT_TRUE(StartsWithTimestamp(content.substr(13)));
    EXPECT_EQ(content.substr(13 + kTimestampLength), "now\r\n");
}

TEST_F(ErrorLogTest, TimestampIsTheLocalTimeOfTheCall) {
    const auto path = Scratch("error.log");
    // The clock may move to the next second during the call, so it is read before and after, and
    // the line may carry either time.
    const std::wstring before = os::FormatLogTimestamp(os::ReadLocalTime());
    AppendErrorLine(path.wstring().c_str(), L"m", nullptr, nullptr, 0);
    const std::wstring after = os::FormatLogTimestamp(os::ReadLocalTime());
    const std::string prefix = ReadFile(path).substr(0, kTimestampLength);
    EXPECT_TRUE(prefix == os::ToAnsi(before.c_str()) || prefix == os::ToAnsi(after.c_str()))
        << prefix;
}

TEST_F(ErrorLogTest, AFileThatCannotBeOpenedIsSkippedSilently) {
    // The folder is deliberately not created. The call must return normally and must not create
    // the folder itself.
    const auto inMissingDirectory = Scratch("missing") / "error.log";
    AppendErrorLine(inMissingDirectory.wstring().c_str(), L"lost", L"s", L"", 1);
    EXPECT_FALSE(std::filesystem::exists(Scratch("missing")));

    // Second way to fail: the path exists but is a directory, which cannot be opened as a log
    // file.
    const auto directory = Scratch("a directory");
    std::filesystem::create_directory(directory);
    AppendErrorLine(directory.wstring().c_str(), L"lost", nullptr, nullptr, 1);
    EXPECT_TRUE(std::filesystem::is_directory(directory));
}

TEST_F(ErrorLogTest, OthersMayReadTheFileWhileALineIsAppended) {
    const auto path = Scratch("error.log");
    std::ofstream(path, std::ios::binary) << "held\r\n";
    // Stays open across the append. On Windows the append would fail if it did not allow for other
    // open handles, and the line would be missing below.
    std::ifstream reader(path, std::ios::binary);
    ASSERT_TRUE(reader.is_open());
    AppendErrorLine(path.wstring().c_str(), L"shared", nullptr, nullptr, 0);
    reader.close();
    // Skips the 6 bytes of "held" and its line end, then the timestamp.
    EXPECT_EQ(ReadFile(path).substr(6 + kTimestampLength), "shared\r\n");
}

TEST_F(ErrorLogTest, TextOutsideTheAnsiCodePageStillMakesOneCompleteLine) {
    const auto path = Scratch("error.log");
    // A Cyrillic letter, a Chinese character and an emoji, which takes two units where wchar_t has
    // 16 bits. What they become depends on the code page, so the expected bytes come from
    // os::ToAnsi.
    const wchar_t* message = L"\u0416\u4e2d\U0001F600 failed";
    AppendErrorLine(path.wstring().c_str(), message, nullptr, nullptr, 0);
    const std::string content = ReadFile(path);
    ASSERT_TRUE(StartsWithTimestamp(content));
    const std::string converted = os::ToAnsi(message);
    EXPECT_EQ(content.substr(kTimestampLength), converted + "\r\n");
    // A null or line feed from the conversion would cut or split the line, and the plain ASCII
    // ending must survive behind the converted characters.
    EXPECT_EQ(converted.find('\0'), std::string::npos);
    EXPECT_EQ(converted.find('\n'), std::string::npos);
    EXPECT_EQ(converted.substr(converted.size() - 7), " failed");
}

TEST_F(ErrorLogTest, WriteAnsiWritesTheConvertedBytes) {
    const auto path = Scratch("bytes.txt");
    const os::FileHandle file = os::OpenForAppend(path.wstring().c_str());
    ASSERT_NE(file, os::kNoFile);
    WriteAnsi(file, L"abc");
    // An empty text must add nothing, not even a terminator: the file goes straight from "abc" to
    // the tab.
    WriteAnsi(file, L"");
    WriteAnsi(file, L"\t\r\n");
    os::CloseFile(file);
    EXPECT_EQ(ReadFile(path), "abc\t\r\n");
}

TEST_F(ErrorLogTest, LogErrorAppendsToTheFixedPath) {
    LogError(L"fixed path", L"..\\Quillara\\Str", L"", 229);
    const std::string appended = AppendedToFixedLog();
    ASSERT_TRUE(StartsWithTimestamp(appended)) << appended;
    EXPECT_EQ(appended.substr(kTimestampLength), "fixed path\t\t..\\Quillara\\Str:  (229)\r\n");
}

}  // namespace
