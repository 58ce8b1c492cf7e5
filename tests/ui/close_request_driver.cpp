// "Build Skin" for close_request_test.sh, which sends the window manager's
// close request (WM_DELETE_WINDOW) to its X window. The dialog prepares two
// large images through "Каталог...": once the first is read it writes
// busy.ready into the directory given as its argument and keeps the windows
// painted, as the busy callback does (which is where Wine reads the request
// and queues it), until the script has written sent and a message has been
// queued, then lets the work go on. With the work done and what was queued
// handled, it writes busy.result ("open", or "closed" when the request
// closed the dialog), then idle.ready, and waits for a request made while
// nothing runs; idle.result says what that one did.
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "chooser_stubs.h"
#include "framework/modal_driver.h"
#include "framework/win_app.h"
#include "pack/resource_builder.h"
#include "support/bmp_writer.h"
#include "ui/resource_ids.h"
#include "ui/vantrel_dlg.h"
#include "ui/while_busy.h"

namespace {

std::filesystem::path handshake;

void Announce(const char* name, const char* text = "") {
    std::ofstream(handshake / name) << text << '\n';
}

// Handles what is queued for `milliseconds`, or until `build` has closed.
void HandleMessagesFor(HWND build, int milliseconds) {
    for (int waited = 0; waited < milliseconds && IsWindowVisible(build); waited += 20) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(20);
    }
}

// Holds the preparation at its first image until the request has come, as
// a user's request comes while a long preparation runs.
class HoldUntilRequested : public ConversionListener {
public:
    HoldUntilRequested() { theBuilder.SetConversionListener(this); }
    ~HoldUntilRequested() { theBuilder.SetConversionListener(nullptr); }
    HoldUntilRequested(const HoldUntilRequested&) = delete;
    HoldUntilRequested& operator=(const HoldUntilRequested&) = delete;

    void ImageMet(const ImageEvent&) override {
        if (std::exchange(held, true)) return;
        Announce("busy.ready");
        const auto queued = [] { return (HIWORD(GetQueueStatus(QS_POSTMESSAGE)) & QS_POSTMESSAGE) != 0; };
        for (int waited = 0; waited < 30000 && !(std::filesystem::exists(handshake / "sent") && queued());
             waited += 20) {
            ShowBusyAndRepaint();
            Sleep(20);
        }
    }

private:
    bool held = false;
};

const char* Outcome(HWND build) {
    return IsWindowVisible(build) ? "open" : "closed";
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 2;
    handshake = argv[1];
    CWinApp application;
    const std::filesystem::path images = handshake / L"images";
    std::filesystem::create_directories(images);
    for (const wchar_t* name : {L"1.bmp", L"2.bmp"}) WriteTestBitmap(images / name, 3000, 3000, 24);
    InstallChooserStubs();
    AnswerFolderBrowser(images.wstring());

    CVantrelDlg mainWindow;
    application.SetMainWindow(&mainWindow);
    RunModal(mainWindow, {[&](HWND main) {
        ClickIntoDialog(GetDlgItem(main, IDC_MAIN_CREATE_SKIN), L"Build Skin", [&](HWND build) {
            {
                HoldUntilRequested hold;
                SendMessageW(GetDlgItem(build, IDC_BUILD_INPUT_DIRECTORY), BM_CLICK, 0, 0);
            }
            HandleMessagesFor(build, 1000);
            Announce("busy.result", Outcome(build));
            if (!IsWindowVisible(build)) return;
            Announce("idle.ready");
            HandleMessagesFor(build, 30000);
            Announce("idle.result", Outcome(build));
        });
    }});
    application.SetMainWindow(nullptr);
    return 0;
}
