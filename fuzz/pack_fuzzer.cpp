// One fuzzed file among good ones goes through the whole conversion: the
// directory is prepared and written by the builder, and the written pack must
// keep every rule of the format, hold the good images unchanged, and hold the
// fuzzed one exactly as the reader delivers it, or leave it out.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "bitmap/bitmap_reader.h"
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
// fuzzed file is 2.bmp, between them in the builder's order.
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

// What the reader makes of the fuzzed file: its block, or nothing.
bool ReadFuzzedBlock(const std::filesystem::path& path, std::vector<std::uint8_t>& block) {
    ByteBlock pixels, palette;
    BitmapDesc desc;
    if (ReadBitmapFile(path.wstring().c_str(), pixels, palette, desc) != kBitmapLoaded)
        return false;
    block.assign(palette.get(), palette.get() + (palette ? desc.paletteBytes : 0));
    block.insert(block.end(), pixels.get(), pixels.get() + desc.pixelBytes);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzSkin skin;
    const std::filesystem::path fuzzed = skin.directory.Child(L"2.bmp");
    const std::filesystem::path pack = skin.directory.Child(L"out.res");
    Require(WriteFileBytes(fuzzed, Bytes(data, data + size)));

    theBuilder.SetHiRes(size % 2);
    Require(theBuilder.PrepareFromDirectory(Str(skin.directory.Path().wstring().c_str())));
    Require(theBuilder.SetOutputFile(pack.wstring().c_str()));
    Require(theBuilder.WritePack());

    std::vector<std::uint8_t> bytes;
    Require(ReadFileBytes(pack.wstring().c_str(), bytes));
    const CheckedPack checked = CheckPack(bytes);
    for (const PackProblem& problem : checked.problems)
        std::fprintf(stderr, "pack_fuzzer: entry %d: %s\n", problem.entry, problem.text.c_str());
    Require(checked.IsUndamaged());
    Require(checked.header.hiRes == size % 2);

    std::vector<const std::vector<std::uint8_t>*> expected = {&skin.first.block};
    std::vector<std::int32_t> ids = {1};
    std::vector<std::uint8_t> fuzzedBlock;
    if (ReadFuzzedBlock(fuzzed, fuzzedBlock)) {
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
