// The parsing of vantrel-pack's options and operands, in the usual Unix manner.
#pragma once

#include <string>
#include <vector>

#include "cli/tool_options.h"

// `arguments` excludes the program's name. False, with `error` saying why,
// for a usage error (the options and modes it takes: option_table.h).
bool ParseToolArguments(const std::vector<std::wstring>& arguments, PackToolOptions& options,
                        std::wstring& error);
