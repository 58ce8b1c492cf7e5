// vantrel-pack's conversion: the batch run's four builder calls, with the
// information lines printed unless quiet.
#pragma once

#include <cstddef>
#include <cstdio>

#include "cli/tool_options.h"

// What a repack of a watched folder tells in one line of the watch's own,
// instead of the builder's progress lines and the run's last lines; the
// reasons for images left out, the warnings and why no pack was written are
// printed as in any run.
struct RepackReport {
    bool written = false;
    unsigned reused = 0;
    unsigned compressed = 0;
    std::size_t leftOut = 0;
};

// 0 when the pack was written, 1 when it was not. With `repack`, the run
// speaks as a watch's repack and fills it in.
int RunConversion(const PackToolOptions& options, std::FILE* err, RepackReport* repack = nullptr);
