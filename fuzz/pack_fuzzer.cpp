// One fuzzed file among good ones goes through the whole conversion, as a
// PNG file when it starts as one and as a BMP file otherwise: the directory
// is prepared and written by the builder (the window's way), or packed by
// vantrel-pack's command line (its streamed run), chosen by the input's
// length. The written pack must keep every rule of the format, hold the good
// images unchanged, and hold the fuzzed one exactly as its reader delivers
// it, or leave it out.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bitmap/bitmap_reader.h"
#include "bitmap/png_reader.h"
#include "cli/pack_tool.h"
#include "pack/image_files.h"
#include "pack/pack_check.h"
#include "pack/resource_builder.h"
#include "support/bmp_writer.h"
#include "support/file_bytes.h"
#include "support/temp_directory.h"

namespace {

#define Require(condition) RequireThat(condition, #condition)

void RequireThat(bool condition, const char* what) {
    if (condition)
        return;
    std::fprintf(stderr, "pack_fuzzer: %s does not hold\n", what);
    std::abort();
}

struct GoodImage {
    Bytes file;
    Bytes block;  // palette, then pixels: what the pack must hold
};

// An image with the 40-byte header, so its palette is stored as the pack
// holds it.
GoodImage MakeGoodImage(std::int32_t width, std::int32_t height, std::uint16_t bitCount,
                        std::uint32_t coloursUsed) {
    BmpSpec bmp;
    bmp.width = width;
    bmp.height = height;
    bmp.bitCount = bitCount;
    bmp.coloursUsed = coloursUsed;
    GoodImage image{BuildBmp(bmp), DefaultPalette(bmp)};
    const Bytes pixels = DefaultPixels(bmp);
    image.block.insert(image.block.end(), pixels.begin(), pixels.end());
    return image;
}

// The directory of the run, with the good images 1.bmp and 3.bmp; the
// fuzzed file is 2.bmp or 2.png, between them in the builder's order.
class FuzzSkin {
public:
    FuzzSkin() : first(MakeGoodImage(5, 3, 8, 16)), third(MakeGoodImage(3, 2, 4, 3)) {
        Require(WriteFileBytes(directory.Child(L"1.bmp"), first.file));
        Require(WriteFileBytes(directory.Child(L"3.bmp"), third.file));
    }

    const TempDirectory directory{L"vantrel pack fuzz"};
    const GoodImage first;
    const GoodImage third;
};

bool StartsAsPng(const std::uint8_t* data, std::size_t size) {
    static const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return size >= sizeof signature && std::memcmp(data, signature, sizeof signature) == 0;
}

// What the reader of its kind makes of the fuzzed file: its block, or nothing.
bool ReadFuzzedBlock(const std::filesystem::path& path, bool png, BitmapHeaders headers,
                     std::vector<std::uint8_t>& block) {
    BitmapDesc desc;
    if (png) {
        BitmapBlock read;
        BitmapFindings findings;
        if (ReadPngInto(path.wstring().c_str(), read, desc, findings) != kBitmapLoaded)
            return false;
        block.assign(read.Data(), read.Data() + desc.paletteBytes + desc.pixelBytes);
        return true;
    }
    ByteBlock pixels, palette;
    if (ReadBitmapFile(path.wstring().c_str(), pixels, palette, desc, headers) != kBitmapLoaded)
        return false;
    block.assign(palette.get(), palette.get() + (palette ? desc.paletteBytes : 0));
    block.insert(block.end(), pixels.get(), pixels.get() + desc.pixelBytes);
    return true;
}

// The pack written by the builder as the window writes it: the classic
// headers only, and PNG files taken where the fuzzed file is one. Every
// setting is made anew: the command line sets the same builder its way.
void PackWithBuilder(const TempDirectory& directory, const std::filesystem::path& pack, bool hiRes, bool png) {
    theBuilder.SetHiRes(hiRes);
    theBuilder.SetBitmapHeaders(BitmapHeaders::kClassic);
    theBuilder.SetImageFiles(png ? ImageFiles::kBmpAndPng : ImageFiles::kBmp);
    theBuilder.SetJobs(0);
    Require(theBuilder.PrepareFromDirectory(Str(directory.Path().wstring().c_str())));
    Require(theBuilder.SetOutputFile(pack.wstring().c_str()));
    Require(theBuilder.WritePack());
}

// The pack written by vantrel-pack, which takes the later headers too: the
// good images always make one.
void PackWithCommandLine(const TempDirectory& directory, const std::filesystem::path& pack, bool hiRes) {
    static std::FILE* const discard = std::fopen("/dev/null", "w");
    std::vector<std::wstring> arguments = {L"--quiet", L"--jobs", L"2", L"-o", pack.wstring(),
                                           directory.Path().wstring()};
    if (hiRes)
        arguments.insert(arguments.begin(), L"--hi-res");
    Require(RunPackTool(arguments, discard, discard) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzSkin skin;
    const bool png = StartsAsPng(data, size);
    const std::filesystem::path fuzzed = skin.directory.Child(png ? L"2.png" : L"2.bmp");
    std::filesystem::remove(skin.directory.Child(png ? L"2.bmp" : L"2.png"));
    const std::filesystem::path pack = skin.directory.Child(L"out.res");
    Require(WriteFileBytes(fuzzed, Bytes(data, data + size)));

    const bool hiRes = size % 2 == 1;
    const bool commandLine = size / 2 % 2 == 1;
    if (commandLine)
        PackWithCommandLine(skin.directory, pack, hiRes);
    else
        PackWithBuilder(skin.directory, pack, hiRes, png);

    std::vector<std::uint8_t> bytes;
    Require(ReadFileBytes(pack.wstring().c_str(), bytes));
    const CheckedPack checked = CheckPack(bytes);
    for (const PackProblem& problem : checked.problems)
        std::fprintf(stderr, "pack_fuzzer: entry %d: %s\n", problem.entry, problem.text.c_str());
    Require(checked.IsUndamaged());
    Require(checked.header.hiRes == (hiRes ? 1 : 0));

    std::vector<const std::vector<std::uint8_t>*> expected = {&skin.first.block};
    std::vector<std::int32_t> ids = {1};
    std::vector<std::uint8_t> fuzzedBlock;
    if (ReadFuzzedBlock(fuzzed, png, commandLine ? BitmapHeaders::kWithLaterVersions : BitmapHeaders::kClassic,
                        fuzzedBlock)) {
        expected.push_back(&fuzzedBlock);
        ids.push_back(2);
    }
    expected.push_back(&skin.third.block);
    ids.push_back(3);

    Require(checked.entries.size() == expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        Require(checked.entries[i].entry.id == ids[i]);
        Require(checked.entries[i].bytes == *expected[i]);
    }
    return 0;
}
