// The program's windows as a test meets them: the main window run modally
// (the application's main window, as at start-up), the choosers answered by
// stand-ins, and a scratch directory with a few bitmaps.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/modal_driver.h"
#include "support/temp_directory.h"
#include "os/win32/windows_api.h"
#include "ui/vantrel_dlg.h"

std::wstring ControlText(HWND dialog, int controlId);
bool IsChecked(HWND dialog, int controlId);
void Click(HWND dialog, int controlId);
std::vector<std::wstring> ListLines(HWND listBox);

// Top-left corners and centres of window rectangles, in screen coordinates.
POINT WindowOrigin(HWND window);
POINT WindowCentre(HWND window);
POINT ClientOrigin(HWND window);

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the main window with `steps` inside its loop.
    INT_PTR RunMainWindow(std::initializer_list<DialogStep> steps) { return RunModal(mainWindow, steps); }
    // Runs the main window, opens the build dialog with "Создать\nскин" and
    // runs `step` in it; false when the build dialog did not come up.
    bool RunBuildDialog(const DialogStep& step);

    std::vector<std::wstring> InfoLines() const;
    HWND InfoList() const;

    // Bitmaps 1.bmp and 2.bmp in one directory of their own.
    const std::filesystem::path& ImageDirectory() const { return images; }
    std::filesystem::path ScratchFile(const std::wstring& name) const { return scratch.Child(name); }

    CVantrelDlg mainWindow;

private:
    TempDirectory scratch{L"vantrel ui"};
    std::filesystem::path images = scratch.Child(L"images");
};
