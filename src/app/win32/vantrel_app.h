// The application object: start-up decides from the command line alone
// between the main window, the run without windows and ending at once.
#pragma once

#include "app/command_line_switches.h"
#include "framework/win_app.h"

class CVantrelApp : public CWinApp, public CommandLineSwitches {
public:
    // Every outcome ends the program; it always returns false.
    bool InitInstance() override;

private:
    // The batch run; false when it wrote no pack.
    bool RunSilently();
    void RunMainWindow();
};
