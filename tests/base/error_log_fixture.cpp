/*
 * Separates what a test writes to the fixed error log from what was there before. SetUp changes
 * the current directory and notes the log's size, AppendedToFixedLog returns the bytes behind that
 * size, and TearDown goes back.
 */
#include "error_log_fixture.h"

#include <fstream>
#include <iterator>
#include <regex>

void ErrorLogTest::SetUp() {
    previousDirectory = std::filesystem::current_path();
#ifdef _WIN32
    const std::filesystem::path drive = L"D:\\";
    ASSERT_TRUE(std::filesystem::is_directory(drive))
        << "drive D: is missing: run the Windows tests through scripts/run-windows-tests.sh, "
           "which maps it to a scratch folder";
    std::filesystem::current_path(drive);
#else
    std::filesystem::current_path(scratch.Path());
#endif
    std::error_code missing;
    const std::uintmax_t size = std::filesystem::file_size(FixedLogFile(), missing);
    // A log that does not exist yet counts as empty.
    fixedLogSizeAtStart = missing ? 0 : size;
}

void ErrorLogTest::TearDown() {
    std::filesystem::current_path(previousDirectory);
}

std::filesystem::path ErrorLogTest::FixedLogFile() const {
#ifdef _WIN32
    return L"D:\\error.log";
#else
    return scratch.Path() / "error.log";
#endif
}

std::string ErrorLogTest::AppendedToFixedLog() const {
    const std::string content = ReadFile(FixedLogFile());
    // With 100 bytes at the start and 130 now, the last 30 are returned. A file that has become
    // shorter was replaced, so all of it is new.
    return content.size() < fixedLogSizeAtStart ? content : content.substr(fixedLogSizeAtStart);
}

std::string ErrorLogTest::ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool StartsWithTimestamp(const std::string& line) {
    // Matches exactly kTimestampLength characters: 10 for the date, a blank, 8 for the time and 3
    // for " - ".
    static const std::regex timestamp(R"(\d{4}\.\d{2}\.\d{2} \d{2}:\d{2}:\d{2} - )");
    return line.size() >= kTimestampLength &&
           std::regex_match(line.substr(0, kTimestampLength), timestamp);
}
