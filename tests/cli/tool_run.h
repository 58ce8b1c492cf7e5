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

// Whether a line of `text` is `start` and then the system's reason: natively
// exactly `posixReason`; on Windows the system's own words, which the line
// must go on with.
bool SaysWithReason(const std::string& text, const std::string& start,
                    const std::string& posixReason);
