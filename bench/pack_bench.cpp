// Converts a generated high-resolution skin with vantrel-pack on one job and
// on its default job count, and sets each against zlib's compress2 alone over
// the same blocks on as many threads, measured in the same run; it also
// measures the tool's peak resident memory against what a conversion may hold.
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_skin.h"
#include "bench/peak_memory.h"
#include "bitmap/bitmap_reader.h"
#include "os/os.h"
#include "pack/pack_format.h"
#include "support/bmp_writer.h"
#include "support/temp_directory.h"

namespace {

constexpr int kImages = 150;
constexpr std::int32_t kWidth = 480;
constexpr std::int32_t kHeight = 640;
constexpr int kRounds = 3;
constexpr double kMiB = 1024.0 * 1024.0;
constexpr std::uint64_t kSlack = 32 * 1024 * 1024;

using Clock = std::chrono::steady_clock;
using Block = std::vector<std::uint8_t>;

// vantrel-pack itself, built beside the benchmark.
const char kTool[] = VANTREL_PACK_PATH;

struct ToolFigures {
    bool written = true;
    double seconds = 0;          // best of the rounds
    std::uint64_t peakBytes = 0;  // highest of the rounds
    Bytes pack;
};

ToolFigures RunTool(int jobs, const std::filesystem::path& skin, const std::filesystem::path& pack) {
    ToolFigures figures;
    for (int round = 0; round < kRounds; ++round) {
        const MeasuredRun run = RunMeasured(
            kTool, {"--quiet", "--hi-res", "--jobs", std::to_string(jobs), "-o", pack.string(),
                    skin.string()});
        figures.written = figures.written && run.started && run.exitStatus == 0;
        figures.seconds = round == 0 ? run.seconds : std::min(figures.seconds, run.seconds);
        figures.peakBytes = std::max(figures.peakBytes, run.peakBytes);
    }
    figures.pack = ReadWholeFile(pack);
    return figures;
}

// The uncompressed blocks (palette, then pixels) of the skin, in the pack's
// order, as the bitmap reader delivers them.
std::vector<Block> LoadBlocks(const std::filesystem::path& skin) {
    std::vector<Block> blocks;
    for (const std::wstring& name : os::ListBitmapNames(skin.wstring().c_str())) {
        ByteBlock pixels, palette;
        BitmapDesc desc;
        if (ReadBitmapFile((skin / name).wstring().c_str(), pixels, palette, desc) != kBitmapLoaded)
            continue;
        Block block(desc.paletteBytes + desc.pixelBytes);
        if (palette)
            std::memcpy(block.data(), palette.get(), desc.paletteBytes);
        std::memcpy(block.data() + desc.paletteBytes, pixels.get(), desc.pixelBytes);
        blocks.push_back(std::move(block));
    }
    return blocks;
}

// Wall time of compress2 at level 9 alone over the blocks held in memory, on
// `threads` threads that take the next block as they come free; the streams'
// lengths go to `sizes`.
double CompressAlone(const std::vector<Block>& blocks, int threads, std::vector<uLongf>& sizes) {
    sizes.assign(blocks.size(), 0);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        Block out;
        for (std::size_t i = next++; i < blocks.size(); i = next++) {
            out.resize(compressBound(blocks[i].size()));
            uLongf length = out.size();
            compress2(out.data(), &length, blocks[i].data(), blocks[i].size(), 9);
            sizes[i] = length;
        }
    };
    const Clock::time_point start = Clock::now();
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; ++t)
        workers.emplace_back(work);
    work();
    for (std::thread& worker : workers)
        worker.join();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double BestCompressAlone(const std::vector<Block>& blocks, int threads, std::vector<uLongf>& sizes) {
    double best = CompressAlone(blocks, threads, sizes);
    for (int round = 1; round < kRounds; ++round)
        best = std::min(best, CompressAlone(blocks, threads, sizes));
    return best;
}

// The entries' compressed sizes, read back from a written pack.
std::vector<uLongf> PackSizes(const Bytes& pack) {
    std::vector<uLongf> sizes;
    if (pack.size() < kHeaderBytes)
        return sizes;
    const ResourceHeader header = DecodeHeader(pack.data());
    for (std::size_t i = 0; i < header.count && kHeaderBytes + (i + 1) * kEntryBytes <= pack.size(); ++i)
        sizes.push_back(DecodeEntry(pack.data() + kHeaderBytes + i * kEntryBytes).size);
    return sizes;
}

const char* Verdict(bool met) {
    return met ? "met" : "MISSED";
}

}  // namespace

int main() {
    const TempDirectory root(L"vantrel bench");
    const std::filesystem::path skin = root.Child(L"skin");
    std::filesystem::create_directories(skin);
    WriteBenchSkin(skin, kImages, kWidth, kHeight);
    const int processors = os::UsableProcessorCount();

    const int jobCounts[] = {1, processors};
    ToolFigures tool[2];
    for (int k = 0; k < 2; ++k)
        tool[k] = RunTool(jobCounts[k], skin, root.Child(L"jobs" + std::to_wstring(k) + L".res"));
    if (!tool[0].written || !tool[1].written) {
        std::fprintf(stderr, "pack_bench: vantrel-pack did not write the pack\n");
        return 1;
    }

    const std::vector<Block> blocks = LoadBlocks(skin);
    std::uint64_t uncompressed = 0, largest = 0;
    for (const Block& block : blocks) {
        uncompressed += block.size();
        largest = std::max<std::uint64_t>(largest, block.size());
    }
    std::vector<uLongf> sizes;
    double alone[2];
    alone[0] = BestCompressAlone(blocks, 1, sizes);
    alone[1] = BestCompressAlone(blocks, processors, sizes);
    const bool samePacks = tool[0].pack == tool[1].pack;
    const bool sameStreams = PackSizes(tool[0].pack) == sizes;
    const std::uint64_t compressed = tool[0].pack.size();

    std::printf("machine: %d usable processors, %u hardware threads\n", processors,
                std::thread::hardware_concurrency());
    std::printf("skin: %zu images of %d x %d (depths 24, 8, 16 bit fields, 32, 4, 16)\n",
                blocks.size(), kWidth, kHeight);
    std::printf("uncompressed blocks %.1f MiB (largest %.2f MiB), pack %.1f MiB%s%s\n",
                uncompressed / kMiB, largest / kMiB, compressed / kMiB,
                samePacks ? ", identical for both job counts" : " (PACKS DIFFER between job counts!)",
                sameStreams ? "" : " (sizes differ from compress2 alone!)");
    std::printf("time, best of %d:   vantrel-pack   zlib level 9 alone   ratio  target\n", kRounds);
    const double targets[2] = {1.05, 1.25};
    bool allMet = samePacks && sameStreams;
    for (int k = 0; k < 2; ++k) {
        const double ratio = tool[k].seconds / alone[k];
        allMet = allMet && ratio <= targets[k];
        std::printf("  %2d job%s%-10s %8.3f s   %8.3f s on %2d thread%s  %5.3f  <= %.2f %s\n",
                    jobCounts[k], jobCounts[k] == 1 ? " " : "s", k == 0 ? "" : " (default)",
                    tool[k].seconds, alone[k], jobCounts[k], jobCounts[k] == 1 ? " " : "s", ratio,
                    targets[k], Verdict(ratio <= targets[k]));
    }
    std::printf("peak resident memory: pack + 3 x jobs x largest image + 32 MiB\n");
    for (int k = 0; k < 2; ++k) {
        const std::uint64_t budget = compressed + 3 * jobCounts[k] * largest + kSlack;
        const bool met = tool[k].peakBytes > 0 && tool[k].peakBytes <= budget;
        allMet = allMet && met;
        std::printf("  %2d job%s  %6.1f MiB of %.1f + 3 x %d x %.2f + 32 = %6.1f MiB  %s\n",
                    jobCounts[k], jobCounts[k] == 1 ? " " : "s", tool[k].peakBytes / kMiB,
                    compressed / kMiB, jobCounts[k], largest / kMiB, budget / kMiB, Verdict(met));
    }
    return samePacks && sameStreams ? 0 : 1;
}
