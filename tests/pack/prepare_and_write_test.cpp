// Preparing and writing in one (the batch run, vantrel-pack) gives what the
// three steps give one after another: the same results, lines and pack, in
// every situation the steps meet; where memory runs short, after the blocks
// began to go to the file too, neither writes a pack.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "convert_fixture.h"
#include "os/reasons.h"
#include "support/directory_listing.h"
#ifndef _WIN32
#include "support/file_size_limit.h"
#endif
#include "support/nothrow_allocation_probe.h"

namespace {

using Lines = std::vector<std::wstring>;

struct Outcome {
    ResourceBuilder::PackRun run;
    Lines lines;
    bool packExists = false;
    Bytes pack;
};

class PrepareAndWriteTest : public ConvertTest {
protected:
    // Runs `steps` with a fresh log and takes what it left at the pack's
    // path, which is then removed for the next run.
    Outcome Run(const std::function<ResourceBuilder::PackRun()>& steps) {
        log.lines.clear();
        Outcome outcome;
        outcome.run = steps();
        outcome.lines = log.lines;
        outcome.packExists = std::filesystem::exists(packPath);
        outcome.pack = ReadWholeFile(packPath);
        std::filesystem::remove(packPath);
        return outcome;
    }

    // Stands in the lines for what a caller does between preparing and
    // setting the output file, so that where and how often it runs is
    // compared with the rest.
    void MarkPrepared() { log.lines.emplace_back(L"(prepared)"); }

    Outcome InSteps(const std::wstring& path) {
        return Run([&] {
            ResourceBuilder::PackRun run;
            run.prepared = builder.PrepareFromDirectory(Directory().c_str());
            if (run.prepared)
                MarkPrepared();
            run.outputSet = run.prepared && builder.SetOutputFile(path.c_str());
            if (run.outputSet)
                run.write = builder.WritePackWithOutcome();
            return run;
        });
    }

    Outcome InOne(const std::wstring& path) {
        return Run([&] {
            return builder.PrepareAndWritePack(Directory().c_str(), path.c_str(), [this] {
                MarkPrepared();
                return true;
            });
        });
    }

    static void ExpectSame(const Outcome& steps, const Outcome& one) {
        EXPECT_EQ(steps.run.prepared, one.run.prepared);
        EXPECT_EQ(steps.run.outputSet, one.run.outputSet);
        EXPECT_EQ(steps.run.write.outcome, one.run.write.outcome);
        EXPECT_EQ(steps.lines, one.lines);
        EXPECT_EQ(steps.packExists, one.packExists);
        EXPECT_EQ(steps.pack, one.pack);
    }

    TempDirectory output{L"vantrel prepare and write"};
    const std::filesystem::path packPath = output.Child(L"skin.res");
};

BmpSpec Depth(std::uint16_t bitCount, std::int32_t width, std::int32_t height) {
    BmpSpec bmp;
    bmp.bitCount = bitCount;
    bmp.width = width;
    bmp.height = height;
    return bmp;
}

TEST_F(PrepareAndWriteTest, GivesWhatTheStepsGive) {
    const std::wstring pack = packPath.wstring();
    const struct {
        const char* what;
        std::function<void()> setUp;
        std::wstring path;
        bool written;
    } cases[] = {
        {"five images of four depths",
         [&] {
             WriteImage(L"1.bmp", Depth(24, 30, 20));
             WriteImage(L"2.bmp", Depth(8, 64, 16));
             WriteImage(L"3.bmp", Depth(4, 7, 3));
             WriteImage(L"4.bmp", Depth(32, 50, 50));
             WriteImage(L"5.bmp", Depth(1, 9, 9));
         },
         pack, true},
        {"one fails to load", [&] { WriteJunk(L"3.bmp"); }, pack, true},
        {"a path without .res", [] {}, pack.substr(0, pack.size() - 4), true},
        {"every one fails to load",
         [&] {
             for (const wchar_t* name : {L"1.bmp", L"2.bmp", L"4.bmp", L"5.bmp"})
                 WriteJunk(name);
         },
         pack, true},
        {"no bitmap at all",
         [&] { std::filesystem::remove_all(images.Path()), std::filesystem::create_directories(images.Path()); },
         pack, false},
        {"images again, a path without separator",
         [&] { WriteImage(L"7.bmp", Depth(24, 5, 5)); }, L"skin.res", false},
        {"a directory that does not exist", [] {},
         output.Child(L"missing").wstring() + Separator() + L"skin.res", false},
    };
    for (const int jobs : {1, 4}) {
        std::filesystem::remove_all(images.Path());
        std::filesystem::create_directories(images.Path());
        builder.SetJobs(jobs);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(jobs) + " jobs");
            c.setUp();
            for (const std::uint16_t hiRes : {0, 1}) {
                builder.SetHiRes(hiRes);
                const Outcome steps = InSteps(c.path);
                const Outcome one = InOne(c.path);
                EXPECT_EQ(c.written, one.run.Written());
                ExpectSame(steps, one);
            }
        }
    }
}

// An existing pack gives way to the new one as it does in the steps.
TEST_F(PrepareAndWriteTest, ReplacesAnExistingPack) {
    WriteImage(L"1.bmp", Depth(24, 30, 20));
    ASSERT_TRUE(WriteFileBytes(packPath, Bytes(5000, 0x77)));
    const Outcome one = InOne(packPath.wstring());
    ASSERT_TRUE(one.run.Written());
    ASSERT_TRUE(WriteFileBytes(packPath, Bytes(5000, 0x77)));
    ExpectSame(InSteps(packPath.wstring()), one);
}

// A caller that declines once the images are read stops the run there: no
// output file set, no line after the preparation's, the pack there kept,
// with or without files to stream.
TEST_F(PrepareAndWriteTest, ACallerThatDeclinesLeavesThePackAsItWas) {
    const Bytes old(5000, 0x77);
    for (const bool withImage : {true, false}) {
        SCOPED_TRACE(withImage ? "an image" : "no image");
        if (withImage)
            WriteImage(L"1.bmp", Depth(24, 30, 20));
        ASSERT_TRUE(WriteFileBytes(packPath, old));
        log.lines.clear();
        const ResourceBuilder::PackRun run =
            builder.PrepareAndWritePack(Directory().c_str(), packPath.wstring().c_str(), [] { return false; });
        EXPECT_TRUE(run.prepared);
        EXPECT_FALSE(run.outputSet);
        EXPECT_FALSE(run.Written());
        ASSERT_FALSE(log.lines.empty());
        EXPECT_EQ(log.lines.back().rfind(L"Data prepared ", 0), 0u);
        EXPECT_EQ(std::vector<std::wstring>{L"skin.res"}, NamesIn(output.Path()));
        EXPECT_EQ(old, ReadWholeFile(packPath));
        std::filesystem::remove_all(images.Path());
        std::filesystem::create_directories(images.Path());
    }
}

// A log whose first line throws, as a list that cannot grow would.
class ThrowingLog final : public InfoLogTarget {
public:
    ThrowingLog() { theInfoLog.Attach(this); }
    ThrowingLog(const ThrowingLog&) = delete;
    ThrowingLog& operator=(const ThrowingLog&) = delete;
    ~ThrowingLog() { theInfoLog.Attach(nullptr); }
    void AddLine(const Str&) override { throw std::bad_alloc(); }
};

// What throws while the pack's file is open goes on to the caller as it
// would from the preparation, and takes the temporary file with it; an
// existing pack stays as it was.
TEST_F(PrepareAndWriteTest, AnExceptionLeavesNoTemporaryFile) {
    WriteJunk(L"1.bmp");  // its load failure is the first line
    WriteImage(L"2.bmp", Depth(24, 30, 20));
    const Bytes old(5000, 0x77);
    ASSERT_TRUE(WriteFileBytes(packPath, old));
    {
        const ThrowingLog throwing;
        EXPECT_THROW(builder.PrepareAndWritePack(Directory().c_str(), packPath.wstring().c_str()),
                     std::bad_alloc);
    }
    EXPECT_EQ(std::vector<std::wstring>{L"skin.res"}, NamesIn(output.Path()));
    EXPECT_EQ(old, ReadWholeFile(packPath));
}

// 8 bits: a palette of 1024 bytes in front of 100000 pixel bytes, so its
// compression's output buffer is the largest request of the conversion.
BmpSpec LargeImage() {
    return Depth(8, 1000, 100);
}

// The large image's output buffer cannot be had: the preparation fails as
// the framework's out-of-memory failure, on several jobs often after the
// last file was read, when blocks went to the file already. No pack is
// written, the one there is kept, and nothing is left beside it.
TEST_F(PrepareAndWriteTest, AnImageWithoutMemoryWritesNoPack) {
    constexpr std::size_t kLimit = 101024;  // the joined block fits, its output buffer does not
    const Bytes old(5000, 0x77);
    for (const int largeAt : {0, 3, 5}) {
        std::filesystem::remove_all(images.Path());
        std::filesystem::create_directories(images.Path());
        for (int k = 0; k < 6; ++k) {
            const std::wstring name = std::to_wstring(k + 1) + L".bmp";
            if (k == largeAt)
                WriteImage(name, LargeImage());
            else
                WriteImage(name, Depth(24, 40 + k, 30));
        }
        for (const int jobs : {1, 4}) {
            for (const bool inOne : {false, true}) {
                SCOPED_TRACE("large image " + std::to_string(largeAt + 1) + ", " + std::to_string(jobs) +
                             " jobs" + (inOne ? ", in one" : ", in steps"));
                builder.SetJobs(jobs);
                ASSERT_TRUE(WriteFileBytes(packPath, old));
                log.lines.clear();
                {
                    const NothrowAllocationProbe probe(kLimit);
                    if (inOne)
                        EXPECT_THROW(InOne(packPath.wstring()), std::bad_alloc);
                    else
                        EXPECT_THROW(InSteps(packPath.wstring()), std::bad_alloc);
                }
                EXPECT_EQ((Lines{L"!!!Error loading file " + PathOf(std::to_wstring(largeAt + 1) + L".bmp"),
                                 kExcludedLine}),
                          log.lines);
                EXPECT_FALSE(builder.HasTable());
                EXPECT_EQ(std::vector<std::wstring>{L"skin.res"}, NamesIn(output.Path()));
                EXPECT_EQ(old, ReadWholeFile(packPath));
            }
        }
    }
}

#ifndef _WIN32
// A pack too large for the file system is failed as the steps fail it: the
// same lines, the pack there kept, nothing beside it, and the reason of the
// write that failed told afterwards, although the conversion went on past it.
TEST_F(PrepareAndWriteTest, AWriteThatFailsGivesWhatTheStepsGive) {
    for (int k = 0; k < 6; ++k)
        WriteImage(std::to_wstring(k + 1) + L".bmp", Depth(24, 200, 100));
    const Bytes old(20, 0x77);
    for (const int jobs : {1, 4}) {
        SCOPED_TRACE(std::to_string(jobs) + " jobs");
        builder.SetJobs(jobs);
        ResourceBuilder::PackRun runs[2];
        std::string reasons[2];
        Lines lines[2];
        for (const bool inOne : {false, true}) {
            ASSERT_TRUE(WriteFileBytes(packPath, old));
            log.lines.clear();
            {
                const FileSizeLimit limit(4096);  // the table fits, the blocks do not
                ASSERT_TRUE(limit.Applied());
                if (inOne) {
                    runs[inOne] = builder.PrepareAndWritePack(Directory().c_str(), packPath.wstring().c_str());
                } else {
                    runs[inOne].prepared = builder.PrepareFromDirectory(Directory().c_str());
                    runs[inOne].outputSet = builder.SetOutputFile(packPath.wstring().c_str());
                    runs[inOne].write = builder.WritePackWithOutcome();
                }
            }
            reasons[inOne] = os::FailureText(runs[inOne].write.failure);
            lines[inOne] = log.lines;
            EXPECT_EQ(old, ReadWholeFile(packPath)) << (inOne ? "in one" : "in steps");
            EXPECT_EQ((std::vector<std::wstring>{L"skin.res"}), NamesIn(output.Path()));
        }
        EXPECT_EQ(PackWriteOutcome::kFailed, runs[true].write.outcome);
        EXPECT_EQ(runs[false].write.outcome, runs[true].write.outcome);
        EXPECT_EQ(std::strerror(EFBIG), reasons[true]);
        EXPECT_EQ(reasons[false], reasons[true]);
        EXPECT_EQ(lines[false], lines[true]);
    }
}
#endif

}  // namespace
