// vantrel-pack run in-process: conversions, and what --list says about good
// and damaged packs.
#include "cli/pack_tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/replace_file.h"
#include "os/memory.h"
#include "os/text.h"
#include "os/types.h"
#include "pack/pack_check.h"
#include "support/bmp_writer.h"
#include "support/file_bytes.h"
#include "support/hand_built_pack.h"
#include "support/nothrow_allocation_probe.h"
#include "support/temp_directory.h"
#include "tool_run.h"

namespace {

// Runs the tool on packs and skins made for the purpose and checks its exit status, its two output
// streams and the files it leaves. The conversion tests write bitmaps to a scratch directory and
// read the pack back through CheckPack. The listing tests build a pack in memory, most of them
// from GoodPack, and hand it to ListPack, which saves it as skin.res and lists it. The damage
// tests change one thing in such a pack and expect one complaint.
ToolRun ListPack(const std::vector<std::uint8_t>& pack) {
    TempDirectory scratch;
    EXPECT_TRUE(WriteFileBytes(scratch.Child(L"skin.res"), pack));
    return RunTool({L"--list", scratch.Child(L"skin.res").wstring()});
}

TEST(PackToolConvert, WritesThePackAndLeavesOutWhatFailsToLoad) {
    TempDirectory scratch;
    ASSERT_TRUE(WriteTestBitmap(scratch.Child(L"12.bmp"), 7, 3, 8));
    // Two bytes are enough to look like a bitmap by signature, but no header follows, so this is
    // the image that fails to load.
    ASSERT_TRUE(WriteFileBytes(scratch.Child(L"20.bmp"), {'B', 'M'}));
    ASSERT_TRUE(WriteTestBitmap(scratch.Child(L"30.bmp"), 2, 5, 24));
    // Given without an extension on purpose: the pack is looked for below as skin.res, so the tool
    // has to add the extension.
    const std::wstring pack = scratch.Child(L"skin").wstring();

    const ToolRun run = RunTool({L"--hi-res", L"-o", pack, scratch.Path().wstring()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("!!!Error loading file "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("\nData prepared with some errors...\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("\nBuilding Hi-Res Resource...\nConversion successfull!...\n"),
              std::string::npos) << run.err;

    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(ReadFileBytes((pack + L".res").c_str(), bytes));
    const CheckedPack checked = CheckPack(bytes);
    EXPECT_TRUE(checked.IsUndamaged());
    EXPECT_EQ(checked.header.hiRes, 1);
    // 20.bmp leaves no gap or empty entry behind; the entries for 12 and 30 stand next to each
    // other.
    ASSERT_EQ(checked.entries.size(), 2u);
    EXPECT_EQ(checked.entries[0].entry.id, 12);
    EXPECT_EQ(checked.entries[1].entry.id, 30);
}

TEST(PackToolConvert, ReportsAPackThatWasNotWritten) {
    TempDirectory scratch;
    ASSERT_TRUE(WriteTestBitmap(scratch.Child(L"1.bmp"), 4, 4, 24));
    // The directory "missing" is never created, so the pack has nowhere to go although the skin
    // itself is fine.
    const ToolRun unwritable =
        RunTool({L"-o", scratch.Child(L"missing").wstring() + os::kPathSeparator + L"x.res",
                 scratch.Path().wstring()});
    EXPECT_EQ(unwritable.status, 1);
    // Found before the conversion: no progress line comes first.
    EXPECT_EQ(unwritable.err.rfind("vantrel-pack: the pack's directory ", 0), 0u) << unwritable.err;
    // The path before these words depends on the scratch directory, so the start and the end of
    // the line are checked separately.
    EXPECT_NE(unwritable.err.find("missing does not exist; no pack written\n"), std::string::npos)
        << unwritable.err;
}

// An image for which memory runs short: the skin is fine, the machine is
// not, so no pack is written without it. The last line says so, and on
// several jobs that fewer need less.
TEST(PackToolConvert, MemoryThatRunsShortWritesNoPack) {
    if (!os::MemoryLimits().empty())
        GTEST_SKIP() << "a limit is set on this process's memory, which the line would name";
    TempDirectory scratch;
    for (const wchar_t* name : {L"1.bmp", L"2.bmp", L"4.bmp", L"5.bmp"})
        ASSERT_TRUE(WriteTestBitmap(scratch.Child(name), 4, 4, 24));
    // Its pixels take 1000 x 100 = 100000 bytes, above the 50000 given to the probe below. The
    // other images need 4 rows of 12 bytes, 48 in all, so this is the one that runs short.
    ASSERT_TRUE(WriteTestBitmap(scratch.Child(L"3.bmp"), 1000, 100, 8));
    const std::wstring pack = scratch.Child(L"skin.res").wstring();
    // An earlier pack under the same name, whose three bytes must still be there after each run.
    ASSERT_TRUE(WriteFileBytes(pack, {'o', 'l', 'd'}));
    const std::string large = os::ToUtf8(scratch.Child(L"3.bmp").wstring().c_str());
    // One job and several must report the same image in the same words. The advice to lower --jobs
    // appears only with 4, as there is nothing lower than 1.
    for (const char* jobs : {"1", "4"}) {
        SCOPED_TRACE(std::string(jobs) + " jobs");
        ToolRun run;
        {
            // The probe lives just for the run. Its block ends before the results are checked, so
            // the test's own work is not affected by it.
            const NothrowAllocationProbe probe(50000);
            run = RunTool({L"--quiet", L"--jobs", os::FromUtf8(jobs), L"-o", pack, scratch.Path().wstring()});
        }
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "!!!Error loading file " + large + "\n      ---Excluding from conversion \n" +
                               "vantrel-pack: " + large + ": not enough memory to pack it\n" +
                               "vantrel-pack: out of memory; no pack written" +
                               (std::string(jobs) == "4" ? " (try a lower --jobs than 4)" : "") + "\n");
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(ReadFileBytes(pack.c_str(), bytes));
        EXPECT_EQ(bytes, (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    }
}

#ifndef _WIN32
// Quiet or not, a refused pack keeps the builder's reason for it. (Sixty-five
// thousand files take minutes under Wine; the filter is the same.)
TEST(PackToolConvert, AQuietRunKeepsTheReasonForARefusal) {
    TempDirectory tooMany;
    std::vector<std::uint8_t> bitmap;
    ASSERT_TRUE(WriteTestBitmap(tooMany.Child(L"1.bmp"), 1, 1, 24));
    // The one-pixel bitmap is encoded once and its bytes are reused for the other 65535 files.
    ASSERT_TRUE(ReadFileBytes(tooMany.Child(L"1.bmp").wstring().c_str(), bitmap));
    // Ids 2 to 65536 together with 1.bmp make 65536 images, one more than the 65535 a pack can
    // hold.
    for (int id = 2; id <= 65536; ++id)
        ASSERT_TRUE(WriteFileBytes(tooMany.Child(std::to_wstring(id) + L".bmp"), bitmap));
    for (const bool quiet : {false, true}) {
        TempDirectory out;
        std::vector<std::wstring> arguments = {L"-o", out.Child(L"x.res").wstring(), tooMany.Path().wstring()};
        if (quiet)
            arguments.insert(arguments.begin(), L"-q");
        const ToolRun run = RunTool(arguments);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("Too many images for one pack! (65535 at most)\n"), std::string::npos)
            << (quiet ? "-q: " : "") << run.err;
        // Without -q the preparation's line must be the very first text, at position 0; with -q it
        // must not appear at all.
        EXPECT_EQ(run.err.find("Data prepared"), quiet ? std::string::npos : 0u) << run.err;
    }
}
#endif

// A directory operand that cannot be listed is named with the reason, and
// the builder is not started: no "Data prepared" line, no pack.
TEST(PackToolConvert, SaysWhyADirectoryCannotBeRead) {
    TempDirectory scratch;
    ASSERT_TRUE(WriteTestBitmap(scratch.Child(L"1.bmp"), 4, 4, 24));
    const struct {
        std::wstring directory;
        const char* reason;
    } cases[] = {
        {scratch.Child(L"missing").wstring(), "No such file or directory"},
        {scratch.Child(L"1.bmp").wstring(), "Not a directory"},
    };
    for (const auto& c : cases) {
        const ToolRun run = RunTool({L"-o", scratch.Child(L"x.res").wstring(), c.directory});
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(SaysWithReason(run.err,
                                   "vantrel-pack: cannot read directory " +
                                       os::ToUtf8(c.directory.c_str()) + ": ",
                                   c.reason))
            << run.err;
        // The first line break is also the last character, so the output is exactly one line.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;  // that line alone
        EXPECT_FALSE(std::filesystem::exists(scratch.Child(L"x.res")));
    }
}

// Two images, 12 and 40, in high resolution. The data offset of 88 expected below is the 16-byte
// header plus 2 entries of 36 bytes.
std::vector<std::uint8_t> GoodPack() {
    return BuildPack({MakeImage(12, 6, 4, 8, 1), MakeImage(40, 3, 3, 24, 2)}, 1);
}

TEST(PackToolList, ShowsAGoodPackAndPassesIt) {
    const ToolRun run = ListPack(GoodPack());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("high resolution (VGA), 2 entries, data at 88"), std::string::npos) << run.out;
    // Each entry's position, counted from 1, before its identifier.
    EXPECT_NE(run.out.find("\nentry          id       size"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\n    1          12 "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\n    2          40 "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("all checks passed"), std::string::npos);
    EXPECT_EQ(run.err, "");
}

TEST(PackToolList, CountsOneEntryAsOne) {
    // One entry moves the data to 16 + 36 = 52, and the count must read "1 entry", not "1
    // entries". The last argument of 0 makes it a low-resolution pack.
    const ToolRun run = ListPack(BuildPack({MakeImage(12, 6, 4, 8, 1)}, 0));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("low resolution (qVGA), 1 entry, data at 52"), std::string::npos) << run.out;
}

struct Damage {
    const char* name;
    // Changes the pack in place. The test calls it on a fresh GoodPack, so one damage never adds
    // to another.
    void (*damage)(std::vector<std::uint8_t>& pack);
    // A part of the expected message, so a row can stop before numbers that depend on the images'
    // sizes.
    const char* complaint;
};

// Each row breaks a single rule. The magic is read low byte first, so the bytes R, X, S, 0 show as
// 0x00535852. The data offset is the field at byte 12 of the header, where 90 replaces the right
// value of 88. Cutting 3 bytes off the end shortens the last block, which belongs to entry 2.
const Damage kDamages[] = {
    {"BadMagic", [](auto& p) { p[1] = 'X'; }, "magic is 0x00535852, not 0x00534552"},
    {"WrongDataOffset", [](auto& p) { PutU32(p, 12, 90); }, "data offset is 90, not 88"},
    {"TruncatedBlock", [](auto& p) { p.resize(p.size() - 3); }, "entry 2: block ends at byte"},
    {"TrailingGarbage", [](auto& p) { p.insert(p.end(), {1, 2, 3}); }, "file is "},
};

class PackToolListDamage : public testing::TestWithParam<Damage> {};

TEST_P(PackToolListDamage, FailsAndSaysWhatIsWrong) {
    std::vector<std::uint8_t> pack = GoodPack();
    GetParam().damage(pack);
    const ToolRun run = ListPack(pack);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(GetParam().complaint), std::string::npos) << run.err;
    // One damage must give one complaint; a follow-on problem would change the count and fail
    // here.
    EXPECT_NE(run.err.find("1 problem found"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("all checks passed"), std::string::npos);
}

// The row's name becomes part of the test's name, so it must be unique and hold letters, digits or
// underscores only.
INSTANTIATE_TEST_SUITE_P(All, PackToolListDamage, testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

// A file that is no pack at all is said to be one, with a guess from its
// first bytes, instead of being shown as a header full of problems.
TEST(PackToolList, SaysFirstThatAFileIsNoPack) {
    // The three inputs are 70, 40 and 30 bytes long, all more than a pack's 16-byte header, so
    // they are refused for how they start and not for being too short.
    std::vector<std::uint8_t> bitmap(70, 0);
    bitmap[0] = 'B';
    bitmap[1] = 'M';
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    png.resize(40, 0);
    const std::string text = "hello, this is no pack at all\n";
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"bitmap", bitmap, "not a pack: it starts with BM, a bitmap?"},
        {"PNG", png, "not a pack: it starts with 89 50 4E 47, a PNG image?"},
        {"text", {text.begin(), text.end()}, "not a pack: it starts with 68 65 6C 6C"},
    };
    for (const auto& c : cases) {
        const ToolRun run = ListPack(c.bytes);
        EXPECT_EQ(run.status, 1) << c.name;
        // No table at all may be printed, not even a partial one, when the file is not taken for a
        // pack.
        EXPECT_EQ(run.out, "") << c.name;
        EXPECT_NE(run.err.find(std::string("skin.res: ") + c.reason + "\n"), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

TEST(PackToolList, FailsOnAFileThatCannotBeRead) {
    TempDirectory scratch;
    const ToolRun run = RunTool({L"--list", scratch.Child(L"none.res").wstring()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot read"), std::string::npos);
}

TEST(PackTool, AnswersUsageErrorsWithStatus2) {
    // The option lacks its value. Such usage errors give status 2, which sets them apart from the
    // status 1 of a run that failed.
    const ToolRun run = RunTool({L"-o"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("Try 'vantrel-pack --help'"), std::string::npos);
    EXPECT_EQ(run.out, "");
}

TEST(PackTool, WithoutArgumentsPrintsTheUsageAsAUsageError) {
    const ToolRun run = RunTool({});
    EXPECT_EQ(run.status, 2);
    // The whole usage text goes to standard error and must come first there, while standard output
    // stays empty, so a caller that reads the output never takes it for a result.
    EXPECT_EQ(run.err.rfind("Usage: vantrel-pack ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("  -o, --output PACK"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

}  // namespace
