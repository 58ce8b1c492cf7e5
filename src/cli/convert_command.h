// vantrel-pack's conversion: the batch run's four builder calls, with the
// information lines printed unless quiet.
#pragma once

#include <cstdio>

#include "cli/tool_options.h"

// 0 when the pack was written, 1 when it was not.
int RunConversion(const PackToolOptions& options, std::FILE* err);
