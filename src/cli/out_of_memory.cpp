/*
 * Words the out-of-memory message from the limits that os::MemoryLimits reports, and the hint for
 * a run on several jobs.
 */
#include "cli/out_of_memory.h"

#include <vector>

#include "os/memory.h"

namespace {

// In the unit the limit was most likely given in.
std::string SizeText(unsigned long long bytes) {
    constexpr unsigned long long kKiB = 1024;
    constexpr unsigned long long kMiB = 1024 * kKiB;
    // Only an exact multiple moves up a unit, so nothing is rounded: 65536 gives "64 KiB", but
    // 1536 stays "1536 bytes".
    if (bytes >= kMiB && bytes % kMiB == 0)
        return std::to_string(bytes / kMiB) + " MiB";
    if (bytes >= kKiB && bytes % kKiB == 0)
        return std::to_string(bytes / kKiB) + " KiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

std::string OutOfMemoryText() {
    std::string text = "out of memory";
    const std::vector<os::MemoryLimit> limits = os::MemoryLimits();
    // The first limit follows "under", later ones "and".
    for (std::size_t i = 0; i < limits.size(); ++i)
        text += (i == 0 ? " under " : " and ") + std::string(limits[i].name) + " of " + SizeText(limits[i].bytes);
    return text;
}

std::string FewerJobsHint(int jobs) {
    return jobs > 1 ? " (try a lower --jobs than " + std::to_string(jobs) + ")" : "";
}
