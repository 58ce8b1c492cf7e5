// Runs one command in a process of its own and writes its wall time, its
// peak resident memory and its exit status to a file, for scripts that time
// programs (vantrel-pack, the Windows programs under Wine) the way
// pack_bench does; the command's own output goes where the caller sends it.
// Usage: measure_run FIGURES PROGRAM [ARGUMENT...]
// FIGURES then holds one line: "SECONDS PEAK_KIB STATUS".
#include <cstdio>
#include <string>
#include <vector>

#include "bench/peak_memory.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: measure_run FIGURES PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    const std::vector<std::string> arguments(argv + 3, argv + argc);
    const MeasuredRun run = RunMeasured(argv[2], arguments);
    if (!run.started) {
        std::fprintf(stderr, "measure_run: cannot start %s\n", argv[2]);
        return 2;
    }
    std::FILE* const figures = std::fopen(argv[1], "w");
    if (!figures) {
        std::fprintf(stderr, "measure_run: cannot write %s\n", argv[1]);
        return 2;
    }
    std::fprintf(figures, "%.4f %llu %d\n", run.seconds,
                 static_cast<unsigned long long>(run.peakBytes / 1024), run.exitStatus);
    return std::fclose(figures) == 0 ? 0 : 2;
}
