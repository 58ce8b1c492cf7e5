// Converts a generated high-resolution skin (the rendered one, or with
// `noisy` the noisy one) with vantrel-pack on one job and on its default job
// count, and sets each against zlib's compress2 alone over the same blocks on
// as many threads, the two measured in turns in the same run; it also
// measures the tool's peak resident memory against what a conversion may
// hold, and times --compare of the two packs against packing one, and of a
// pack with its folder. With
// `many`, a pack's worth of one-pixel images instead (65,535 BMP files, then
// as many PNG files), where the cost of each image, not of its pixels, makes
// the peak. Without `many`, it then changes one image, compares the pack
// with the changed skin drawing the difference, and sets --update of the
// pack written before against a fresh pack of the changed skin, on one job
// and on four. Usage: pack_bench [noisy | many]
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
#include "bench/first_processors.h"
#include "bench/peak_memory.h"
#include "bench/rounds.h"
#include "bitmap/bitmap_reader.h"
#include "os/files.h"
#include "os/processors.h"
#include "pack/image_files.h"
#include "pack/pack_format.h"
#include "support/bmp_writer.h"
#include "support/png_writer.h"
#include "support/temp_directory.h"

namespace {

constexpr double kMiB = 1024.0 * 1024.0;
// What a conversion may hold besides the pack and two blocks per job: the
// program, its threads and streams; and for each image its name as listed,
// its entry, its block's bookkeeping and, kept for the warnings, its path:
// measured 0.65 KiB and 4.9 bytes a character of the path.
constexpr std::uint64_t kSlack = 32 * 1024 * 1024;
constexpr std::uint64_t kPerImage = 768;
constexpr std::uint64_t kPerPathCharacter = 6;

// `pathChars`: the longest path of an image.
std::uint64_t MemoryBudget(std::uint64_t pack, int jobs, std::uint64_t largest, std::uint64_t images,
                           std::uint64_t pathChars) {
    return pack + 2 * jobs * largest + kSlack + images * (kPerImage + kPerPathCharacter * pathChars);
}

const char kBudgetText[] =
    "pack + 2 x jobs x largest block + 32 MiB + images x (0.75 KiB + 6 bytes x path characters)";

using Clock = std::chrono::steady_clock;
using Block = std::vector<std::uint8_t>;

// vantrel-pack itself, built beside the benchmark, and the program that runs
// it: a process started straight from this one, which holds the skin's blocks,
// would count this one's resident memory as its own peak (Linux carries the
// peak over an exec), while measure_run is small.
const char kTool[] = VANTREL_PACK_PATH;
const char kMeasureRun[] = MEASURE_RUN_PATH;

struct ToolFigures {
    bool written = true;
    std::vector<double> seconds;  // one a round
    std::uint64_t peakBytes = 0;  // highest of the rounds
    Bytes pack;
};

// One more round of the tool with `arguments` into `figures`; the round
// counts as written when the tool exits with `expected`, and `pack`, when
// given, is read back.
void RunToolWith(const std::vector<std::string>& arguments, const std::filesystem::path& figuresFile,
                 const std::filesystem::path* pack, ToolFigures& figures, int expected = 0) {
    const std::string measured = figuresFile.string();
    std::vector<std::string> command = {measured, kTool};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const MeasuredRun started = RunMeasured(kMeasureRun, command);
    MeasuredRun run;
    unsigned long long peakKiB = 0;
    std::FILE* const file = std::fopen(measured.c_str(), "r");
    run.started = started.exitStatus == 0 && file &&
                  std::fscanf(file, "%lf %llu %d", &run.seconds, &peakKiB, &run.exitStatus) == 3;
    if (file)
        std::fclose(file);
    run.peakBytes = peakKiB * 1024;
    figures.written = figures.written && run.started && run.exitStatus == expected;
    figures.seconds.push_back(run.seconds);
    figures.peakBytes = std::max(figures.peakBytes, run.peakBytes);
    if (pack)
        figures.pack = ReadWholeFile(*pack);
}

// One more round of the tool packing `skin` on `jobs` jobs into `figures`.
// With `update`, an update of the pack there.
void RunTool(int jobs, const std::filesystem::path& skin, const std::filesystem::path& pack,
             ToolFigures& figures, bool update = false) {
    std::vector<std::string> arguments = {"--quiet", "--hi-res", "--jobs", std::to_string(jobs),
                                          "-o", pack.string(), skin.string()};
    if (update)
        arguments.insert(arguments.begin(), "--update");
    RunToolWith(arguments, pack.string() + ".figures", &pack, figures);
}

// `rounds` runs of --compare of `operands` on `jobs` jobs (and as many
// processors), each expected to end with `expected`.
ToolFigures CompareRounds(int jobs, const std::vector<std::string>& operands, int rounds,
                          const std::filesystem::path& figuresFile, int expected = 0) {
    const FirstProcessors onJobs(jobs);
    std::vector<std::string> arguments = {"--quiet", "--compare", "--jobs", std::to_string(jobs)};
    arguments.insert(arguments.end(), operands.begin(), operands.end());
    ToolFigures compared;
    for (int round = 0; round < rounds; ++round)
        RunToolWith(arguments, figuresFile, nullptr, compared, expected);
    return compared;
}

// The uncompressed blocks (palette, then pixels) of the skin, in the pack's
// order, as the bitmap reader delivers them.
std::vector<Block> LoadBlocks(const std::filesystem::path& skin) {
    std::vector<Block> blocks;
    for (const os::DirectoryEntry& image : ListImages(skin.wstring().c_str(), ImageFiles::kBmp).images) {
        ByteBlock pixels, palette;
        BitmapDesc desc;
        if (ReadBitmapFile((skin / image.name).wstring().c_str(), pixels, palette, desc) != kBitmapLoaded)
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

// The most images a pack holds, each of one pixel, as BMP files and as PNG
// files, on one job and on every processor: the peak against the budget.
int BenchManyImages(const TempDirectory& root, int processors) {
    constexpr int kImages = 65535;
    BmpSpec bmp;
    bmp.width = 1;
    bmp.height = 1;
    PngPicture png;
    png.samples = {0x30, 0x20, 0x10};
    const struct {
        const char* name;
        const wchar_t* ending;
        Bytes file;
    } kinds[] = {{"BMP", L".bmp", BuildBmp(bmp)}, {"PNG", L".png", EncodePng(png)}};
    std::printf("%d images of 1 x 1 pixel: peak resident memory, the highest of 3 rounds, against\n%s\n",
                kImages, kBudgetText);
    const int jobCounts[] = {1, processors};
    bool written = true;
    for (const auto& kind : kinds) {
        const std::filesystem::path skin = root.Child(L"many");
        const std::uint64_t pathChars = (skin / (std::to_wstring(kImages) + kind.ending)).wstring().size();
        std::filesystem::create_directories(skin);
        for (int id = 1; id <= kImages; ++id)
            if (!WriteFileBytes(skin / (std::to_wstring(id) + kind.ending), kind.file)) {
                std::fprintf(stderr, "pack_bench: cannot write the images of %s\n", skin.string().c_str());
                return 1;
            }
        for (const int jobs : jobCounts) {
            const FirstProcessors onJobs(jobs);
            ToolFigures figures;
            const std::filesystem::path pack = root.Child(L"many.res");
            for (int round = 0; round < 3; ++round)
                RunTool(jobs, skin, pack, figures);
            written = written && figures.written && PackSizes(figures.pack).size() == kImages;
            const std::uint64_t largest = 4;  // one pixel of 24 bits, its row padded
            const std::uint64_t budget = MemoryBudget(figures.pack.size(), jobs, largest, kImages, pathChars);
            std::printf("  %s, %2d job%s  %6.1f MiB of %.1f + 32 + %d x (0.75 KiB + 6 x %d) = %6.1f MiB  %s"
                        "   (%.3f s a run)\n",
                        kind.name, jobs, jobs == 1 ? " " : "s", figures.peakBytes / kMiB, figures.pack.size() / kMiB,
                        kImages, static_cast<int>(pathChars), budget / kMiB, Verdict(figures.peakBytes <= budget),
                        MedianWithInterval(figures.seconds).median);
        }
        std::filesystem::remove_all(skin);
    }
    if (!written) {
        std::fprintf(stderr, "pack_bench: vantrel-pack did not write the pack of every image\n");
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool noisy = argc == 2 && std::string(argv[1]) == "noisy";
    const bool many = argc == 2 && std::string(argv[1]) == "many";
    if (argc > 2 || (argc == 2 && !noisy && !many)) {
        std::fprintf(stderr, "usage: pack_bench [noisy | many]\n");
        return 2;
    }
    const TempDirectory root(L"vantrel bench");
    if (many)
        return BenchManyImages(root, os::UsableProcessorCount());
    const std::filesystem::path skin = root.Child(L"skin");
    std::filesystem::create_directories(skin);
    WriteBenchSkin(skin, kBenchSkinImages, kBenchSkinWidth, kBenchSkinHeight,
                   noisy ? BenchContent::kNoisy : BenchContent::kRendered);
    const int processors = os::UsableProcessorCount();
    const std::vector<Block> blocks = LoadBlocks(skin);

    // Tool and zlib alone in turns, so that whatever else the machine does
    // weighs on both, each round on as many processors as jobs; the host's
    // other guests make single runs vary by a tenth and more, so the rounds
    // go on until the median of the rounds' ratios is known to within the
    // target's margin.
    const int jobCounts[] = {1, processors};
    const double targets[2] = {1.03, 1.10};
    const RoundLimits limits = RoundLimitsFromEnvironment();
    ToolFigures tool[2];
    std::vector<double> alone[2], ratios[2];
    std::vector<uLongf> sizes;
    for (int k = 0; k < 2; ++k) {
        const std::filesystem::path pack = root.Child(L"jobs" + std::to_wstring(k) + L".res");
        const FirstProcessors onJobs(jobCounts[k]);
        for (int round = 0; round < limits.least ||
                            (round < limits.most && !MedianWithInterval(ratios[k]).Within(targets[k] - 1));
             ++round) {
            RunTool(jobCounts[k], skin, pack, tool[k]);
            alone[k].push_back(CompressAlone(blocks, jobCounts[k], sizes));
            ratios[k].push_back(tool[k].seconds.back() / alone[k].back());
        }
    }
    if (!tool[0].written || !tool[1].written) {
        std::fprintf(stderr, "pack_bench: vantrel-pack did not write the pack\n");
        return 1;
    }

    std::uint64_t uncompressed = 0, largest = 0;
    for (const Block& block : blocks) {
        uncompressed += block.size();
        largest = std::max<std::uint64_t>(largest, block.size());
    }
    const bool samePacks = tool[0].pack == tool[1].pack;
    const bool sameStreams = PackSizes(tool[0].pack) == sizes;
    const std::uint64_t compressed = tool[0].pack.size();

    std::printf("machine: %d usable processors, %u hardware threads\n", processors,
                std::thread::hardware_concurrency());
    std::printf("%s skin: %zu images of %d x %d (depths 24, 8, 16 bit fields, 32, 4, 16)\n",
                noisy ? "noisy" : "rendered", blocks.size(), kBenchSkinWidth, kBenchSkinHeight);
    std::printf("uncompressed blocks %.1f MiB (largest %.2f MiB), pack %.1f MiB%s%s\n",
                uncompressed / kMiB, largest / kMiB, compressed / kMiB,
                samePacks ? ", identical for both job counts" : " (PACKS DIFFER between job counts!)",
                sameStreams ? "" : " (sizes differ from compress2 alone!)");
    std::printf("time: median of the rounds in turns (fastest-slowest), each on as many processors as jobs:\n"
                "vantrel-pack, zlib level 9 alone, the median of the rounds' ratios with its 95 %% interval\n"
                "and that interval's width; target: ratio within the target, the interval under its margin\n");
    for (int k = 0; k < 2; ++k) {
        const auto [toolLow, toolHigh] = std::minmax_element(tool[k].seconds.begin(), tool[k].seconds.end());
        const auto [aloneLow, aloneHigh] = std::minmax_element(alone[k].begin(), alone[k].end());
        const MedianInterval ratio = MedianWithInterval(ratios[k]);
        std::printf("  %2d job%s%-10s %2zu rounds %8.3f s (%.3f-%.3f)   %8.3f s (%.3f-%.3f) on %2d thread%s  "
                    "%5.3f (%.3f-%.3f, %4.1f %%%s)  <= %.2f %s\n",
                    jobCounts[k], jobCounts[k] == 1 ? " " : "s", k == 0 ? "" : " (default)", ratios[k].size(),
                    MedianWithInterval(tool[k].seconds).median, *toolLow, *toolHigh,
                    MedianWithInterval(alone[k]).median, *aloneLow, *aloneHigh, jobCounts[k],
                    jobCounts[k] == 1 ? " " : "s", ratio.median, ratio.low, ratio.high, 100 * ratio.Spread(),
                    ratio.Within(targets[k] - 1) ? "" : ", WIDE", targets[k], Verdict(ratio.median <= targets[k]));
    }
    std::printf("peak resident memory: %s\n", kBudgetText);
    const std::uint64_t pathChars = (skin / (std::to_wstring(kBenchSkinImages) + L".bmp")).wstring().size();
    for (int k = 0; k < 2; ++k) {
        const std::uint64_t budget = MemoryBudget(compressed, jobCounts[k], largest, blocks.size(), pathChars);
        const bool met = tool[k].peakBytes > 0 && tool[k].peakBytes <= budget;
        std::printf("  %2d job%s  %6.1f MiB of %.1f + 2 x %d x %.2f + 32 + %.1f = %6.1f MiB  %s\n",
                    jobCounts[k], jobCounts[k] == 1 ? " " : "s", tool[k].peakBytes / kMiB, compressed / kMiB,
                    jobCounts[k], largest / kMiB, blocks.size() * (kPerImage + kPerPathCharacter * pathChars) / kMiB,
                    budget / kMiB, Verdict(met));
    }
    // Two packs of the skin compared, which are the same, on as many jobs as
    // packing one took.
    std::printf("--compare of the two packs, against packing one on as many jobs: median of %d rounds\n",
                limits.least);
    bool comparedSame = true;
    const std::filesystem::path compareFigures = root.Child(L"compare.figures");
    const std::string firstPack = root.Child(L"jobs0.res").string();
    for (int k = 0; k < 2; ++k) {
        const ToolFigures compared = CompareRounds(jobCounts[k], {firstPack, root.Child(L"jobs1.res").string()},
                                                   limits.least, compareFigures);
        comparedSame = comparedSame && compared.written;
        const double seconds = MedianWithInterval(compared.seconds).median;
        const double packing = MedianWithInterval(tool[k].seconds).median;
        std::printf("  %2d job%s  %8.3f s, packing %8.3f s: %5.3f <= 0.25 %s   %6.1f MiB\n", jobCounts[k],
                    jobCounts[k] == 1 ? " " : "s", seconds, packing, seconds / packing,
                    Verdict(compared.written && seconds <= 0.25 * packing), compared.peakBytes / kMiB);
    }
    // The pack against its folder, which is read as packing reads it, but
    // not compressed.
    std::printf("--compare of a pack with its folder, against packing it on as many jobs: median of %d rounds\n",
                limits.least);
    for (int k = 0; k < 2; ++k) {
        const ToolFigures compared = CompareRounds(jobCounts[k], {firstPack, skin.string()}, limits.least,
                                                   compareFigures);
        comparedSame = comparedSame && compared.written;
        const double seconds = MedianWithInterval(compared.seconds).median;
        const double packing = MedianWithInterval(tool[k].seconds).median;
        std::printf("  %2d job%s  %8.3f s, packing %8.3f s: %5.3f%s   %6.1f MiB\n", jobCounts[k],
                    jobCounts[k] == 1 ? " " : "s", seconds, packing, seconds / packing,
                    compared.written ? "" : " (NOT THE SAME!)", compared.peakBytes / kMiB);
    }

    // One image of the skin changed, as a designer changes one: a fresh pack
    // of the changed skin in turns with an update of the pack of the skin
    // as it was, which the update gets back before each round.
    {
        const std::filesystem::path changed = skin / "75.bmp";
        Bytes image = ReadWholeFile(changed);
        for (std::size_t at = image.size() / 2; at < image.size() / 2 + 64; ++at)
            image[at] ^= 0x5A;
        WriteFileBytes(changed, image);
    }
    // The changed skin against the pack of the skin as it was, in words and
    // in a picture of the one element that differs.
    std::printf("--compare of the pack with the changed folder, drawing the difference: median of %d rounds\n",
                limits.least);
    for (int k = 0; k < 2; ++k) {
        const ToolFigures compared =
            CompareRounds(jobCounts[k], {firstPack, skin.string(), root.Child(L"changes.png").string()},
                          limits.least, compareFigures, 1);
        comparedSame = comparedSame && compared.written;
        std::printf("  %2d job%s  %8.3f s   %6.1f MiB%s\n", jobCounts[k], jobCounts[k] == 1 ? " " : "s",
                    MedianWithInterval(compared.seconds).median, compared.peakBytes / kMiB,
                    compared.written ? "" : " (NOT ONE DIFFERENCE DRAWN!)");
    }
    const int updateJobs[] = {1, 4};
    const double updateTargets[] = {0.10, 0.25};
    std::printf("--update after 1 of %zu images changed against a fresh pack, in turns, each on as many\n"
                "processors as jobs: the median of the rounds' ratios with its 95 %% interval; peak memory\n"
                "against the budget above\n",
                blocks.size());
    bool updatesSame = true;
    for (int k = 0; k < 2; ++k) {
        const int jobs = updateJobs[k];
        const std::filesystem::path freshPack = root.Child(L"fresh.res");
        const std::filesystem::path updatedPack = root.Child(L"updated.res");
        const FirstProcessors onJobs(jobs);
        ToolFigures fresh, updated;
        std::vector<double> ratio;
        for (int round = 0;
             round < limits.least || (round < limits.most && !MedianWithInterval(ratio).Within(updateTargets[k]));
             ++round) {
            RunTool(jobs, skin, freshPack, fresh);
            WriteFileBytes(updatedPack, tool[0].pack);
            RunTool(jobs, skin, updatedPack, updated, true);
            ratio.push_back(updated.seconds.back() / fresh.seconds.back());
        }
        updatesSame = updatesSame && fresh.written && updated.written && fresh.pack == updated.pack;
        const MedianInterval r = MedianWithInterval(ratio);
        const std::uint64_t budget = MemoryBudget(compressed, jobs, largest, blocks.size(), pathChars);
        std::printf("  %2d job%s %2zu rounds  update %6.3f s, fresh %6.3f s  %5.3f (%.3f-%.3f)  <= %.2f %s  "
                    "peak %6.1f MiB of %6.1f MiB %s%s\n",
                    jobs, jobs == 1 ? " " : "s", ratio.size(), MedianWithInterval(updated.seconds).median,
                    MedianWithInterval(fresh.seconds).median, r.median, r.low, r.high, updateTargets[k],
                    Verdict(r.median <= updateTargets[k]), updated.peakBytes / kMiB, budget / kMiB,
                    Verdict(updated.peakBytes > 0 && updated.peakBytes <= budget),
                    fresh.pack == updated.pack ? "" : " (PACKS DIFFER!)");
    }
    return samePacks && sameStreams && comparedSame && updatesSame ? 0 : 1;
}
