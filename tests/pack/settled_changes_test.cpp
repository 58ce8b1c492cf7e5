// When a watched folder is packed again, driven by a stand-in for the
// folder's watch with a clock of its own: each editor's way of saving, a
// burst of files copied in, files of other kinds, a file that grows without
// the system saying so, and the folder going away.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "pack/settled_changes.h"

namespace {

using std::chrono::milliseconds;
using Names = std::vector<std::wstring>;

// A change of one entry at a moment, in milliseconds from the start.
struct Heard {
    long long at;
    std::wstring name;
};

// Delivers the changes at their moments, each wait ending at the next of
// them or after its period; once they are all delivered and `goneAt` has
// passed, the folder is gone. A file's stamp may move at moments of its own
// (`growth`), which the watch does not tell.
class ScriptedFolder : public FolderEvents {
public:
    ScriptedFolder(std::vector<Heard> heard, long long goneAt) : heard(std::move(heard)), goneAt(goneAt) {}

    std::map<std::wstring, std::vector<long long>> growth;

    os::FolderWaitResult Wait(milliseconds period, Names& names) override {
        EXPECT_GE(period.count(), 0);
        ++waits;
        if (next < heard.size() && heard[next].at <= now + period.count()) {
            now = std::max(now, heard[next].at);
            for (; next < heard.size() && heard[next].at == now; ++next) names.push_back(heard[next].name);
            return os::FolderWaitResult::kChanges;
        }
        now += period.count();
        return next == heard.size() && now >= goneAt ? os::FolderWaitResult::kFolderGone
                                                      : os::FolderWaitResult::kTimedOut;
    }
    os::FileStamp StampOf(const std::wstring& name) override {
        os::FileStamp stamp{true, 0, 0};
        for (const long long moment : growth[name])
            stamp.size += moment <= now ? 1 : 0;
        return stamp;
    }
    Clock::time_point Now() override { return Clock::time_point(milliseconds(now)); }

    long long now = 0;
    int waits = 0;

private:
    std::vector<Heard> heard;
    std::size_t next = 0;
    long long goneAt;
};

// One way the folder changes, what the waiting is to settle on and when.
struct SaveCase {
    const char* name;
    std::vector<Heard> heard;
    Names settledOn;
    long long settledAt;
};

std::vector<Heard> Burst(int files, long long every) {
    std::vector<Heard> heard;
    for (int i = 0; i < files; ++i) {
        heard.push_back({i * every, std::to_wstring(i) + L".bmp"});
        heard.push_back({i * every + 1, std::to_wstring(i) + L".bmp"});
    }
    return heard;
}

Names Numbered(int files) {
    Names names;
    for (int i = 0; i < files; ++i) names.push_back(std::to_wstring(i) + L".bmp");
    return names;
}

const std::vector<SaveCase> kSaves = {
    {"SavedInPlace", {{0, L"1.bmp"}, {10, L"1.bmp"}, {20, L"1.bmp"}}, {L"1.bmp"}, 220},
    // An editor writes a temporary file and renames it over the image.
    {"TemporaryRenamedOver",
     {{0, L"1.bmp.tmp"}, {5, L"1.bmp.tmp"}, {40, L"1.bmp.tmp"}, {40, L"1.bmp"}},
     {L"1.bmp"},
     240},
    // vim: the image moved aside to a backup, its swap file, a new image.
    {"BackupThenNew",
     {{0, L".1.bmp.swp"}, {0, L"1.bmp"}, {0, L"1.bmp~"}, {30, L"1.bmp"}, {60, L".1.bmp.swp"}, {70, L"1.bmp~"}},
     {L"1.bmp"},
     230},
    // Truncated, then written after a pause shorter than the quiet moment.
    {"TruncatedThenWritten", {{0, L"1.bmp"}, {150, L"1.bmp"}, {160, L"1.bmp"}}, {L"1.bmp"}, 360},
    {"PngAndBmpTogether", {{0, L"2.PNG"}, {3, L"1.Bmp"}}, {L"2.PNG", L"1.Bmp"}, 203},
    {"HundredFilesCopiedIn", Burst(100, 2), Numbered(100), 399},
    // The system lost count: any image may have changed.
    {"LostCount", {{0, L"3.tmp"}, {10, L""}}, {L""}, 210},
};

class SettledChangesTest : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SettledChangesTest, EndsInOneRepackOfTheFinalState) {
    const SaveCase& save = GetParam();
    ScriptedFolder folder(save.heard, 10000);
    const SettledChange change = WaitForSettledChange(folder, ImageFiles::kBmpAndPng);
    EXPECT_EQ(change.outcome, SettledChange::Outcome::kSettled);
    EXPECT_EQ(change.names, save.settledOn);
    EXPECT_EQ(folder.now, save.settledAt);
    // Nothing is left over for a second repack.
    EXPECT_EQ(WaitForSettledChange(folder, ImageFiles::kBmpAndPng).outcome, SettledChange::Outcome::kFolderGone);
}

INSTANTIATE_TEST_SUITE_P(EditorsSaves, SettledChangesTest, ::testing::ValuesIn(kSaves),
                         [](const ::testing::TestParamInfo<SaveCase>& info) { return info.param.name; });

TEST(SettledChangesTest, FilesOfOtherKindsTriggerNothing) {
    ScriptedFolder folder({{0, L".1.bmp.swp"}, {50, L"1.bmp~"}, {100, L"1.bmp.tmp"}, {150, L"skin.res"},
                           {200, L"notes.txt"}, {250, L"sub"}, {300, L"bmp"}},
                          5000);
    const SettledChange change = WaitForSettledChange(folder, ImageFiles::kBmpAndPng);
    EXPECT_EQ(change.outcome, SettledChange::Outcome::kFolderGone);
    EXPECT_TRUE(change.names.empty());
}

TEST(SettledChangesTest, PngFilesCountOnlyWhereTheyAreTaken) {
    ScriptedFolder folder({{0, L"1.png"}, {100, L"2.bmp"}}, 5000);
    const SettledChange change = WaitForSettledChange(folder, ImageFiles::kBmp);
    EXPECT_EQ(change.names, Names{L"2.bmp"});
    EXPECT_EQ(folder.now, 300);
}

TEST(SettledChangesTest, AFileThatStillGrowsUnheardIsWaitedFor) {
    ScriptedFolder folder({{0, L"1.bmp"}}, 5000);
    folder.growth[L"1.bmp"] = {100, 300, 500};
    const SettledChange change = WaitForSettledChange(folder, ImageFiles::kBmpAndPng);
    EXPECT_EQ(change.names, Names{L"1.bmp"});
    // Looked at after each quiet moment: moved at 200, 400 and 600, still at 800.
    EXPECT_EQ(folder.now, 800);
}

TEST(SettledChangesTest, ChangesApartByMoreThanTheQuietMomentAreTwoRepacks) {
    std::vector<Heard> heard = Burst(50, 2);
    for (Heard& later : Burst(50, 2)) heard.push_back({later.at + 500, L"b" + later.name});
    ScriptedFolder folder(heard, 10000);
    EXPECT_EQ(WaitForSettledChange(folder, ImageFiles::kBmpAndPng).names.size(), 50u);
    EXPECT_EQ(folder.now, 299);
    EXPECT_EQ(WaitForSettledChange(folder, ImageFiles::kBmpAndPng).names.size(), 50u);
    EXPECT_EQ(folder.now, 799);
}

TEST(SettledChangesTest, TheFolderGoneEndsTheWaitEvenWithChangesPending) {
    ScriptedFolder folder({{0, L"1.bmp"}}, 0);
    // Gone at the first wait after the change.
    EXPECT_EQ(WaitForSettledChange(folder, ImageFiles::kBmpAndPng).outcome, SettledChange::Outcome::kFolderGone);
    EXPECT_EQ(folder.now, 200);
}

TEST(SettledChangesTest, AnIdleFolderIsWaitedOnInLongPeriods) {
    ScriptedFolder folder({{60000, L"1.bmp"}}, 100000);
    WaitForSettledChange(folder, ImageFiles::kBmpAndPng);
    EXPECT_EQ(folder.now, 60200);
    // A wait a second with nothing pending, not a spin.
    EXPECT_LE(folder.waits, 62);
}

}  // namespace
