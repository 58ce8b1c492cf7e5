// The run without windows: the command line's directory becomes its pack.
#pragma once

#include "app/command_line_switches.h"
#include "pack/resource_builder.h"

// Sets the resolution, prepares the directory, sets the output file and
// writes the pack, each step only after the one before succeeded. Reports
// nothing of its own; what the builder logs reaches whatever list is attached.
void RunBatch(const CommandLineSwitches& line, ResourceBuilder& builder);
