// Writes the benchmark's skin into a directory, so that programs other than
// pack_bench (vantrel-pack, the Windows programs under Wine) convert the same
// images, and prints its shape and, on a second line, the bytes of its
// largest uncompressed block (palette and pixels), which memory budgets are
// reckoned in. Usage: write_bench_skin DIRECTORY [noisy]
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "bench/bench_skin.h"
#include "bitmap/bitmap_reader.h"
#include "pack/image_files.h"

int main(int argc, char** argv) {
    const bool noisy = argc == 3 && std::string(argv[2]) == "noisy";
    if (argc != 2 && !noisy) {
        std::fprintf(stderr, "usage: write_bench_skin DIRECTORY [noisy]\n");
        return 2;
    }
    const std::filesystem::path directory = argv[1];
    std::uint64_t largest = 0;
    try {
        std::filesystem::create_directories(directory);
        WriteBenchSkin(directory, kBenchSkinImages, kBenchSkinWidth, kBenchSkinHeight,
                       noisy ? BenchContent::kNoisy : BenchContent::kRendered);
        for (const os::DirectoryEntry& image : ListImages(directory.wstring().c_str(), ImageFiles::kBmp).images) {
            BitmapBlock block;
            BitmapDesc desc;
            if (ReadBitmapInto((directory / image.name).wstring().c_str(), block, desc) == kBitmapLoaded)
                largest = std::max<std::uint64_t>(largest, desc.paletteBytes + desc.pixelBytes);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "write_bench_skin: %s\n", error.what());
        return 1;
    }
    std::printf("%d images of %d x %d\n%llu\n", kBenchSkinImages, kBenchSkinWidth, kBenchSkinHeight,
                static_cast<unsigned long long>(largest));
    return 0;
}
