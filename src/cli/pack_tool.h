// vantrel-pack as a function of its arguments and streams, so that tests can
// run it in-process.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// `arguments` excludes the program's name. Returns the exit status: 0
// success, 1 the pack was not written or --list found a problem, 2 usage.
int RunPackTool(const std::vector<std::wstring>& arguments, std::FILE* out, std::FILE* err);

// Ends the run as GNU tools do: standard output that could not be written
// (a full disk, a closed stream) turns a success into 1, with the reason on
// `err`. Returns the exit status.
int FinishStandardOutput(int status, std::FILE* out, std::FILE* err);
