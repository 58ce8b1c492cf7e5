// The run without windows against the program's one builder and a real
// directory of images: the four steps in order, and nothing after the first
// one that fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

#include "app/batch_run.h"
#include "skin_fixture.h"
#include "support/nothrow_allocation_probe.h"
#include "support/temp_directory.h"

namespace fs = std::filesystem;

namespace {

Str ToStr(const fs::path& path) {
    return Str(path.wstring().c_str());
}

// Every test here works on the one global builder, so SetUp gives it a known output file each
// time; the tests then check whether that name was replaced and that no file appeared under it.
class BatchRun : public testing::Test {
protected:
    void SetUp() override {
        input = scratch.Child(L"images");
        output = scratch.Child(L"packs");
        fs::create_directories(input);
        fs::create_directories(output);
        WriteSkinImages(input);
        earlier = scratch.Child(L"earlier.res");
        // What an earlier run left in the builder: a pack that must not be
        // written again by a run that stops early.
        ASSERT_TRUE(theBuilder.SetOutputFile(ToStr(earlier)));
    }
    // Fills the switches as an accepted batch line would leave them, without going through the
    // parser.
    CommandLineSwitches Line(const Str& inputDir, const Str& outputFile, std::int32_t hiRes) const {
        CommandLineSwitches line;
        line.inputDir = inputDir;
        line.outputFile = outputFile;
        line.silent = 1;
        line.hiRes = hiRes;
        line.batchReady = 1;
        return line;
    }

    TempDirectory scratch{L"vantrel batch"};
    fs::path input, output, earlier;
};

// BatchRun already brings testing::Test, so only the parameter interface is added to it.
class BatchRunResolution : public BatchRun, public testing::WithParamInterface<std::uint8_t> {};

TEST_P(BatchRunResolution, WritesTheDirectoryAsOnePackMarkedWithIt) {
    const std::uint8_t hiRes = GetParam();
    theBuilder.SetHiRes(hiRes ? 0 : 1);  // the opposite of what the line asks
    // With hiRes 1 the builder starts at 0 and the pack must carry 1, so the mark can only come
    // from the line.
    EXPECT_TRUE(RunBatch(Line(ToStr(input), ToStr(output / "pack.res"), hiRes), theBuilder));
    ExpectCompleteSkinPack(output / "pack.res", hiRes);
}

INSTANTIATE_TEST_SUITE_P(Packs, BatchRunResolution, testing::Values(0, 1),
                         [](const testing::TestParamInfo<std::uint8_t>& info) {
                             return info.param ? "HiRes" : "LowRes";
                         });

// The bare name "pack.res" is refused, while the full path to the same name is taken in the test
// above. Preparation comes before the output file, so the table is there although the run fails.
TEST_F(BatchRun, RefusedOutputFileStopsBeforeWriting) {
    EXPECT_FALSE(RunBatch(Line(ToStr(input), L"pack.res", 0), theBuilder));
    EXPECT_TRUE(theBuilder.HasTable()) << "the directory was prepared";
    EXPECT_STREQ(theBuilder.GetOutputFile(), ToStr(earlier)) << "the refused name was not taken";
    EXPECT_FALSE(fs::exists(earlier)) << "no pack was written to the earlier output file";
    EXPECT_TRUE(fs::is_empty(output));
}

// A folder that does not exist is no reason to refuse the name; the run fails only when the pack
// is to be written.
TEST_F(BatchRun, PackThatCannotBeCreatedCountsAsNoPack) {
    const fs::path missingFolder = output / "missing" / "pack.res";
    EXPECT_FALSE(RunBatch(Line(ToStr(input), ToStr(missingFolder), 0), theBuilder));
    EXPECT_STREQ(theBuilder.GetOutputFile(), ToStr(missingFolder)) << "the name was taken";
    EXPECT_TRUE(fs::is_empty(output));
}

// A read-only pack is not replaced, whoever runs: the run writes nothing.
TEST_F(BatchRun, ReadOnlyPackIsNotReplaced) {
    const fs::path pack = output / "pack.res";
    { std::ofstream(pack) << "the pack before"; }
#ifdef _WIN32
    // The temporary stream is closed by now, so the text is in the file before it turns read-only.
    ASSERT_TRUE(SetFileAttributesW(pack.c_str(), FILE_ATTRIBUTE_READONLY));
#else
    fs::permissions(pack, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
#endif
    EXPECT_FALSE(RunBatch(Line(ToStr(input), ToStr(pack), 0), theBuilder));
    std::ifstream kept(pack);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the pack before");
    // The old pack must be the only entry: a temporary file left beside it would make the count 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(output), fs::directory_iterator()), 1);
#ifdef _WIN32
    // Windows does not delete a read-only file, so the attribute is cleared before any clean-up.
    SetFileAttributesW(pack.c_str(), FILE_ATTRIBUTE_NORMAL);
#endif
}

// An image for which memory runs short: no pack without it. The failure goes
// on to the program, which ends with the status of a run that wrote no pack,
// and leaves the pack there as it was.
TEST_F(BatchRun, MemoryThatRunsShortWritesNoPack) {
    ASSERT_TRUE(WriteTestBitmap(input / L"3.bmp", 1000, 100, 8));  // the skin's largest block by far
    const fs::path pack = output / "pack.res";
    { std::ofstream(pack) << "the pack before"; }
    for (const int jobs : {1, 4}) {
        SCOPED_TRACE(std::to_string(jobs) + " jobs");
        theBuilder.SetJobs(jobs);
        {
            const NothrowAllocationProbe probe(50000);
            EXPECT_THROW(RunBatch(Line(ToStr(input), ToStr(pack), 0), theBuilder), std::bad_alloc);
        }
        EXPECT_FALSE(theBuilder.HasTable());
        std::ifstream kept(pack);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the pack before");
        EXPECT_EQ(std::distance(fs::directory_iterator(output), fs::directory_iterator()), 1);
    }
    theBuilder.SetJobs(0);
}

TEST_F(BatchRun, FailedPreparationStopsBeforeTheOutputFile) {
    // Starts from the other value, so the 1 found below shows that this run set the resolution
    // before the empty input directory stopped it.
    theBuilder.SetHiRes(0);
    EXPECT_FALSE(RunBatch(Line(L"", ToStr(output / "pack.res"), 1), theBuilder));
    EXPECT_EQ(theBuilder.GetHiRes(), 1) << "the resolution is set first";
    EXPECT_STREQ(theBuilder.GetOutputFile(), ToStr(earlier));
    EXPECT_FALSE(fs::exists(earlier));
    EXPECT_TRUE(fs::is_empty(output));
}

}  // namespace
