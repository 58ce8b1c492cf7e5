// The application object of the dialog framework: one per program, created
// in static storage; the entry routine hands it the instance and the command
// line and calls InitInstance, whose work ends the program.
#pragma once

#include "os/win32/windows_api.h"

class CDialog;

class CWinApp {
public:
    CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;
    virtual ~CWinApp();

    // Returns false to end the program; the framework runs no message loop
    // of its own after it either way.
    virtual bool InitInstance();

    // Names the per-user settings key. The framework keeps no settings, so
    // nothing is stored under it and the name is not kept.
    void SetRegistryKey(const wchar_t*) {}

    HINSTANCE GetInstance() const { return instance; }
    // The command line after the program's own name and the blanks after it.
    const wchar_t* GetCommandLineTail() const { return commandLine; }

    CDialog* GetMainWindow() const { return mainWindow; }
    void SetMainWindow(CDialog* window) { mainWindow = window; }

    // The process's exit status once InitInstance has returned; 0 unless set.
    void SetExitCode(int code) { exitCode = code; }

    // What the entry routine does; tests call it with their own values.
    // Returns the exit status. An allocation failure that no window caught
    // ends InitInstance: the out-of-memory message is shown and the status
    // is kExitOutOfMemory.
    int Run(HINSTANCE instance, const wchar_t* commandLineTail);

    static constexpr int kExitOutOfMemory = 1;

private:
    HINSTANCE instance = nullptr;
    const wchar_t* commandLine = L"";
    CDialog* mainWindow = nullptr;
    int exitCode = 0;
};

// The program's application object.
CWinApp* GetApp();

// The text after the program's own name (quoted or not) in a full command
// line, with the blanks after the name skipped.
const wchar_t* SkipProgramName(const wchar_t* commandLine);
