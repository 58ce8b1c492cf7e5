// Preparation from the files chosen in the open dialog: what the dialog is
// asked, and how its answer becomes a directory and names.
#include <filesystem>

#include "convert_fixture.h"

namespace {

using Lines = std::vector<std::wstring>;

// The tests compare these texts with whole log lines, so wording, spelling and leading blanks have
// to change in step with what the builder logs.
const wchar_t kSuccess[] = L"Data prepared successfull...";
const wchar_t kWithErrors[] = L"Data prepared with some errors...";
const wchar_t kExcluding[] = L"      ---Excluding from conversion ";

std::wstring LoadFailure(const std::wstring& path) {
    return L"!!!Error loading file " + path;
}

using OpenFilesTest = ConvertTest;

TEST_F(OpenFilesTest, AsksTheDialogForImageFiles) {
    // Only the address of this variable matters: it serves as a distinct owner handle that the
    // dialog must receive unchanged.
    int window = 0;
    builder.SetOwnerWindow(&window);
    theScriptedDialog.confirm = false;

    EXPECT_FALSE(builder.PrepareFromFiles());
    EXPECT_EQ(1, theScriptedDialog.calls);
    EXPECT_EQ(&window, theScriptedDialog.owner);
    EXPECT_EQ(L"Открыть", theScriptedDialog.title);
    EXPECT_EQ(L"." + Separator(), theScriptedDialog.initialDirectory);
    // The explicit length keeps the embedded zeros, since without it the string would end at the
    // first one. It counts 23 characters of label, a zero, 3 of pattern, a zero, and the literal's
    // own terminator as the closing empty string: 29.
    EXPECT_EQ(std::wstring(L"Файлы изображений (*.*)\0*.*\0", 29), theScriptedDialog.filter);
    EXPECT_EQ(1024, theScriptedDialog.capacity);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(OpenFilesTest, SingleFileIsReadFromWhereItWasChosen) {
    WriteImage(L"12.bmp", 3);
    theScriptedDialog.answer = PathOf(L"12.bmp");
    theScriptedDialog.extensionPosition = static_cast<int>(theScriptedDialog.answer.size()) - 3;

    ASSERT_TRUE(builder.PrepareFromFiles());
    ASSERT_EQ(1u, builder.GetCount());
    // The identifier comes from the file name and the width from the bitmap itself, so 12 and 3
    // together show that the chosen file was really read.
    EXPECT_EQ(12, builder.GetEntry(0).id);
    EXPECT_EQ(3, builder.GetEntry(0).width);
    EXPECT_EQ(Lines{kSuccess}, log.lines);
}

// The names are given as 3 then 1, so sorting them anywhere on the way would swap the entries and
// fail the test.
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
    // Each file that fails adds two lines, and one closing line ends the run: two missing files
    // give five lines. Without a separator no load is attempted, so the run ends with the success
    // line alone.
    const struct {
        const char* what;
        std::wstring answer;
        int extensionPosition;
        Lines lines;
    } cases[] = {
        {"one file", skin + s + L"12.bmp", 12, {LoadFailure(skin + s + L"12.bmp"), kExcluding, kWithErrors}},
        {"split at the last separator", skin + s + L"a.b" + s + L"x", 12,
         {LoadFailure(skin + s + L"a.b" + s + L"x"), kExcluding, kWithErrors}},
        {"no separator", L"12.bmp", 3, {kSuccess}},
        {"several files", MultiSelectAnswer(skin, {L"1.bmp", L"2.bmp"}), 0,
         {LoadFailure(skin + s + L"1.bmp"), kExcluding, LoadFailure(skin + s + L"2.bmp"), kExcluding,
          kWithErrors}},
        // The string after the directory is always taken, even when empty.
        {"directory alone", MultiSelectAnswer(skin, {}), 0,
         {LoadFailure(skin + s), kExcluding, kWithErrors}},
    };
    for (const auto& c : cases) {
        // One builder and one log serve all the cases, so lines left from the previous case would
        // spoil the comparison.
        log.lines.clear();
        theScriptedDialog.answer = c.answer;
        theScriptedDialog.extensionPosition = c.extensionPosition;
        // True means that the run was carried out, not that it produced entries: it is returned
        // even when every file failed to load.
        EXPECT_TRUE(builder.PrepareFromFiles()) << c.what;
        EXPECT_EQ(c.lines, log.lines) << c.what;
        EXPECT_EQ(0u, builder.GetCount()) << c.what;
    }
}

TEST_F(OpenFilesTest, NoSeparatorGivesNoTable) {
    theScriptedDialog.answer = L"12.bmp";
    theScriptedDialog.extensionPosition = 3;
    ASSERT_TRUE(builder.PrepareFromFiles());
    EXPECT_FALSE(builder.HasTable());
}

// A directory longer than the 260-character buffer cannot be taken.
TEST_F(OpenFilesTest, OverlongDirectoryIsRefused) {
    // The whole answer takes 308 characters (300 and a zero, 5 and a zero, the closing zero),
    // which fits the dialog's 1024, so it is the directory's length that causes the refusal.
    theScriptedDialog.answer = MultiSelectAnswer(std::wstring(300, L'd'), {L"1.bmp"});
    EXPECT_FALSE(builder.PrepareFromFiles());
    EXPECT_FALSE(builder.HasTable());
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(OpenFilesTest, CancelAfterAPreparationLeavesNoTable) {
    WriteImage(L"1.bmp", 1);
    ChooseImages({L"1.bmp"});
    // This first run has to succeed, because only an existing table can show that the cancelled
    // run drops it.
    ASSERT_TRUE(builder.PrepareFromFiles());
    ASSERT_TRUE(builder.HasTable());
    const TempDirectory output{L"vantrel convert out"};
    const std::wstring packPath = output.Child(L"skin.res").wstring();
    // With an output file set, the later WritePack fails for want of a table and not for want of a
    // path.
    ASSERT_TRUE(builder.SetOutputFile(packPath.c_str()));
    log.lines.clear();

    theScriptedDialog.confirm = false;
    EXPECT_FALSE(builder.PrepareFromFiles());
    EXPECT_FALSE(builder.HasTable());
    EXPECT_EQ(0u, builder.GetCount());
    EXPECT_TRUE(log.lines.empty());

    EXPECT_FALSE(builder.WritePack());
    EXPECT_EQ(Lines{L"Internal data structure is empty! There is something wrong..."}, log.lines);
    // The empty table is noticed before the output is created, so no file is left behind.
    EXPECT_FALSE(std::filesystem::exists(packPath));
}

}  // namespace
