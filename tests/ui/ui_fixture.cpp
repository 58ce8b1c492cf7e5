/*
 * Drives the real windows from inside their modal loops and reads back what they show. SetUp
 * registers the main window and installs the chooser stubs before a test runs; RunBuildDialog then
 * nests the build dialog in the main window's loop, and the free helpers click, read and measure
 * controls by handle.
 */
#include "ui_fixture.h"

#include "chooser_stubs.h"
#include "framework/win_app.h"
#include "support/bmp_writer.h"
#include "ui/resource_ids.h"

namespace {

// The framework asks the application object for the main window.
CWinApp testApplication;

}  // namespace

std::wstring ControlText(HWND dialog, int controlId) {
    // Longer text is cut to 511 characters plus the terminating null.
    wchar_t text[512] = {};
    GetDlgItemTextW(dialog, controlId, text, 512);
    return text;
}

bool IsChecked(HWND dialog, int controlId) {
    return IsDlgButtonChecked(dialog, controlId) == BST_CHECKED;
}

void Click(HWND dialog, int controlId) {
    // SendMessageW returns only after the button's handler has finished, so a button that opens a
    // modal dialog would hold the caller here until that dialog closes.
    SendMessageW(GetDlgItem(dialog, controlId), BM_CLICK, 0, 0);
}

std::vector<std::wstring> ListLines(HWND listBox) {
    std::vector<std::wstring> lines;
    LRESULT count = SendMessageW(listBox, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::wstring line(SendMessageW(listBox, LB_GETTEXTLEN, i, 0), L'\0');
        // LB_GETTEXT also writes a null, which lands on the string's own terminator just past the
        // counted length.
        SendMessageW(listBox, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line.data()));
        lines.push_back(line);
    }
    return lines;
}

POINT WindowOrigin(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    return {rect.left, rect.top};
}

POINT WindowCentre(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

POINT ClientOrigin(HWND window) {
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    return origin;
}

void MainWindowTest::SetUp() {
    GetApp()->SetMainWindow(&mainWindow);
    InstallChooserStubs();
    std::filesystem::create_directories(images);
    ASSERT_TRUE(WriteTestBitmap(images / L"1.bmp", 4, 3, 8));
    ASSERT_TRUE(WriteTestBitmap(images / L"2.bmp", 5, 2, 24));
}

void MainWindowTest::TearDown() {
    // The application object outlives each test's window, so it must not keep the pointer.
    GetApp()->SetMainWindow(nullptr);
}

bool MainWindowTest::RunBuildDialog(const DialogStep& step) {
    bool opened = false;
    RunMainWindow({[&](HWND main) {
        opened = ClickIntoDialog(GetDlgItem(main, IDC_MAIN_CREATE_SKIN), L"Build Skin", step);
    }});
    return opened;
}

HWND MainWindowTest::InfoList() const {
    return GetDlgItem(mainWindow.GetOutputPane().GetSafeHwnd(), IDC_OUTPUT_LIST);
}

std::vector<std::wstring> MainWindowTest::InfoLines() const {
    return ListLines(InfoList());
}
