#include "framework/win_app.h"

namespace {

// Set by the application object's constructor; the program has only one.
CWinApp* theOneApp = nullptr;

}  // namespace

CWinApp::CWinApp(const wchar_t* appName) : appName(appName) {
    theOneApp = this;
}

CWinApp::~CWinApp() {
    if (theOneApp == this)
        theOneApp = nullptr;
}

bool CWinApp::InitInstance() {
    return true;
}

void CWinApp::SetRegistryKey(const wchar_t* key) {
    registryKey = key;
}

int CWinApp::Run(HINSTANCE instance, const wchar_t* commandLineTail) {
    this->instance = instance;
    commandLine = commandLineTail ? commandLineTail : L"";
    // There is no message loop to go on to: the program ends after
    // InitInstance, with the status that it set.
    InitInstance();
    return exitCode;
}

CWinApp* GetApp() {
    return theOneApp;
}
