// Opening a file for reading: a regular file opens; a FIFO, a device or a
// directory in a file's place is refused at once, never waited on.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "os/files.h"
#include "support/temp_directory.h"

namespace {

TEST(OpenForReading, ReadsARegularFile) {
    const TempDirectory directory{L"vantrel open"};
    const std::filesystem::path path = directory.Child(L"1.bmp");
    std::ofstream{path, std::ios::binary} << "BM bytes";
    std::FILE* const file = os::OpenForReading(path.wstring().c_str());
    ASSERT_NE(nullptr, file);
    char bytes[16] = {};
    EXPECT_EQ(8u, std::fread(bytes, 1, sizeof bytes, file));
    EXPECT_EQ(std::string("BM bytes"), bytes);
    std::fclose(file);
}

#ifndef _WIN32
// Opens `path` on another thread; a refusal within a few seconds is the
// expected answer. Should the open hang, a writer releases it and the test
// fails instead of hanging.
void ExpectRefusedWithoutWaiting(const std::filesystem::path& path) {
    std::future<std::FILE*> opened = std::async(
        std::launch::async, [&path] { return os::OpenForReading(path.wstring().c_str()); });
    if (opened.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << path << ": the open waits";
        const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            close(writer);
    }
    std::FILE* const file = opened.get();
    EXPECT_EQ(nullptr, file) << path;
    if (file)
        std::fclose(file);
}

TEST(OpenForReading, RefusesWhatIsNotARegularFile) {
    const TempDirectory directory{L"vantrel open"};
    ASSERT_EQ(0, mkfifo(directory.Child(L"fifo.bmp").c_str(), 0600));
    std::filesystem::create_symlink("/dev/null", directory.Child(L"device.bmp"));
    std::filesystem::create_directory(directory.Child(L"folder.bmp"));
    for (const wchar_t* name : {L"fifo.bmp", L"device.bmp", L"folder.bmp"})
        ExpectRefusedWithoutWaiting(directory.Child(name));
}
#endif

}  // namespace
