// Writes the benchmark's skin into a directory, so that programs other than
// pack_bench (vantrel-pack, the Windows program under Wine) convert the same
// images. Usage: write_bench_skin DIRECTORY COUNT WIDTH HEIGHT
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>

#include "bench/bench_skin.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: write_bench_skin DIRECTORY COUNT WIDTH HEIGHT\n");
        return 2;
    }
    const int count = std::atoi(argv[2]);
    const int width = std::atoi(argv[3]);
    const int height = std::atoi(argv[4]);
    if (count <= 0 || width <= 0 || height <= 0) {
        std::fprintf(stderr, "write_bench_skin: COUNT, WIDTH and HEIGHT must be positive\n");
        return 2;
    }
    try {
        std::filesystem::create_directories(argv[1]);
        WriteBenchSkin(argv[1], count, width, height);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "write_bench_skin: %s\n", error.what());
        return 1;
    }
    return 0;
}
