// A fixture for tests that write error logs. Each test gets a scratch
// directory of its own, and the error log's fixed path is pointed at a
// scratch place: natively the path is relative, so the current directory
// becomes the scratch directory; on Windows it names the root of the current
// drive, so the current directory becomes D:\, the scratch drive that the
// Windows test script maps.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "support/temp_directory.h"

class ErrorLogTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path Scratch(const std::string& name) const { return scratch.Path() / name; }
    // Where os::kErrorLogPath leads during the test.
    std::filesystem::path FixedLogFile() const;
    // What was written to the fixed path since the test began.
    std::string AppendedToFixedLog() const;

    static std::string ReadFile(const std::filesystem::path& path);

private:
    const TempDirectory scratch{L"vantrel base"};
    std::filesystem::path previousDirectory;
    std::uintmax_t fixedLogSizeAtStart = 0;
};

// True when `line` starts with "yyyy.MM.dd HH:mm:ss - ".
bool StartsWithTimestamp(const std::string& line);
constexpr std::size_t kTimestampLength = 22;
