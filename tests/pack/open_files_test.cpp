// Preparation from the files chosen in the open dialog: what the dialog is
// asked, and how its answer becomes a directory and names.
#include <cwchar>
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

TEST_F(OpenFilesTest, AsksTheDialogForImageFiles) {
    int window = 0;
    builder.SetOwnerWindow(&window);
    theScriptedDialog.confirm = false;

    EXPECT_FALSE(builder.PrepareFromFiles());
    EXPECT_EQ(1, theScriptedDialog.calls);
    EXPECT_EQ(&window, theScriptedDialog.owner);
    EXPECT_EQ(L"Открыть", theScriptedDialog.title);
    EXPECT_EQ(L"." + Separator(), theScriptedDialog.initialDirectory);
    EXPECT_EQ(std::wstring(L"Файлы изображений (*.*)\0*.*\0", 29), theScriptedDialog.filter);
    // Any selection a pack can take: the directory, then 65535 names of
    // ordinary length, each ended by a zero, and the closing empty string.
    const int ordinaryName = static_cast<int>(std::wcslen(L"12345_background.bmp")) + 1;
    EXPECT_GE(theScriptedDialog.capacity, 260 + 65535 * ordinaryName + 1);
    EXPECT_TRUE(log.lines.empty());
}

// More names than the dialog's buffer used to hold.
TEST_F(OpenFilesTest, LargeSelectionIsTakenWhole) {
    std::vector<std::wstring> names;
    for (int id = 1; id <= 300; ++id) {
        names.push_back(std::to_wstring(id) + L".bmp");
        WriteImage(names.back(), 1 + id % 7);
    }
    theScriptedDialog.answer = Directory() + L'\0';
    for (const std::wstring& name : names)
        theScriptedDialog.answer += name + L'\0';
    ASSERT_GT(theScriptedDialog.answer.size(), 1024u);

    ASSERT_TRUE(builder.PrepareFromFiles());
    ASSERT_EQ(300u, builder.GetCount());
    for (std::uint32_t slot = 0; slot < 300; ++slot)
        EXPECT_EQ(static_cast<int>(slot) + 1, builder.GetEntry(slot).id);
    EXPECT_EQ(Lines{kSuccess}, log.lines);
    ExpectPackInvariants(builder);
}

TEST_F(OpenFilesTest, SingleFileIsReadFromWhereItWasChosen) {
    WriteImage(L"12.bmp", 3);
    theScriptedDialog.answer = PathOf(L"12.bmp");
    theScriptedDialog.nameOffset = static_cast<int>(Directory().size()) + 1;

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

// Answers naming files that do not exist: the load-failure lines show the
// path that each answer gave.
TEST_F(OpenFilesTest, AnswerBecomesDirectoryAndNames) {
    const std::wstring& s = Separator();
    const std::wstring skin = L"C:" + s + L"skin";
    const struct {
        const char* what;
        std::wstring answer;
        int nameOffset;
        Lines lines;
    } cases[] = {
        {"one file", skin + s + L"12.bmp", 8, {LoadFailure(skin + s + L"12.bmp"), kExcluding, kWithErrors}},
        // Its extension offset is 0, as when several names follow.
        {"one file without an extension", skin + s + L"12", 8,
         {LoadFailure(skin + s + L"12"), kExcluding, kWithErrors}},
        {"split at the last separator", skin + s + L"a.b" + s + L"x", 12,
         {LoadFailure(skin + s + L"a.b" + s + L"x"), kExcluding, kWithErrors}},
        {"no separator", L"12.bmp", 0, {kSuccess}},
        {"several files", MultiSelectAnswer(skin, {L"1.bmp", L"2.bmp"}), 8,
         {LoadFailure(skin + s + L"1.bmp"), kExcluding, LoadFailure(skin + s + L"2.bmp"), kExcluding,
          kWithErrors}},
        {"several files without extensions", MultiSelectAnswer(skin, {L"1", L"2"}), 8,
         {LoadFailure(skin + s + L"1"), kExcluding, LoadFailure(skin + s + L"2"), kExcluding,
          kWithErrors}},
        // The string after the directory is always taken, even when empty.
        {"directory alone", MultiSelectAnswer(skin, {}), 8,
         {LoadFailure(skin + s), kExcluding, kWithErrors}},
    };
    for (const auto& c : cases) {
        log.lines.clear();
        theScriptedDialog.answer = c.answer;
        theScriptedDialog.nameOffset = c.nameOffset;
        EXPECT_TRUE(builder.PrepareFromFiles()) << c.what;
        EXPECT_EQ(c.lines, log.lines) << c.what;
        EXPECT_EQ(0u, builder.GetCount()) << c.what;
    }
}

TEST_F(OpenFilesTest, NoSeparatorGivesNoTable) {
    theScriptedDialog.answer = L"12.bmp";
    theScriptedDialog.nameOffset = 0;
    ASSERT_TRUE(builder.PrepareFromFiles());
    EXPECT_FALSE(builder.HasTable());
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
        std::wstring answer;
        int nameOffset;
    } cases[] = {
        {"alone", PathOf(L"nodot_bmp"), static_cast<int>(Directory().size()) + 1},
        {"first of several", MultiSelectAnswer(Directory(), {L"nodot_bmp", L"1.bmp"}), -1},
        {"behind a complete image", MultiSelectAnswer(Directory(), {L"1.bmp", L"nodot_bmp"}), -1},
    };
    for (const auto& c : cases) {
        ChooseImages({L"1.bmp"});
        ASSERT_TRUE(builder.PrepareFromFiles()) << c.what;
        ASSERT_TRUE(builder.WritePack()) << c.what;
        const Bytes written = ReadWholeFile(pack);
        log.lines.clear();

        theScriptedDialog.answer = c.answer;
        theScriptedDialog.nameOffset = c.nameOffset;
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

// A directory longer than the 260-character buffer cannot be taken.
TEST_F(OpenFilesTest, OverlongDirectoryIsRefused) {
    theScriptedDialog.answer = MultiSelectAnswer(std::wstring(300, L'd'), {L"1.bmp"});
    EXPECT_FALSE(builder.PrepareFromFiles());
    EXPECT_FALSE(builder.HasTable());
    EXPECT_TRUE(log.lines.empty());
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
        theScriptedDialog.confirm = true;
        ChooseImages({L"1.bmp", L"7.bmp"});
        ASSERT_TRUE(builder.PrepareFromFiles()) << c.what;
        log.lines.clear();

        theScriptedDialog.confirm = false;
        theScriptedDialog.refusal = c.refusal;
        EXPECT_FALSE(builder.PrepareFromFiles()) << c.what;
        EXPECT_EQ(c.lines, log.lines) << c.what;
        ASSERT_EQ(2u, builder.GetCount()) << c.what;
        EXPECT_EQ(7, builder.GetEntry(1).id) << c.what;
        ExpectWrittenPackHoldsTheTable();
    }
}

}  // namespace
