// Preparation from the files chosen in the open dialog: what the chooser is
// asked, and how the folder and names it hands back are read.
#include <filesystem>
#include <string>
#include <vector>

#include "convert_fixture.h"

namespace {

using Lines = std::vector<std::wstring>;

const wchar_t kSuccess[] = L"Data prepared successfull...";
const wchar_t kWithErrors[] = L"Data prepared with some errors...";
const wchar_t kExcluding[] = L"      ---Excluding from conversion ";

std::wstring LoadFailure(const std::wstring& path) {
    return L"!!!Error loading file " + path;
}

using OpenFilesTest = ConvertTest;

// The chooser is handed the program's window and room for as many names as
// a pack holds images; nothing is logged before the answer.
TEST_F(OpenFilesTest, AsksTheChooserForAsManyImagesAsAPackHolds) {
    int window = 0;
    builder.SetOwnerWindow(&window);
    theScriptedDialog.answer = os::OpenFilesAnswer::kCancelled;

    EXPECT_FALSE(builder.PrepareFromFiles());
    EXPECT_EQ(1, theScriptedDialog.calls);
    EXPECT_EQ(&window, theScriptedDialog.window);
    EXPECT_EQ(65535, theScriptedDialog.mostNames);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(OpenFilesTest, LargeSelectionIsTakenWhole) {
    std::vector<std::wstring> names;
    for (int id = 1; id <= 300; ++id) {
        names.push_back(std::to_wstring(id) + L".bmp");
        WriteImage(names.back(), 1 + id % 7);
    }
    theScriptedDialog.chosen = {Directory(), names};

    ASSERT_TRUE(builder.PrepareFromFiles());
    ASSERT_EQ(300u, builder.GetCount());
    for (std::uint32_t slot = 0; slot < 300; ++slot)
        EXPECT_EQ(static_cast<int>(slot) + 1, builder.GetEntry(slot).id);
    EXPECT_EQ(Lines{kSuccess}, log.lines);
    ExpectPackInvariants(builder);
}

TEST_F(OpenFilesTest, SingleFileIsReadFromWhereItWasChosen) {
    WriteImage(L"12.bmp", 3);
    ChooseImages({L"12.bmp"});

    ASSERT_TRUE(builder.PrepareFromFiles());
    ASSERT_EQ(1u, builder.GetCount());
    EXPECT_EQ(12, builder.GetEntry(0).id);
    EXPECT_EQ(3, builder.GetEntry(0).width);
    EXPECT_EQ(Lines{kSuccess}, log.lines);
}

TEST_F(OpenFilesTest, MultipleFilesKeepTheDialogsOrder) {
    WriteImage(L"3.bmp", 3);
    WriteImage(L"1.bmp", 1);
    ChooseImages({L"3.bmp", L"1.bmp"});

    ASSERT_TRUE(builder.PrepareFromFiles());
    ASSERT_EQ(2u, builder.GetCount());
    EXPECT_EQ(3, builder.GetEntry(0).id);
    EXPECT_EQ(1, builder.GetEntry(1).id);
    ExpectPackInvariants(builder);
}

// Choices naming files that do not exist: the load-failure lines show the
// paths read, each the folder, a separator and the name, however long the
// folder; a folder without names gives no table.
TEST_F(OpenFilesTest, ChosenFolderAndNamesAreThePathsRead) {
    const std::wstring& s = Separator();
    const std::wstring skin = L"C:" + s + L"skin";
    const std::wstring deep = skin + s + std::wstring(300, L'd');
    const struct {
        const char* what;
        os::ChosenFiles chosen;
        Lines lines;
    } cases[] = {
        {"one file", {skin, {L"12.bmp"}}, {LoadFailure(skin + s + L"12.bmp"), kExcluding, kWithErrors}},
        {"several files", {skin, {L"1.bmp", L"2"}},
         {LoadFailure(skin + s + L"1.bmp"), kExcluding, LoadFailure(skin + s + L"2"), kExcluding,
          kWithErrors}},
        {"a folder past the classic length", {deep, {L"1.bmp"}},
         {LoadFailure(deep + s + L"1.bmp"), kExcluding, kWithErrors}},
        {"a folder alone", {L"12.bmp", {}}, {kSuccess}},
    };
    for (const auto& c : cases) {
        log.lines.clear();
        theScriptedDialog.chosen = c.chosen;
        EXPECT_TRUE(builder.PrepareFromFiles()) << c.what;
        EXPECT_EQ(c.lines, log.lines) << c.what;
        EXPECT_EQ(0u, builder.GetCount()) << c.what;
    }
    EXPECT_FALSE(builder.HasTable()) << "the folder alone leaves no table";
}

// One loadable file whose name has no "." stops the preparation, alone, first
// among others or behind a complete image: what was prepared before is gone,
// and so is what this preparation completed, so nothing is left that could
// be written over the pack.
TEST_F(OpenFilesTest, LoadableFileWithoutExtensionStopsAndLeavesNothingToWrite) {
    WriteImage(L"1.bmp", 1);
    WriteImage(L"nodot_bmp", 2);
    const std::wstring pack = PathOf(L"skin.res");
    ASSERT_TRUE(builder.SetOutputFile(pack.c_str()));
    const struct {
        const char* what;
        std::vector<std::wstring> names;
    } cases[] = {
        {"alone", {L"nodot_bmp"}},
        {"first of several", {L"nodot_bmp", L"1.bmp"}},
        {"behind a complete image", {L"1.bmp", L"nodot_bmp"}},
    };
    for (const auto& c : cases) {
        ChooseImages({L"1.bmp"});
        ASSERT_TRUE(builder.PrepareFromFiles()) << c.what;
        ASSERT_TRUE(builder.WritePack()) << c.what;
        const Bytes written = ReadWholeFile(pack);
        log.lines.clear();

        theScriptedDialog.chosen = {Directory(), c.names};
        EXPECT_FALSE(builder.PrepareFromFiles()) << c.what;
        EXPECT_FALSE(builder.HasTable()) << c.what;
        EXPECT_FALSE(builder.WritePack()) << c.what;
        EXPECT_EQ((Lines{L"Incorrect filename of bitmap!",
                         L"Internal data structure is empty! There is something wrong..."}),
                  log.lines)
            << c.what;
        EXPECT_EQ(written, ReadWholeFile(pack)) << c.what << ": the pack stays as it was";
    }
}

// A cancelled dialog, or one whose buffer was too small, is no new choice:
// the images of the last one stay and are written.
TEST_F(OpenFilesTest, RefusedChoiceKeepsTheEarlierImages) {
    const struct {
        const char* what;
        os::OpenFilesAnswer refusal;
        Lines lines;
    } cases[] = {
        {"cancelled", os::OpenFilesAnswer::kCancelled, {}},
        {"buffer too small", os::OpenFilesAnswer::kBufferTooSmall,
         {L"Too many files chosen at once! Choose fewer, or the whole directory."}},
    };
    WriteImage(L"1.bmp", 1);
    WriteImage(L"7.bmp", 3);
    for (const auto& c : cases) {
        ChooseImages({L"1.bmp", L"7.bmp"});
        ASSERT_TRUE(builder.PrepareFromFiles()) << c.what;
        log.lines.clear();

        theScriptedDialog.answer = c.refusal;
        theScriptedDialog.chosen = {Directory(), {L"1.bmp"}};  // left unread
        EXPECT_FALSE(builder.PrepareFromFiles()) << c.what;
        EXPECT_EQ(c.lines, log.lines) << c.what;
        ASSERT_EQ(2u, builder.GetCount()) << c.what;
        EXPECT_EQ(7, builder.GetEntry(1).id) << c.what;
        ExpectWrittenPackHoldsTheTable();
    }
}

}  // namespace
