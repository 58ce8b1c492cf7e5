#include "bench/peak_memory.h"

#include <fstream>
#include <string>

namespace {

// A "Name:   1234 kB" line of /proc/self/status.
std::uint64_t StatusKilobytes(const std::string& name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, name.size() + 1, name + ":") == 0)
            return std::stoull(line.substr(name.size() + 1)) * 1024;
    }
    return 0;
}

}  // namespace

bool ResetPeakMemory() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";  // resets the peak resident size
    clear.flush();
    return static_cast<bool>(clear);
}

std::uint64_t PeakMemoryBytes() {
    return StatusKilobytes("VmHWM");
}

std::uint64_t CurrentMemoryBytes() {
    return StatusKilobytes("VmRSS");
}
