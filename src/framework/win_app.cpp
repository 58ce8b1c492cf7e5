#include "framework/win_app.h"

#include <new>

#include "framework/out_of_memory.h"

namespace {

// Set by the application object's constructor; the program has only one.
CWinApp* theOneApp = nullptr;

}  // namespace

CWinApp::CWinApp() {
    theOneApp = this;
}

CWinApp::~CWinApp() {
    if (theOneApp == this)
        theOneApp = nullptr;
}

bool CWinApp::InitInstance() {
    return true;
}

int CWinApp::Run(HINSTANCE instance, const wchar_t* commandLineTail) {
    this->instance = instance;
    commandLine = commandLineTail ? commandLineTail : L"";
    // There is no message loop to go on to: the program ends after
    // InitInstance, with the status that it set.
    try {
        InitInstance();
    } catch (const std::bad_alloc&) {
        // The windows of InitInstance went with the failure: none is left
        // to own the message, and none is the main window any more.
        mainWindow = nullptr;
        ShowOutOfMemory(nullptr);
        return kExitOutOfMemory;
    }
    return exitCode;
}

CWinApp* GetApp() {
    return theOneApp;
}
