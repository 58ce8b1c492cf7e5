// What the program's own command line asks for: the switches "/s", "/in",
// "/out" and "/hi-res", found anywhere in the one text after the program's
// name, in any letter case.
#pragma once

#include <cstdint>

#include "base/str.h"
#include "os/ui.h"

class CommandLineSwitches {
public:
    // Nonzero when the line is accepted: it is empty (the window path) or it
    // names both an input directory and an output file. A null text counts
    // as empty. An "/out" value without "." is refused with a message.
    int ParseCommandLine(const wchar_t* text);

    // How the parser tells the user about a refused output name; the
    // platform's message box unless a test puts its own in.
    using MessageFunction = void (*)(const wchar_t* text);
    void SetMessageFunction(MessageFunction function) { showMessage = function; }

    Str inputDir;                  // from "/in"
    Str outputFile;                // from "/out"
    std::int32_t silent = 0;       // "/s" occurs
    std::int32_t hiRes = 0;        // "/hi-res" occurs
    std::int32_t batchReady = 0;   // both paths are given

private:
    MessageFunction showMessage = &os::ShowMessage;
};
