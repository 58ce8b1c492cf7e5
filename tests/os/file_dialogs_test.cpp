// The build's file choosers under a stand-in user: a thread timer finds the
// dialog once it is up, fills in the file name and presses OK, or cancels.
#include <gtest/gtest.h>

#include <cwchar>
#include <filesystem>
#include <string>
#include <vector>

#include "os/file_dialogs.h"
#include "os/win32/windows_api.h"

#include <dlgs.h>

#include "support/bmp_writer.h"
#include "support/str_path.h"
#include "support/temp_directory.h"

namespace {

// The title of the chooser the test waits for.
const wchar_t* expectedTitle = L"";

// What the stand-in user does once the dialog shows: type `fileName` and
// confirm, or cancel when it is empty.
std::wstring fileName;
// Set when the dialog refused the name with a message box, which the
// stand-in then dismisses before cancelling the dialog.
bool refusedWithMessage = false;

// The chooser with the expected title among this thread's windows: tests
// run side by side, each with a dialog of the same title.
BOOL CALLBACK KeepIfTestDialog(HWND window, LPARAM found) {
    wchar_t title[64] = {};
    GetWindowTextW(window, title, 64);
    if (std::wcscmp(title, expectedTitle) != 0 || GetWindow(window, GW_OWNER) != nullptr)
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

HWND FindTestDialog() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), KeepIfTestDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

// A message box that the dialog shows over itself.
HWND FindMessageOver(HWND dialog) {
    struct Search {
        HWND dialog;
        HWND found = nullptr;
    } search{dialog};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM context) -> BOOL {
            auto* s = reinterpret_cast<Search*>(context);
            if (!IsWindowVisible(window) || GetWindow(window, GW_OWNER) != s->dialog)
                return TRUE;
            s->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void CALLBACK WatchForRefusal(HWND, UINT, UINT_PTR timer, DWORD) {
    const HWND dialog = FindTestDialog();
    if (dialog == nullptr) {
        KillTimer(nullptr, timer);  // the dialog took the name
        return;
    }
    if (const HWND message = FindMessageOver(dialog)) {
        refusedWithMessage = true;
        PostMessageW(message, WM_COMMAND, IDOK, 0);
        return;
    }
    if (refusedWithMessage) {
        KillTimer(nullptr, timer);
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    }
}

void CALLBACK ActOnDialog(HWND, UINT, UINT_PTR timer, DWORD) {
    const HWND dialog = FindTestDialog();
    if (dialog == nullptr)
        return;
    KillTimer(nullptr, timer);
    if (fileName.empty()) {
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    // Newer dialogs name the file in a combo box, older ones in an edit.
    const int nameControl = GetDlgItem(dialog, cmb13) != nullptr ? cmb13 : edt1;
    SetDlgItemTextW(dialog, nameControl, fileName.c_str());
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    SetTimer(nullptr, 0, 50, WatchForRefusal);
}

class FileDialogTest : public ::testing::Test {
protected:
    // Both choosers start in the current directory: the scratch directory.
    void SetUp() override {
        GetCurrentDirectoryW(MAX_PATH, startDirectory);
        SetCurrentDirectoryW(Directory().c_str());
    }
    void TearDown() override { SetCurrentDirectoryW(startDirectory); }

    void Answer(const wchar_t* title, const std::wstring& name) {
        expectedTitle = title;
        fileName = name;
        refusedWithMessage = false;
        SetTimer(nullptr, 0, 50, ActOnDialog);
    }
    void AnswerSave(const std::wstring& name) { Answer(L"Сохранить", name); }
    void AnswerOpen(const std::wstring& name) { Answer(L"Открыть", name); }
    std::wstring Directory() const { return ToStr(scratch.Path()).c_str(); }

    TempDirectory scratch;

private:
    wchar_t startDirectory[MAX_PATH] = {};
};

TEST_F(FileDialogTest, SaveDialogTakesANewOrAnExistingName) {
    ASSERT_TRUE(WriteFileBytes(scratch.Child(L"old.res"), {'x'}));
    for (const wchar_t* name : {L"new.res", L"old.res", L"no extension"}) {
        const std::wstring chosen = ToStr(scratch.Child(name)).c_str();
        AnswerSave(chosen);
        std::wstring path = L"before";
        ASSERT_TRUE(os::ChoosePackFile(nullptr, path)) << std::filesystem::path(chosen).string();
        EXPECT_EQ(_wcsicmp(path.c_str(), chosen.c_str()), 0) << std::filesystem::path(path).string();
        EXPECT_FALSE(refusedWithMessage);
    }
    EXPECT_FALSE(std::filesystem::exists(scratch.Child(L"new.res"))) << "the dialog only names the file";
}

// A path the classic 255-character name buffer could not hold is taken as
// chosen, not as a cancel. (Typed paths over 260 characters crash Wine's
// dialog itself; the builder's tests take longer ones through the hook.)
TEST_F(FileDialogTest, SaveDialogTakesAPathPastTheClassicNameBuffer) {
    const std::filesystem::path folder = scratch.Child(std::wstring(100, L'f'));
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const std::wstring base = ToStr(folder).c_str();
    for (const std::size_t length : {255u, 256u, 259u}) {
        ASSERT_LT(base.size() + 6, length) << "the scratch folder's path is too long for this test";
        const std::wstring chosen = base + L"\\" + std::wstring(length - base.size() - 5, L'n') + L".res";
        ASSERT_EQ(chosen.size(), length);
        AnswerSave(chosen);
        std::wstring path;
        ASSERT_TRUE(os::ChoosePackFile(nullptr, path)) << length;
        EXPECT_EQ(_wcsicmp(path.c_str(), chosen.c_str()), 0) << length;
        EXPECT_FALSE(refusedWithMessage);
    }
}

// A folder that does not exist is refused in the dialog itself, which then
// stays open until the user cancels.
TEST_F(FileDialogTest, SaveDialogRefusesAFolderThatDoesNotExist) {
    AnswerSave(ToStr(scratch.Child(L"missing") / L"a.res").c_str());
    std::wstring path = L"before";
    EXPECT_FALSE(os::ChoosePackFile(nullptr, path));
    EXPECT_TRUE(refusedWithMessage);
    EXPECT_EQ(path, L"before");
}

TEST_F(FileDialogTest, CancelledSaveDialogLeavesThePathAlone) {
    AnswerSave(L"");
    std::wstring path = L"before";
    EXPECT_FALSE(os::ChoosePackFile(nullptr, path));
    EXPECT_EQ(path, L"before");
}

TEST_F(FileDialogTest, OpenDialogGivesTheFolderAndEachChosenName) {
    ASSERT_TRUE(WriteFileBytes(scratch.Child(L"1.bmp"), {'x'}));
    ASSERT_TRUE(WriteFileBytes(scratch.Child(L"2.bmp"), {'x'}));
    AnswerOpen(L"\"1.bmp\" \"2.bmp\"");
    os::ChosenFiles chosen;
    ASSERT_EQ(os::ChooseImageFiles(nullptr, 100, chosen), os::OpenFilesAnswer::kChosen);
    EXPECT_EQ(_wcsicmp(chosen.directory.c_str(), Directory().c_str()), 0);
    EXPECT_EQ(chosen.names, (std::vector<std::wstring>{L"1.bmp", L"2.bmp"}));
}

// With or without an extension (the dialog's extension offset is then 0, as
// for several names): its folder, and its name behind the last separator.
TEST_F(FileDialogTest, OpenDialogWithOneFileGivesItsFolderAndName) {
    for (const wchar_t* name : {L"12.bmp", L"nodot_bmp"}) {
        ASSERT_TRUE(WriteFileBytes(scratch.Child(name), {'x'}));
        AnswerOpen(ToStr(scratch.Child(name)).c_str());
        os::ChosenFiles chosen;
        ASSERT_EQ(os::ChooseImageFiles(nullptr, 100, chosen), os::OpenFilesAnswer::kChosen);
        EXPECT_EQ(_wcsicmp(chosen.directory.c_str(), Directory().c_str()), 0);
        EXPECT_EQ(chosen.names, std::vector<std::wstring>{name});
    }
}

TEST_F(FileDialogTest, CancelledOpenDialogReportsNoChoice) {
    AnswerOpen(L"");
    os::ChosenFiles chosen{L"before", {L"kept"}};
    EXPECT_EQ(os::ChooseImageFiles(nullptr, 100, chosen), os::OpenFilesAnswer::kCancelled);
    EXPECT_EQ(chosen.directory, L"before");
    EXPECT_EQ(chosen.names, std::vector<std::wstring>{L"kept"});
}

}  // namespace
