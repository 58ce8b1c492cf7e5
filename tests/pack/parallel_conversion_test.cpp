// The conversion on several workers gives exactly what one thread gives: the
// same result, the same lines in the same order and the same pack bytes.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "convert_fixture.h"
#include "os/processors.h"

namespace {

using Lines = std::vector<std::wstring>;

struct ConversionOutcome {
    bool prepared = false;
    bool hasTable = false;
    Lines lines;
    std::uint32_t count = 0;
    std::vector<std::uint32_t> capacities;
    Bytes pack;
};

// Every kind of image the reader takes, in sizes that take the workers
// unequal times, so that later images are often done before earlier ones.
BmpSpec SkinImage(int index) {
    static const struct {
        std::uint32_t headerSize;
        std::uint16_t bitCount;
        std::uint32_t compression;
        std::uint32_t coloursUsed;
    } kinds[] = {
        {kInfoHeaderSize, 24, 0, 0},          {kInfoHeaderSize, 8, 0, 0},
        {kInfoHeaderSize, 8, 0, 16},          {kInfoHeaderSize, 16, kBitFields, 0},
        {kInfoHeaderSize, 32, kBitFields, 0}, {kCoreHeaderSize, 1, 0, 0},
        {kCoreHeaderSize, 8, 0, 0},           {kInfoHeaderSize, 4, 0, 0},
        {kInfoHeaderSize, 16, 0, 0},          {kInfoHeaderSize, 32, 0, 0},
    };
    const auto& kind = kinds[index % std::size(kinds)];
    BmpSpec bmp;
    bmp.headerSize = kind.headerSize;
    bmp.bitCount = kind.bitCount;
    bmp.compression = kind.compression;
    bmp.coloursUsed = kind.coloursUsed;
    bmp.width = 1 + (index * 53) % 180;
    bmp.height = index % 61 + 1;
    return bmp;
}

class ParallelConversionTest : public ConvertTest {
protected:
    // Writes the skin and returns its names in the order the dialog gives
    // them: images, files that fail to load, a tiny one and an empty one
    // (which need the worst-case buffer), and, when `stop` is set, a loaded
    // file without "." three quarters of the way through.
    std::vector<std::wstring> WriteSkin(bool stop) {
        std::vector<std::wstring> names;
        for (int i = 0; i < 48; ++i) {
            const std::wstring name = std::to_wstring(i) + L".bmp";
            if (i % 11 == 5)
                WriteJunk(name);
            else
                WriteImage(name, SkinImage(i));
            names.push_back(name);
            if (stop && i == 36) {
                WriteImage(L"stop", SkinImage(i));
                names.push_back(L"stop");
            }
        }
        names.insert(names.begin() + 20, L"missing");
        BmpSpec tiny;
        tiny.width = 1;
        tiny.height = 1;
        WriteImage(L"90.bmp", tiny);
        BmpSpec empty;
        empty.width = 0;
        WriteImage(L"91.bmp", empty);
        names.insert(names.begin() + 7, L"90.bmp");
        names.insert(names.begin() + 30, L"91.bmp");
        return names;
    }

    void Choose(const std::vector<std::wstring>& names) {
        theScriptedDialog.answer = os::OpenFilesAnswer::kChosen;
        theScriptedDialog.chosen = {Directory(), names};
    }

    ConversionOutcome Convert(int jobs, ResourceBuilder::BusyCallback whileBusy = nullptr) {
        ResourceBuilder converter;
        converter.SetImageFilesChooser(&ScriptedImageFilesChooser);
        converter.SetJobs(jobs);
        converter.SetWhileBusy(whileBusy);
        log.lines.clear();
        ConversionOutcome outcome;
        outcome.prepared = converter.PrepareFromFiles();
        outcome.lines = log.lines;
        outcome.count = converter.GetCount();
        for (std::uint32_t slot = 0; slot < converter.GetCount(); ++slot)
            outcome.capacities.push_back(converter.GetBlock(slot).capacity);
        ExpectPackInvariants(converter);
        outcome.hasTable = converter.HasTable();
        if (!outcome.hasTable)
            return outcome;
        const std::filesystem::path pack = packs.Child(L"jobs" + std::to_wstring(jobs) + L".res");
        EXPECT_TRUE(converter.SetOutputFile(pack.wstring().c_str()));
        EXPECT_TRUE(converter.WritePack());
        outcome.pack = ReadWholeFile(pack);
        return outcome;
    }

    TempDirectory packs{L"vantrel parallel packs"};
};

TEST_F(ParallelConversionTest, PacksAndLinesDoNotDependOnTheJobCount) {
    const struct {
        bool stop;
        bool prepared;
        std::uint32_t count;  // images stored by one thread
    } cases[] = {
        // 48 numbered names, 4 of them junk, plus the tiny and the empty one.
        {false, true, 46},
        // Stopping after 0 to 36, whose images are then released however
        // far the workers got with them.
        {true, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stop ? "with a stopping name" : "without a stopping name");
        for (const auto& entry : std::filesystem::directory_iterator(images.Path()))
            std::filesystem::remove(entry.path());
        Choose(WriteSkin(c.stop));

        const ConversionOutcome one = Convert(1);
        EXPECT_EQ(c.prepared, one.prepared);
        EXPECT_EQ(c.prepared, one.hasTable);
        EXPECT_EQ(c.count, one.count);
        ASSERT_FALSE(one.lines.empty());
        EXPECT_EQ(c.stop ? L"Incorrect filename of bitmap!" : L"Data prepared with some errors...",
                  one.lines.back());
        for (const int jobs : {2, 3, 8, 0}) {
            SCOPED_TRACE("jobs " + std::to_string(jobs));
            const ConversionOutcome many = Convert(jobs);
            EXPECT_EQ(one.prepared, many.prepared);
            EXPECT_EQ(one.hasTable, many.hasTable);
            EXPECT_EQ(one.lines, many.lines);
            EXPECT_EQ(one.count, many.count);
            EXPECT_EQ(one.capacities, many.capacities);
            EXPECT_TRUE(one.pack == many.pack) << "the packs differ";
        }
    }
}

std::atomic<int> busyCalls{0};
std::atomic<bool> busyElsewhere{false};
std::thread::id busyThread;

void CountBusy() {
    ++busyCalls;
    if (std::this_thread::get_id() != busyThread)
        busyElsewhere = true;
}

// A window keeps repainting from the busy callback: it runs on the calling
// thread only, as the work starts and after every file and block at least,
// and changes nothing of the outcome.
TEST_F(ParallelConversionTest, BusyCallbackRunsOnTheCallingThreadAndChangesNothing) {
    const std::vector<std::wstring> names = WriteSkin(false);
    Choose(names);
    const ConversionOutcome plain = Convert(1);
    busyThread = std::this_thread::get_id();
    for (const int jobs : {1, 3, 0}) {
        SCOPED_TRACE("jobs " + std::to_string(jobs));
        busyCalls = 0;
        busyElsewhere = false;
        const ConversionOutcome busy = Convert(jobs, &CountBusy);
        EXPECT_EQ(plain.lines, busy.lines);
        EXPECT_EQ(plain.capacities, busy.capacities);
        EXPECT_TRUE(plain.pack == busy.pack) << "the packs differ";
        // Preparation: the start and each name; writing: the start and each block.
        EXPECT_GE(busyCalls.load(), static_cast<int>(1 + names.size() + 1 + plain.count));
        EXPECT_FALSE(busyElsewhere);
    }
}

TEST(ConversionJobs, DefaultIsTheUsableProcessorCountAndAFewPerProcessorAtMost) {
    ResourceBuilder builder;
    EXPECT_EQ(os::UsableProcessorCount(), builder.GetJobs());
    EXPECT_GE(builder.GetJobs(), 1);
    const struct {
        int set;
        int expected;
    } cases[] = {{1, 1},
                 {5, std::min(5, ResourceBuilder::kJobsPerProcessor * os::UsableProcessorCount())},
                 {0, os::UsableProcessorCount()},
                 {-3, os::UsableProcessorCount()},
                 {ResourceBuilder::kJobsPerProcessor * os::UsableProcessorCount(),
                  ResourceBuilder::kJobsPerProcessor * os::UsableProcessorCount()},
                 {ResourceBuilder::kJobsPerProcessor * os::UsableProcessorCount() + 1,
                  ResourceBuilder::kJobsPerProcessor * os::UsableProcessorCount()},
                 {100000, ResourceBuilder::kJobsPerProcessor * os::UsableProcessorCount()}};
    for (const auto& c : cases) {
        builder.SetJobs(c.set);
        EXPECT_EQ(c.expected, builder.GetJobs()) << "set " << c.set;
    }
}

}  // namespace
