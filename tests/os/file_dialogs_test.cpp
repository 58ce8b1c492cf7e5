// The common file dialogs under a stand-in user: a thread timer finds the
// dialog once it is up, fills in the file name and presses OK, or cancels.
#include <gtest/gtest.h>

#include <cwchar>
#include <filesystem>
#include <string>
#include <vector>

#include "os/ui.h"
#include "os/win32/windows_api.h"

#include <dlgs.h>

#include "support/bmp_writer.h"
#include "support/str_path.h"
#include "support/temp_directory.h"

namespace {

const wchar_t kTitle[] = L"Vantrel dialog test";
const wchar_t kFilter[] = L"Все (*.*)\0*.*\0";

// What the stand-in user does once the dialog shows: type `fileName` and
// confirm, or cancel when it is empty.
std::wstring fileName;
// Set when the dialog refused the name with a message box, which the
// stand-in then dismisses before cancelling the dialog.
bool refusedWithMessage = false;

// The dialog with the test's title among this thread's windows: tests run
// side by side, each with a dialog of the same title.
BOOL CALLBACK KeepIfTestDialog(HWND window, LPARAM found) {
    wchar_t title[64] = {};
    GetWindowTextW(window, title, 64);
    if (std::wcscmp(title, kTitle) != 0 || GetWindow(window, GW_OWNER) != nullptr)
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
    void Answer(const std::wstring& name) {
        fileName = name;
        refusedWithMessage = false;
        SetTimer(nullptr, 0, 50, ActOnDialog);
    }
    std::wstring Directory() const { return ToStr(scratch.Path()).c_str(); }

    TempDirectory scratch;
};

TEST_F(FileDialogTest, SaveDialogTakesANewOrAnExistingName) {
    ASSERT_TRUE(WriteFileBytes(scratch.Child(L"old.res"), {'x'}));
    for (const wchar_t* name : {L"new.res", L"old.res", L"no extension"}) {
        const std::wstring chosen = ToStr(scratch.Child(name)).c_str();
        Answer(chosen);
        wchar_t path[260] = L"before";
        ASSERT_TRUE(os::ShowSaveDialog(nullptr, kTitle, Directory().c_str(), kFilter, path, 260))
            << std::filesystem::path(chosen).string();
        EXPECT_EQ(_wcsicmp(path, chosen.c_str()), 0) << std::filesystem::path(path).string();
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
        Answer(chosen);
        std::vector<wchar_t> path(os::kLongPathChars, L'\0');
        ASSERT_TRUE(os::ShowSaveDialog(nullptr, kTitle, Directory().c_str(), kFilter, path.data(),
                                       os::kLongPathChars))
            << length;
        EXPECT_EQ(_wcsicmp(path.data(), chosen.c_str()), 0) << length;
        EXPECT_FALSE(refusedWithMessage);
    }
}

// A folder that does not exist is refused in the dialog itself, which then
// stays open until the user cancels.
TEST_F(FileDialogTest, SaveDialogRefusesAFolderThatDoesNotExist) {
    Answer(ToStr(scratch.Child(L"missing") / L"a.res").c_str());
    wchar_t path[260] = L"before";
    EXPECT_FALSE(os::ShowSaveDialog(nullptr, kTitle, Directory().c_str(), kFilter, path, 260));
    EXPECT_TRUE(refusedWithMessage);
    EXPECT_STREQ(path, L"before");
}

TEST_F(FileDialogTest, CancelledSaveDialogLeavesTheBufferAlone) {
    Answer(L"");
    wchar_t path[260] = L"before";
    EXPECT_FALSE(os::ShowSaveDialog(nullptr, kTitle, Directory().c_str(), kFilter, path, 260));
    EXPECT_STREQ(path, L"before");
}

TEST_F(FileDialogTest, OpenDialogGivesTheDirectoryAndEachChosenName) {
    ASSERT_TRUE(WriteFileBytes(scratch.Child(L"1.bmp"), {'x'}));
    ASSERT_TRUE(WriteFileBytes(scratch.Child(L"2.bmp"), {'x'}));
    Answer(L"\"1.bmp\" \"2.bmp\"");
    wchar_t buffer[1024];
    int nameOffset = -1;
    ASSERT_EQ(os::ShowOpenFilesDialog(nullptr, kTitle, Directory().c_str(), kFilter, buffer, 1024,
                                      &nameOffset),
              os::OpenFilesAnswer::kChosen);
    const wchar_t* directory = buffer;
    EXPECT_EQ(nameOffset, static_cast<int>(std::wcslen(directory)) + 1) << "behind the directory's zero";
    const wchar_t* first = directory + std::wcslen(directory) + 1;
    const wchar_t* second = first + std::wcslen(first) + 1;
    EXPECT_EQ(_wcsicmp(directory, Directory().c_str()), 0);
    EXPECT_STREQ(first, L"1.bmp");
    EXPECT_STREQ(second, L"2.bmp");
    EXPECT_EQ(second[std::wcslen(second) + 1], L'\0');
}

// With or without an extension: the full path, the name behind its last
// separator.
TEST_F(FileDialogTest, OpenDialogWithOneFileGivesItsFullPath) {
    for (const wchar_t* name : {L"12.bmp", L"nodot_bmp"}) {
        ASSERT_TRUE(WriteFileBytes(scratch.Child(name), {'x'}));
        const std::wstring chosen = ToStr(scratch.Child(name)).c_str();
        Answer(chosen);
        wchar_t buffer[1024] = L"stale";
        int nameOffset = 0;
        ASSERT_EQ(os::ShowOpenFilesDialog(nullptr, kTitle, Directory().c_str(), kFilter, buffer, 1024,
                                          &nameOffset),
                  os::OpenFilesAnswer::kChosen);
        EXPECT_EQ(_wcsicmp(buffer, chosen.c_str()), 0);
        EXPECT_EQ(nameOffset, static_cast<int>(chosen.size() - std::wcslen(name)));
        EXPECT_EQ(buffer[nameOffset - 1], L'\\');
    }
}

TEST_F(FileDialogTest, CancelledOpenDialogReportsNoChoice) {
    Answer(L"");
    wchar_t buffer[1024];
    int nameOffset = -1;
    EXPECT_EQ(os::ShowOpenFilesDialog(nullptr, kTitle, Directory().c_str(), kFilter, buffer, 1024,
                                      &nameOffset),
              os::OpenFilesAnswer::kCancelled);
    EXPECT_EQ(nameOffset, -1);
}

}  // namespace
