// The run without windows: the command line's directory becomes its pack.
#pragma once

#include "app/command_line_switches.h"
#include "pack/resource_builder.h"

// What the program's exit status tells a script that started it.
enum ExitStatus : int {
    kExitDone = 0,          // the pack was written, or the main window closed
    kExitNoPack = 1,        // a run without windows that wrote no pack
    kExitLineRejected = 2,  // the command line was refused
};

// Sets the resolution, prepares the directory, sets the output file and
// writes the pack, each step only after the one before succeeded; true when
// the pack was written. Reports nothing of its own; what the builder logs
// reaches whatever list is attached.
bool RunBatch(const CommandLineSwitches& line, ResourceBuilder& builder);
