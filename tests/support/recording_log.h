// Collects the information log's lines: attached to theInfoLog while it lives.
#pragma once

#include <string>
#include <vector>

#include "base/info_log.h"

class RecordingLog final : public InfoLogTarget {
public:
    RecordingLog() { theInfoLog.Attach(this); }
    RecordingLog(const RecordingLog&) = delete;
    RecordingLog& operator=(const RecordingLog&) = delete;
    ~RecordingLog() { theInfoLog.Attach(nullptr); }

    void AddLine(const Str& text) override { lines.emplace_back(text.c_str()); }

    std::vector<std::wstring> lines;
};
