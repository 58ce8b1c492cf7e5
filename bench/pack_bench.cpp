// Converts a generated high-resolution skin through the builder and compares
// its time with zlib's compress2 alone over the same blocks, and its peak
// memory with what the builder must hold.
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_skin.h"
#include "bench/peak_memory.h"
#include "bitmap/bitmap_reader.h"
#include "os/os.h"
#include "pack/resource_builder.h"
#include "support/temp_directory.h"

namespace {

constexpr int kImages = 120;
constexpr std::int32_t kWidth = 480;
constexpr std::int32_t kHeight = 640;
constexpr int kRounds = 3;
constexpr double kMiB = 1024.0 * 1024.0;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

struct BuilderRun {
    bool written = false;
    double seconds = 0;
};

BuilderRun RunBuilder(const std::filesystem::path& skin, const std::filesystem::path& pack) {
    const Clock::time_point start = Clock::now();
    theBuilder.SetHiRes(1);
    BuilderRun run;
    run.written = theBuilder.PrepareFromDirectory(Str(skin.wstring().c_str())) &&
                  theBuilder.SetOutputFile(pack.wstring().c_str()) && theBuilder.WritePack();
    run.seconds = Seconds(Clock::now() - start);
    return run;
}

// The uncompressed blocks (palette, then pixels) of the skin, in the
// builder's order, as the bitmap reader delivers them.
std::vector<std::vector<std::uint8_t>> LoadBlocks(const std::filesystem::path& skin) {
    std::vector<std::vector<std::uint8_t>> blocks;
    for (const std::wstring& name : os::ListBitmapNames(skin.wstring().c_str())) {
        ByteBlock pixels, palette;
        BitmapDesc desc;
        if (ReadBitmapFile((skin / name).wstring().c_str(), pixels, palette, desc) != kBitmapLoaded)
            continue;
        std::vector<std::uint8_t> block(desc.paletteBytes + desc.pixelBytes);
        if (palette)
            std::memcpy(block.data(), palette.get(), desc.paletteBytes);
        std::memcpy(block.data() + desc.paletteBytes, pixels.get(), desc.pixelBytes);
        blocks.push_back(std::move(block));
    }
    return blocks;
}

// Seconds that compress2 at level 9 alone takes over the blocks; the sizes
// it produced go to `sizes`.
double CompressAlone(const std::vector<std::vector<std::uint8_t>>& blocks,
                     std::vector<uLongf>& sizes) {
    sizes.clear();
    std::vector<std::uint8_t> out;
    Clock::duration total{};
    for (const std::vector<std::uint8_t>& block : blocks) {
        out.resize(compressBound(block.size()));
        uLongf length = out.size();
        const Clock::time_point start = Clock::now();
        compress2(out.data(), &length, block.data(), block.size(), 9);
        total += Clock::now() - start;
        sizes.push_back(length);
    }
    return Seconds(total);
}

const char* Verdict(bool met) {
    return met ? "met" : "MISSED";
}

}  // namespace

int main() {
    const TempDirectory root(L"vantrel bench");
    const std::filesystem::path skin = root.Child(L"skin");
    const std::filesystem::path pack = root.Child(L"bench.res");
    std::filesystem::create_directories(skin);
    WriteBenchSkin(skin, kImages, kWidth, kHeight);

    // The first run, in a process that holds nothing else yet, gives the peak.
    const bool peakReset = ResetPeakMemory();
    const std::uint64_t before = CurrentMemoryBytes();
    BuilderRun run = RunBuilder(skin, pack);
    const std::uint64_t peak = PeakMemoryBytes();
    double builderSeconds = run.seconds;
    for (int round = 1; round < kRounds && run.written; ++round) {
        run = RunBuilder(skin, pack);
        builderSeconds = std::min(builderSeconds, run.seconds);
    }
    if (!run.written) {
        std::fprintf(stderr, "pack_bench: the builder did not write the pack\n");
        return 1;
    }
    std::uint64_t capacities = 0, compressed = 0;
    for (std::uint32_t slot = 0; slot < theBuilder.GetCount(); ++slot) {
        capacities += theBuilder.GetBlock(slot).capacity;
        compressed += theBuilder.GetEntry(slot).size;
    }

    const std::vector<std::vector<std::uint8_t>> blocks = LoadBlocks(skin);
    std::uint64_t uncompressed = 0, largest = 0;
    for (const std::vector<std::uint8_t>& block : blocks) {
        uncompressed += block.size();
        largest = std::max<std::uint64_t>(largest, block.size());
    }
    std::vector<uLongf> sizes;
    double aloneSeconds = CompressAlone(blocks, sizes);
    for (int round = 1; round < kRounds; ++round)
        aloneSeconds = std::min(aloneSeconds, CompressAlone(blocks, sizes));
    bool sameStreams = sizes.size() == theBuilder.GetCount();
    for (std::size_t i = 0; sameStreams && i < sizes.size(); ++i)
        sameStreams = sizes[i] == theBuilder.GetEntry(static_cast<std::uint32_t>(i)).size;

    const double ratio = builderSeconds / aloneSeconds;
    const std::uint64_t slack = 8 * 1024 * 1024;
    const std::uint64_t budget = capacities + 3 * largest + slack;
    std::printf("images:               %u of %d x %d (depths 24, 8, 16 bit fields, 32, 4, 16)\n",
                theBuilder.GetCount(), kWidth, kHeight);
    std::printf("uncompressed blocks:  %.1f MiB, compressed %.1f MiB%s\n", uncompressed / kMiB,
                compressed / kMiB, sameStreams ? "" : " (sizes differ from compress2 alone!)");
    std::printf("builder, prepare + write:  %.3f s (best of %d)\n", builderSeconds, kRounds);
    std::printf("compress2 level 9 alone:   %.3f s (best of %d)\n", aloneSeconds, kRounds);
    std::printf("time ratio:                %.3f (target <= 1.05: %s)\n", ratio, Verdict(ratio <= 1.05));
    if (peakReset && peak > 0) {
        std::printf("peak memory of the builder run: %.1f MiB (resident before it: %.1f MiB)\n",
                    peak / kMiB, before / kMiB);
        std::printf("block capacities %.1f MiB + 3 x largest image %.1f MiB + %.0f MiB = %.1f MiB "
                    "(%s)\n",
                    capacities / kMiB, largest / kMiB, slack / kMiB, budget / kMiB,
                    Verdict(peak <= budget));
    } else {
        std::printf("peak memory: not measurable on this system\n");
    }
    return sameStreams ? 0 : 1;
}
