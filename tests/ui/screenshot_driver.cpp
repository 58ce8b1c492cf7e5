// Shows the program's windows one scene after another for the screenshot
// script: the main window with its panes, the build dialog after a
// conversion, the About box. For each scene it writes <scene>.ready (the
// screen rectangle worth keeping: left top width height) into the directory
// given as its argument and waits, painting, for <scene>.done.
#include <filesystem>
#include <fstream>
#include <string>

#include "chooser_stubs.h"
#include "framework/modal_driver.h"
#include "framework/win_app.h"
#include "support/bmp_writer.h"
#include "ui/resource_ids.h"
#include "ui/vantrel_dlg.h"

namespace {

std::filesystem::path handshake;

RECT Union(std::initializer_list<HWND> windows) {
    RECT all{};
    for (HWND window : windows) {
        RECT rect;
        GetWindowRect(window, &rect);
        UnionRect(&all, &all, &rect);
    }
    return all;
}

// Announces the scene and keeps the windows painted until it is taken.
void Pose(const char* scene, RECT keep) {
    {
        std::ofstream ready(handshake / (std::string(scene) + ".ready"));
        ready << keep.left << ' ' << keep.top << ' ' << keep.right - keep.left << ' ' << keep.bottom - keep.top
              << '\n';
    }
    const std::filesystem::path done = handshake / (std::string(scene) + ".done");
    for (int waited = 0; waited < 30000 && !std::filesystem::exists(done); waited += 20) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(20);
    }
}

void Click(HWND dialog, int id) {
    SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 2;
    handshake = argv[1];
    CWinApp application;
    // The scratch drive, so that the pictures show a short path that says
    // nothing of the machine they were taken on.
    const std::filesystem::path skin = L"D:\\Skins\\Demo";
    std::filesystem::remove_all(skin);
    const std::filesystem::path images = skin / L"Скины";
    std::filesystem::create_directories(images);
    const int ids[] = {1, 2, 7, 12, 40};
    for (int id : ids) WriteTestBitmap(images / (std::to_wstring(id) + L".bmp"), 48, 32, 8);

    InstallChooserStubs();
    AnswerFolderBrowser(images.wstring());
    AnswerSaveDialog((skin / L"skin").wstring());

    CVantrelDlg mainWindow;
    application.SetMainWindow(&mainWindow);
    RunModal(mainWindow, {[&](HWND main) {
        HWND preview = mainWindow.GetPreviewPane().GetSafeHwnd();
        HWND output = mainWindow.GetOutputPane().GetSafeHwnd();
        Pose("main", Union({main, preview, output}));
        ClickIntoDialog(GetDlgItem(main, IDC_MAIN_CREATE_SKIN), L"Build Skin", [&](HWND build) {
            Click(build, IDC_BUILD_INPUT_DIRECTORY);
            Click(build, IDC_BUILD_OUTPUT_FILE);
            Click(build, IDC_BUILD_HIGH_RES);
            Click(build, IDC_BUILD_CREATE_PACK);
            Pose("build", Union({build, output}));
            ClickIntoDialog(GetDlgItem(build, IDC_BUILD_ABOUT), L"О Vantrel",
                            [&](HWND about) { Pose("about", Union({about})); });
        });
    }});
    application.SetMainWindow(nullptr);
    return 0;
}
