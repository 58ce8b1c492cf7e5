// Writes the benchmark's skin into a directory, so that programs other than
// pack_bench (vantrel-pack, the Windows program under Wine) convert the same
// images, and prints its shape. Usage: write_bench_skin DIRECTORY
#include <cstdio>
#include <exception>
#include <filesystem>

#include "bench/bench_skin.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_bench_skin DIRECTORY\n");
        return 2;
    }
    try {
        std::filesystem::create_directories(argv[1]);
        WriteBenchSkin(argv[1], kBenchSkinImages, kBenchSkinWidth, kBenchSkinHeight);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "write_bench_skin: %s\n", error.what());
        return 1;
    }
    std::printf("%d images of %d x %d\n", kBenchSkinImages, kBenchSkinWidth, kBenchSkinHeight);
    return 0;
}
