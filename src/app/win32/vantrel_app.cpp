#include "app/win32/vantrel_app.h"

#include <new>

#include "app/batch_run.h"
#include "base/load_string.h"
#include "os/ui.h"
#include "pack/resource_builder.h"
#include "ui/vantrel_dlg.h"

bool CVantrelApp::InitInstance() {
    os::RegisterCommonControls();
    CWinApp::InitInstance();
    SetResourceModule(GetInstance());

    if (!ParseCommandLine(GetCommandLineTail())) {
        SetExitCode(kExitLineRejected);
        return false;
    }
    if (batchReady && silent) {
        SetExitCode(RunSilently() ? kExitDone : kExitNoPack);
    } else {
        RunMainWindow();
        SetExitCode(kExitDone);
    }
    return false;
}

bool CVantrelApp::RunSilently() {
    // A run for scripts shows nothing, the framework's out-of-memory message
    // included: that no pack was written is told by the exit status alone.
    try {
        return RunBatch(*this, theBuilder);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void CVantrelApp::RunMainWindow() {
    SetRegistryKey(L"Vantrel_2.0");
    CVantrelDlg dialog;
    SetMainWindow(&dialog);
    dialog.DoModal();
    SetMainWindow(nullptr);
}

// theBuilder and theInfoLog are constant-initialised: they exist before theApp and outlive it.
CVantrelApp theApp;
