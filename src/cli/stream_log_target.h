// Receives the information log's lines and prints each, in UTF-8, as one
// line of a C stream (standard error for vantrel-pack).
#pragma once

#include <cstdio>

#include "base/info_log.h"

class StreamLogTarget : public InfoLogTarget {
public:
    explicit StreamLogTarget(std::FILE* stream) : stream(stream) {}
    void AddLine(const Str& text) override;

private:
    std::FILE* stream;
};
