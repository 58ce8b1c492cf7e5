#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/replace_file.h"
#include "os/files.h"
#include "os/paths.h"
#include "os/process.h"
#include "os/reasons.h"
#include "os/types.h"
#include "support/bmp_writer.h"
#include "support/directory_listing.h"
#include "support/str_path.h"
#include "support/temp_directory.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "support/file_size_limit.h"
#endif

namespace {

const std::vector<std::uint8_t> kOldContent = {'o', 'l', 'd', ' ', 'p', 'a', 'c', 'k'};
const std::vector<std::uint8_t> kNewContent(300, 'n');

bool WriteNewContent(os::FileHandle file) {
    return os::WriteBytes(file, kNewContent.data(), kNewContent.size());
}

// A file written and then held open as a running writer holds its
// temporary file: natively with a shared flock, on Windows with a handle
// that shares no writing.
class HeldFile {
public:
    HeldFile(const std::wstring& path, const std::vector<std::uint8_t>& bytes) {
        EXPECT_TRUE(WriteFileBytes(path, bytes));
#ifdef _WIN32
        handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(handle, INVALID_HANDLE_VALUE);
#else
        descriptor = open(std::filesystem::path(path).c_str(), O_RDWR | O_CLOEXEC);
        EXPECT_GE(descriptor, 0);
        EXPECT_EQ(flock(descriptor, LOCK_SH), 0);
#endif
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    ~HeldFile() { Release(); }
    void Release() {
#ifdef _WIN32
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
#else
        if (descriptor >= 0) close(descriptor);
        descriptor = -1;
#endif
    }

private:
#ifdef _WIN32
    HANDLE handle = INVALID_HANDLE_VALUE;
#else
    int descriptor = -1;
#endif
};

class ReplaceFileTest : public ::testing::Test {
protected:
    void WriteOldTarget() const { ASSERT_TRUE(WriteFileBytes(scratch.Child(L"skin.res"), kOldContent)); }
    void ExpectOldTargetAlone() const {
        EXPECT_EQ(ReadWholeFile(scratch.Child(L"skin.res")), kOldContent);
        EXPECT_EQ(NamesIn(scratch.Path()), std::vector<std::wstring>{L"skin.res"});
    }

    TempDirectory scratch;
    const Str target = ToStr(scratch.Child(L"skin.res"));
};

TEST_F(ReplaceFileTest, ReplacesAnExistingFileAndLeavesNothingElse) {
    WriteOldTarget();
    EXPECT_EQ(ReplaceFileContent(target, WriteNewContent).outcome, ReplaceOutcome::kReplaced);
    EXPECT_EQ(ReadWholeFile(scratch.Child(L"skin.res")), kNewContent);
    EXPECT_EQ(NamesIn(scratch.Path()), std::vector<std::wstring>{L"skin.res"});
}

TEST_F(ReplaceFileTest, CreatesAMissingFile) {
    EXPECT_EQ(ReplaceFileContent(target, WriteNewContent).outcome, ReplaceOutcome::kReplaced);
    EXPECT_EQ(ReadWholeFile(scratch.Child(L"skin.res")), kNewContent);
}

TEST_F(ReplaceFileTest, FailedWriteKeepsTheOldFileAndRemovesTheTemporary) {
    WriteOldTarget();
    const auto writeThenFail = [](os::FileHandle file) {
        WriteNewContent(file);
        return false;
    };
    EXPECT_EQ(ReplaceFileContent(target, writeThenFail).outcome, ReplaceOutcome::kFailed);
    ExpectOldTargetAlone();
}

// A writer that still runs holds its file: it is neither overwritten nor
// removed, and the next name is taken.
TEST_F(ReplaceFileTest, NeverOverwritesAFileThatHappensToCarryTheTemporaryName) {
    const std::vector<std::uint8_t> bystander = {'m', 'i', 'n', 'e'};
    const std::wstring taken = TemporaryName(target, 0).c_str();
    HeldFile held(taken, bystander);
    EXPECT_EQ(ReplaceFileContent(target, WriteNewContent).outcome, ReplaceOutcome::kReplaced);
    held.Release();
    EXPECT_EQ(ReadWholeFile(taken), bystander);
    EXPECT_EQ(ReadWholeFile(scratch.Child(L"skin.res")), kNewContent);
    EXPECT_EQ(NamesIn(scratch.Path()).size(), 2u);
}

TEST_F(ReplaceFileTest, TemporaryNamesAreThisProcesssOwnAndDistinct) {
    const std::wstring first = TemporaryName(target, 0).c_str();
    const std::wstring process = L"." + std::to_wstring(os::CurrentProcessId()) + L".";
    EXPECT_EQ(first, std::wstring(target.c_str()) + process + L"0.tmp");
    EXPECT_NE(first, std::wstring(TemporaryName(target, 1).c_str()));
}

// Every name this process could use is taken: nothing is touched, and the
// caller learns why.
TEST_F(ReplaceFileTest, EveryTemporaryNameTakenCreatesNothing) {
    WriteOldTarget();
    const std::vector<std::uint8_t> bystander = {'m', 'i', 'n', 'e'};
    std::vector<std::unique_ptr<HeldFile>> held;
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt)
        held.push_back(std::make_unique<HeldFile>(TemporaryName(target, attempt).c_str(), bystander));
    bool writeCalled = false;
    const auto write = [&writeCalled](os::FileHandle) { return writeCalled = true; };
    const ReplaceResult result = ReplaceFileContent(target, write);
    EXPECT_EQ(result.outcome, ReplaceOutcome::kNotCreated);
    held.clear();
    // The reason is the result's, whatever fails after it.
    EXPECT_FALSE(os::IsDirectory(scratch.Child(L"missing").wstring().c_str()));
    const std::string firstReason = os::FailureText(result.failure);
    EXPECT_NE(os::FailureText(os::LastFailure()), firstReason);
    EXPECT_FALSE(writeCalled);
#ifndef _WIN32
    EXPECT_EQ(firstReason, "File exists");
#endif
    EXPECT_EQ(ReadWholeFile(scratch.Child(L"skin.res")), kOldContent);
    EXPECT_EQ(ReadWholeFile(TemporaryName(target, 0).c_str()), bystander);
    EXPECT_EQ(NamesIn(scratch.Path()).size(), kTemporaryNameAttempts + 1u);
}

// What killed writers left at the target's temporary names, of any process
// id and attempt, goes with the next write of that target, each removal
// said; a file still held, a name of another target or of another pattern,
// and a name in another directory stay.
TEST_F(ReplaceFileTest, LeftoversOfKilledWritersOfTheTargetAreRemoved) {
    WriteOldTarget();
    const std::vector<std::uint8_t> left = {'l', 'e', 'f', 't'};
    const std::wstring base = std::wstring(target.c_str());
    const std::vector<std::wstring> leftovers = {base + L".1.0.tmp", base + L".4000000.17.tmp",
                                                 std::wstring(TemporaryName(target, 3).c_str())};
    for (const std::wstring& path : leftovers) ASSERT_TRUE(WriteFileBytes(path, left));
    const std::vector<std::wstring> kept = {L"other.res.1.0.tmp", L"skin.res.1.tmp", L"skin.res.x.0.tmp",
                                            L"skin.res.1.0.tmp.bak", L"skin.res.1.0.tmp.1.0.tmp"};
    for (const std::wstring& name : kept) ASSERT_TRUE(WriteFileBytes(scratch.Child(name), left));
    ASSERT_TRUE(std::filesystem::create_directory(scratch.Child(L"deeper")));
    ASSERT_TRUE(WriteFileBytes(scratch.Child(L"deeper") / L"skin.res.1.0.tmp", left));
    HeldFile running(base + L".2.0.tmp", left);

    std::vector<std::wstring> reported;
    ReportRemovedLeftovers([&reported](const Str& path) { reported.emplace_back(path.c_str()); });
    EXPECT_EQ(ReplaceFileContent(target, WriteNewContent).outcome, ReplaceOutcome::kReplaced);
    ReportRemovedLeftovers(nullptr);
    running.Release();

    std::sort(reported.begin(), reported.end());
    std::vector<std::wstring> removed = leftovers;
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(reported, removed);
    for (const std::wstring& path : leftovers) EXPECT_FALSE(std::filesystem::exists(path));
    std::vector<std::wstring> left_there = kept;
    left_there.insert(left_there.end(), {L"deeper", L"skin.res", L"skin.res.2.0.tmp"});
    std::sort(left_there.begin(), left_there.end());
    std::vector<std::wstring> names = NamesIn(scratch.Path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, left_there);
    EXPECT_TRUE(std::filesystem::exists(scratch.Child(L"deeper") / L"skin.res.1.0.tmp"));
    EXPECT_EQ(ReadWholeFile(scratch.Child(L"skin.res")), kNewContent);
}

// A file kept where it is: written to a name nothing carries, and a file
// found at the name stays as it is.
TEST_F(ReplaceFileTest, KeepingWritesOnlyWhereNothingIs) {
    for (const bool taken : {false, true}) {
        SCOPED_TRACE(taken);
        if (taken)
            WriteOldTarget();
        EXPECT_EQ(ReplaceFileContent(target, WriteNewContent, ExistingFile::kKeep).outcome,
                  taken ? ReplaceOutcome::kFailed : ReplaceOutcome::kReplaced);
        EXPECT_EQ(ReadWholeFile(scratch.Child(L"skin.res")), taken ? kOldContent : kNewContent);
        EXPECT_EQ(NamesIn(scratch.Path()), std::vector<std::wstring>{L"skin.res"});
        std::filesystem::remove(scratch.Child(L"skin.res"));
    }
}

TEST_F(ReplaceFileTest, MissingDirectoryMeansNothingIsCreatedOrWritten) {
    bool writeCalled = false;
    const Str inMissingDirectory = ToStr(scratch.Child(L"missing") / L"skin.res");
    const auto write = [&writeCalled](os::FileHandle) { return writeCalled = true; };
    EXPECT_EQ(ReplaceFileContent(inMissingDirectory, write).outcome, ReplaceOutcome::kNotCreated);
    EXPECT_FALSE(writeCalled);
    EXPECT_TRUE(NamesIn(scratch.Path()).empty());
}

TEST_F(ReplaceFileTest, FailedMoveKeepsWhatIsAtTheTargetAndRemovesTheTemporary) {
    // A directory cannot be replaced by a file.
    std::filesystem::create_directory(scratch.Child(L"skin.res"));
    EXPECT_EQ(ReplaceFileContent(target, WriteNewContent).outcome, ReplaceOutcome::kFailed);
    EXPECT_TRUE(std::filesystem::is_directory(scratch.Child(L"skin.res")));
    EXPECT_EQ(NamesIn(scratch.Path()), std::vector<std::wstring>{L"skin.res"});
}

// A file with no write permission (natively no write bit at all, on Windows
// the read-only attribute) is no file to replace, whoever runs and however
// it is to be replaced; it keeps its content and its permission.
TEST_F(ReplaceFileTest, AReadOnlyTargetIsNotReplaced) {
    for (const ExistingFile existing : {ExistingFile::kReplace, ExistingFile::kReplaceName}) {
        SCOPED_TRACE(static_cast<int>(existing));
        WriteOldTarget();
#ifdef _WIN32
        ASSERT_TRUE(SetFileAttributesW(scratch.Child(L"skin.res").c_str(), FILE_ATTRIBUTE_READONLY));
#else
        ASSERT_EQ(chmod(scratch.Child(L"skin.res").c_str(), 0444), 0);
#endif
        bool writeCalled = false;
        const auto write = [&writeCalled](os::FileHandle) { return writeCalled = true; };
        EXPECT_EQ(ReplaceFileContent(target, write, existing).outcome, ReplaceOutcome::kReadOnly);
        EXPECT_FALSE(writeCalled);
        ExpectOldTargetAlone();
#ifdef _WIN32
        const DWORD attributes = GetFileAttributesW(scratch.Child(L"skin.res").c_str());
        EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY));
        SetFileAttributesW(scratch.Child(L"skin.res").c_str(), FILE_ATTRIBUTE_NORMAL);
#else
        struct stat status;
        ASSERT_EQ(stat(scratch.Child(L"skin.res").c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0444u);
#endif
        std::filesystem::remove(scratch.Child(L"skin.res"));
    }
}

#ifndef _WIN32
// What a file system entry is, as far as a write could change it: its kind,
// permission bits, and content or link text.
std::string Describe(const std::filesystem::path& path) {
    struct stat status;
    if (lstat(path.c_str(), &status) != 0)
        return "absent";
    std::string description = std::to_string(status.st_mode) + " ";
    if (S_ISLNK(status.st_mode))
        return description + std::filesystem::read_symlink(path).string();
    const std::vector<std::uint8_t> bytes = ReadWholeFile(path);
    return description + std::string(bytes.begin(), bytes.end());
}

// Whatever carries a temporary name stays as it is, and a link there is
// never followed out of the directory.
TEST_F(ReplaceFileTest, WhatIsPlantedAtATemporaryNameIsLeftAlone) {
    const std::filesystem::path outside = scratch.Child(L"outside");
    std::filesystem::create_directory(outside);
    ASSERT_TRUE(WriteFileBytes(outside / "theirs.res", kOldContent));
    const std::filesystem::path planted = TemporaryName(target, 0).c_str();
    const struct {
        const char* what;
        void (*plant)(const std::filesystem::path& at, const std::filesystem::path& outside);
    } cases[] = {
        {"a link to nowhere",
         [](const auto& at, const auto& out) { std::filesystem::create_symlink(out / "escaped.res", at); }},
        {"a link to another's file",
         [](const auto& at, const auto& out) { std::filesystem::create_symlink(out / "theirs.res", at); }},
        {"a file one may write but not read",
         [](const auto& at, const auto&) {
             WriteFileBytes(at, {'m', 'i', 'n', 'e'});
             chmod(at.c_str(), 0200);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.plant(planted, outside);
        const std::string before = Describe(planted);
        EXPECT_EQ(ReplaceFileContent(target, WriteNewContent).outcome, ReplaceOutcome::kReplaced);
        EXPECT_EQ(Describe(planted), before);
        EXPECT_EQ(ReadWholeFile(outside / "theirs.res"), kOldContent);
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(outside / "escaped.res")));
        EXPECT_EQ(ReadWholeFile(scratch.Child(L"skin.res")), kNewContent);
        struct stat status;
        ASSERT_EQ(lstat(scratch.Child(L"skin.res").c_str(), &status), 0);
        EXPECT_TRUE(S_ISREG(status.st_mode));
        EXPECT_EQ(NamesIn(scratch.Path()), (std::vector<std::wstring>{
                                               L"outside", L"skin.res", planted.filename().wstring()}));
        std::filesystem::remove(planted);
        std::filesystem::remove(scratch.Child(L"skin.res"));
    }
}

// A pack path that is a link: the file where it leads is replaced, with its
// permission bits, and the link stays.
TEST_F(ReplaceFileTest, ALinkAtTheTargetIsWrittenThrough) {
    const std::filesystem::path real = scratch.Child(L"real");
    std::filesystem::create_directory(real);
    const struct {
        const char* what;
        std::filesystem::path linkText;  // as written into skin.res
        bool targetExists;
    } cases[] = {
        {"a relative link", "real/skin.res", true},
        {"an absolute link", real / "skin.res", true},
        {"a link to a link", "chain.res", true},
        {"a link to a file not yet there", "real/skin.res", false},
    };
    std::filesystem::create_symlink("real/skin.res", scratch.Child(L"chain.res"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.targetExists) {
            ASSERT_TRUE(WriteFileBytes(real / "skin.res", kOldContent));
            chmod((real / "skin.res").c_str(), 0604);
        }
        std::filesystem::create_symlink(c.linkText, scratch.Child(L"skin.res"));
        EXPECT_EQ(ReplaceFileContent(target, WriteNewContent).outcome, ReplaceOutcome::kReplaced);
        EXPECT_EQ(std::filesystem::read_symlink(scratch.Child(L"skin.res")), c.linkText);
        EXPECT_EQ(ReadWholeFile(real / "skin.res"), kNewContent);
        EXPECT_EQ(NamesIn(real), std::vector<std::wstring>{L"skin.res"});
        if (c.targetExists) {
            struct stat status;
            ASSERT_EQ(stat((real / "skin.res").c_str(), &status), 0);
            EXPECT_EQ(status.st_mode & 07777, 0604u);
        }
        std::filesystem::remove(real / "skin.res");
        std::filesystem::remove(scratch.Child(L"skin.res"));
    }
}

// An extracted file replaces a link found at its name, as an archiver
// does, instead of writing wherever the link leads.
TEST_F(ReplaceFileTest, ReplacingTheNameReplacesALinkItself) {
    ASSERT_TRUE(WriteFileBytes(scratch.Child(L"theirs.res"), kOldContent));
    std::filesystem::create_symlink("theirs.res", scratch.Child(L"skin.res"));
    EXPECT_EQ(ReplaceFileContent(target, WriteNewContent, ExistingFile::kReplaceName).outcome,
              ReplaceOutcome::kReplaced);
    EXPECT_FALSE(std::filesystem::is_symlink(scratch.Child(L"skin.res")));
    EXPECT_EQ(ReadWholeFile(scratch.Child(L"skin.res")), kNewContent);
    EXPECT_EQ(ReadWholeFile(scratch.Child(L"theirs.res")), kOldContent);
    EXPECT_EQ(NamesIn(scratch.Path()), (std::vector<std::wstring>{L"skin.res", L"theirs.res"}));
}

// A FIFO at the target, or where a link at it leads, stays a FIFO: it is
// never opened, nor replaced by a file. A link that gives way by name is
// replaced, and the FIFO it led to is left alone all the same.
TEST_F(ReplaceFileTest, AFifoAtTheTargetIsLeftAsItIs) {
    const std::filesystem::path fifo = scratch.Child(L"pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const struct {
        const char* what;
        bool linked;
        ExistingFile existing;
        ReplaceOutcome outcome;
    } cases[] = {
        {"the FIFO itself", false, ExistingFile::kReplace, ReplaceOutcome::kNotRegular},
        {"the FIFO itself, by name", false, ExistingFile::kReplaceName, ReplaceOutcome::kNotRegular},
        {"a link to the FIFO", true, ExistingFile::kReplace, ReplaceOutcome::kNotRegular},
        {"a link to the FIFO, by name", true, ExistingFile::kReplaceName, ReplaceOutcome::kReplaced},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path at = c.linked ? scratch.Child(L"skin.res") : fifo;
        if (c.linked)
            std::filesystem::create_symlink("pipe", at);
        bool writeCalled = false;
        const auto write = [&writeCalled](os::FileHandle file) {
            writeCalled = true;
            return WriteNewContent(file);
        };
        const ReplaceResult result = ReplaceFileContent(ToStr(at), write, c.existing);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(writeCalled, c.outcome == ReplaceOutcome::kReplaced);
        if (c.outcome == ReplaceOutcome::kNotRegular) {
            EXPECT_EQ(result.refusedKind, os::FileKind::kFifo);
        }
        EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(fifo)));
        std::filesystem::remove(scratch.Child(L"skin.res"));
        EXPECT_EQ(NamesIn(scratch.Path()), std::vector<std::wstring>{L"pipe"});
    }
}

// What is put at the target while the content is written (the write itself
// puts it there, the last thing before the move) is looked at again: a FIFO
// or a device that appeared stays, and the new file is gone.
TEST_F(ReplaceFileTest, AFifoOrDeviceThatAppearsWhileWritingIsLeftAsItIs) {
    const struct {
        const char* what;
        bool oldTarget;
        bool device;
        ExistingFile existing;
    } cases[] = {
        {"a FIFO over the old file", true, false, ExistingFile::kReplace},
        {"a FIFO over the old file, by name", true, false, ExistingFile::kReplaceName},
        {"a FIFO where nothing was", false, false, ExistingFile::kReplace},
        {"a FIFO where nothing was, kept", false, false, ExistingFile::kKeep},
        {"a device over the old file", true, true, ExistingFile::kReplace},
        {"a device where nothing was, by name", false, true, ExistingFile::kReplaceName},
    };
    const std::filesystem::path at = scratch.Child(L"skin.res");
    bool devicesLeftOut = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.device && geteuid() != 0) {
            devicesLeftOut = true;
            continue;
        }
        if (c.oldTarget)
            WriteOldTarget();
        const auto write = [&](os::FileHandle file) {
            std::filesystem::remove(at);
            // The null device's numbers, in the scratch directory.
            EXPECT_EQ(c.device ? mknod(at.c_str(), S_IFCHR | 0666, makedev(1, 3)) : mkfifo(at.c_str(), 0644), 0);
            return WriteNewContent(file);
        };
        const ReplaceResult result = ReplaceFileContent(target, write, c.existing);
        EXPECT_EQ(result.outcome, ReplaceOutcome::kNotRegular);
        EXPECT_EQ(result.refusedKind, c.device ? os::FileKind::kDevice : os::FileKind::kFifo);
        const auto kind = std::filesystem::symlink_status(at).type();
        EXPECT_EQ(kind, c.device ? std::filesystem::file_type::character : std::filesystem::file_type::fifo);
        EXPECT_EQ(NamesIn(scratch.Path()), std::vector<std::wstring>{L"skin.res"});
        std::filesystem::remove(at);
    }
    if (devicesLeftOut)
        GTEST_SKIP() << "the device cases need root to make a device";
}

TEST_F(ReplaceFileTest, KeepsThePermissionBitsOfTheReplacedFile) {
    for (const mode_t bits : {0600u, 0640u, 0755u}) {
        SCOPED_TRACE(bits);
        WriteOldTarget();
        chmod(scratch.Child(L"skin.res").c_str(), bits);
        EXPECT_EQ(ReplaceFileContent(target, WriteNewContent).outcome, ReplaceOutcome::kReplaced);
        struct stat status;
        ASSERT_EQ(stat(scratch.Child(L"skin.res").c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, bits);
    }
}

// Whether `directory` takes files with no name, as the replacement then
// writes them; elsewhere a temporary name exists while the content is
// written, which nothing can remove after a kill -9.
bool TakesUnnamedFiles(const std::filesystem::path& directory) {
#ifdef O_TMPFILE
    const int descriptor = open(directory.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (descriptor >= 0)
        close(descriptor);
    return descriptor >= 0;
#else
    return false;
#endif
}

// Every signal whose default ends the process, raised while the content is
// written (and kill -9 where the file has no name yet), leaves the old file
// alone and no temporary file, and the process ends by that signal.
TEST_F(ReplaceFileTest, ASignalDuringTheWriteLeavesTheOldFileAlone) {
    std::vector<int> signals = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,   SIGPIPE, SIGALRM, SIGUSR1,
                                SIGUSR2, SIGXFSZ, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGSYS,
                                SIGABRT, SIGTRAP, SIGRTMIN, SIGRTMAX};
#ifndef __SANITIZE_ADDRESS__
    // The address sanitizer takes these for its own reports.
    signals.insert(signals.end(), {SIGSEGV, SIGBUS, SIGFPE, SIGILL});
#endif
    if (TakesUnnamedFiles(scratch.Path()))
        signals.push_back(SIGKILL);
    for (const int signal : signals) {
        SCOPED_TRACE(signal);
        WriteOldTarget();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            ReplaceFileContent(target, [signal](os::FileHandle file) {
                WriteNewContent(file);
                raise(signal);
                return true;
            });
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), signal);
        ExpectOldTargetAlone();
    }
}

TEST_F(ReplaceFileTest, RealWriteFailureKeepsTheOldFileByteForByte) {
    WriteOldTarget();
    {
        const FileSizeLimit limit(100);
        ASSERT_TRUE(limit.Applied());
        EXPECT_EQ(ReplaceFileContent(target, WriteNewContent).outcome, ReplaceOutcome::kFailed);
    }
    ExpectOldTargetAlone();
}
#endif

}  // namespace
