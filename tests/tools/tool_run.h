// vantrel-pack run in-process with its two streams captured.
#pragma once

#include <string>
#include <vector>

struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

// `arguments` excludes the program's name.
ToolRun RunTool(const std::vector<std::wstring>& arguments);
