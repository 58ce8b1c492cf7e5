// vantrel-pack as a function of its arguments and streams, so that tests can
// run it in-process.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// `arguments` excludes the program's name. Returns the exit status: 0
// success, 1 the pack was not written or --list found a problem, 2 usage.
int RunPackTool(const std::vector<std::wstring>& arguments, std::FILE* out, std::FILE* err);
