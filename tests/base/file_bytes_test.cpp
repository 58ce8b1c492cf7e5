// A file read at positions: a regular file opens and reads where asked; a
// FIFO, a device or a directory in a file's place is refused at once, never
// waited on; what a listing already found is taken as found.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "base/file_bytes.h"
#include "os/files.h"
#include "support/temp_directory.h"

namespace {

std::string ReadAt(FileBytes& file, unsigned long long at, std::size_t count) {
    std::string bytes(count, '\0');
    if (!file.Read(at, reinterpret_cast<std::uint8_t*>(bytes.data()), count))
        return "(refused: " + file.FailureText() + ")";
    return bytes;
}

TEST(FileBytes, ReadsARegularFileAtPositions) {
    const TempDirectory directory{L"vantrel open"};
    const std::filesystem::path path = directory.Child(L"1.bmp");
    std::ofstream{path, std::ios::binary} << "BM bytes";
    for (const os::FileKind listed : {os::FileKind::kUnknown, os::FileKind::kRegular}) {
        FileBytes file;
        ASSERT_TRUE(file.Open(path.wstring().c_str(), listed));
        EXPECT_EQ(8u, file.Size());
        EXPECT_EQ("bytes", ReadAt(file, 3, 5));
        EXPECT_EQ("BM", ReadAt(file, 0, 2));
        // Past the end is no read at all.
        std::uint8_t beyond[4];
        EXPECT_FALSE(file.Read(6, beyond, sizeof beyond));
        EXPECT_FALSE(file.FailureText().empty());
    }
}

TEST(FileBytes, TellsWhyANameCannotBeOpened) {
    const TempDirectory directory{L"vantrel open"};
    FileBytes file;
    EXPECT_FALSE(file.Open(directory.Child(L"missing.bmp").wstring().c_str()));
    EXPECT_EQ(os::FileKind::kUnknown, file.RefusedKind());
    EXPECT_FALSE(file.RefusalText().empty());
    EXPECT_EQ(file.FailureText(), file.RefusalText());

    std::filesystem::create_directory(directory.Child(L"folder.bmp"));
    EXPECT_FALSE(file.Open(directory.Child(L"folder.bmp").wstring().c_str()));
    EXPECT_EQ(os::FileKind::kDirectory, file.RefusedKind());
    EXPECT_EQ("not a regular file (a directory)", file.RefusalText());
}

// A listing that found something else than a regular file is believed: the
// name is not even opened.
TEST(FileBytes, RefusesWhatAListingFoundToBeNoFile) {
    const TempDirectory directory{L"vantrel open"};
    const std::filesystem::path path = directory.Child(L"1.bmp");
    std::ofstream{path, std::ios::binary} << "BM";
    FileBytes file;
    EXPECT_FALSE(file.Open(path.wstring().c_str(), os::FileKind::kFifo));
    EXPECT_EQ(os::FileKind::kFifo, file.RefusedKind());
    EXPECT_EQ("not a regular file (a FIFO)", file.RefusalText());
}

#ifndef _WIN32
// Opens `path` on another thread; a refusal within a few seconds is the
// expected answer. Should the open hang, a writer releases it and the test
// fails instead of hanging.
void ExpectRefusedWithoutWaiting(const std::filesystem::path& path, os::FileKind listed, os::FileKind kind) {
    FileBytes file;
    std::future<bool> opened =
        std::async(std::launch::async, [&] { return file.Open(path.wstring().c_str(), listed); });
    if (opened.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << path << ": the open waits";
        const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            close(writer);
    }
    EXPECT_FALSE(opened.get()) << path;
    EXPECT_EQ(kind, file.RefusedKind()) << path;
}

TEST(FileBytes, RefusesWhatIsNotARegularFile) {
    const TempDirectory directory{L"vantrel open"};
    ASSERT_EQ(0, mkfifo(directory.Child(L"fifo.bmp").c_str(), 0600));
    std::filesystem::create_symlink("/dev/null", directory.Child(L"device.bmp"));
    std::filesystem::create_directory(directory.Child(L"folder.bmp"));
    for (const os::FileKind listed : {os::FileKind::kUnknown, os::FileKind::kRegular}) {
        ExpectRefusedWithoutWaiting(directory.Child(L"fifo.bmp"), listed, os::FileKind::kFifo);
        ExpectRefusedWithoutWaiting(directory.Child(L"device.bmp"), listed, os::FileKind::kDevice);
    }
    ExpectRefusedWithoutWaiting(directory.Child(L"folder.bmp"), os::FileKind::kUnknown, os::FileKind::kDirectory);
}
#endif

}  // namespace
