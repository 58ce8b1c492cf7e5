// vantrel-pack --watch: packs a folder, then packs it again, updating the
// pack, each time its images have changed and it has been quiet a moment.
#pragma once

#include <cstdio>

#include "cli/tool_options.h"

// Runs until the folder is removed or renamed, or its watch fails (1), or a
// signal ends the process; 1 also for a pack inside the folder or a folder
// that cannot be watched.
int RunWatch(const PackToolOptions& options, std::FILE* err);
