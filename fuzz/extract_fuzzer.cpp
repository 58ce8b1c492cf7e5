// Any bytes as a pack. The checker gives the same verdict whether it keeps
// the blocks or only counts them. Extraction into a scratch directory writes
// nothing outside it: a damaged pack leaves no trace at all, an undamaged one
// gives exactly one whole file per entry and no temporary file. An input of
// even length is extracted as BMP files (the headers rebuilt from the entry,
// then the block's bytes), one of odd length with --png unless its pictures
// are large (kMostPngPixels): a file for every
// entry the PNG writer does not refuse, which reads back at the entry's size,
// with the entry's pixels where it keeps their kind.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bitmap/bitmap_layout.h"
#include "bitmap/bitmap_reader.h"
#include "bitmap/extracted_bitmap.h"
#include "bitmap/extracted_png.h"
#include "bitmap/png_reader.h"
#include "cli/pack_tool.h"
#include "fuzz_require.h"
#include "pack/pack_check.h"
#include "support/bmp_writer.h"
#include "support/directory_listing.h"
#include "support/temp_directory.h"

namespace {

namespace fs = std::filesystem;

// What a file must hold for one entry: its rebuilt headers, then the block.
Bytes ExpectedFile(const CheckedEntry& checked) {
    const auto pixelBytes = static_cast<std::uint32_t>(checked.bytes.size() - checked.entry.paletteBytes);
    const auto headers = ExtractedBitmapHeaders(checked.entry, pixelBytes);
    Bytes file(headers.begin(), headers.end());
    file.insert(file.end(), checked.bytes.begin(), checked.bytes.end());
    return file;
}

void CheckSameVerdict(const CheckedPack& kept, const CheckedPack& counted) {
    FUZZ_REQUIRE(kept.problems.size() == counted.problems.size());
    for (std::size_t i = 0; i < kept.problems.size(); ++i)
        FUZZ_REQUIRE(kept.problems[i].fault == counted.problems[i].fault);
    FUZZ_REQUIRE(kept.entries.size() == counted.entries.size());
    for (std::size_t i = 0; i < kept.entries.size(); ++i) {
        FUZZ_REQUIRE(kept.entries[i].inflatedBytes == kept.entries[i].bytes.size());
        FUZZ_REQUIRE(counted.entries[i].inflatedBytes == kept.entries[i].inflatedBytes);
        FUZZ_REQUIRE(counted.entries[i].bytes.empty());
    }
}

// The file names of the entries, in the pack's order, as the extraction
// numbers repeated ids.
std::vector<fs::path> EntryFileNames(const CheckedPack& pack, const char* ending) {
    std::map<std::int32_t, int> seen;
    std::vector<fs::path> names;
    for (const CheckedEntry& checked : pack.entries) {
        const int earlier = seen[checked.entry.id]++;
        names.push_back(std::to_string(checked.entry.id) + (earlier > 0 ? "." + std::to_string(earlier) : "") +
                        ending);
    }
    return names;
}

// Every entry's file in `out`, whole; and where the reader takes the file
// back, it delivers the entry's block.
void CheckExtracted(const CheckedPack& pack, const fs::path& out) {
    const std::vector<fs::path> names = EntryFileNames(pack, ".bmp");
    std::vector<std::wstring> expected;
    for (std::size_t i = 0; i < pack.entries.size(); ++i) {
        const CheckedEntry& checked = pack.entries[i];
        const fs::path& name = names[i];
        expected.push_back(name.wstring());
        FUZZ_REQUIRE(ReadWholeFile(out / name) == ExpectedFile(checked));

        ByteBlock pixels, palette;
        BitmapDesc desc;
        if (ReadBitmapFile((out / name).wstring().c_str(), pixels, palette, desc) != kBitmapLoaded)
            continue;
        Bytes block(palette.get(), palette.get() + (palette ? desc.paletteBytes : 0));
        block.insert(block.end(), pixels.get(), pixels.get() + desc.pixelBytes);
        FUZZ_REQUIRE(block == checked.bytes);
        FUZZ_REQUIRE(desc.width == checked.entry.width && desc.height == checked.entry.height);
    }
    std::sort(expected.begin(), expected.end());
    FUZZ_REQUIRE(NamesIn(out) == expected);
}

// Pixel `x` of a row of `bitCount`-bit pixels, as its bytes (up to three).
std::uint32_t PixelOf(const std::uint8_t* row, std::int32_t x, int bitCount) {
    if (bitCount >= 8) {
        std::uint32_t value = 0;
        for (int i = 0; i < bitCount / 8; ++i)
            value = value << 8 | row[x * (bitCount / 8) + i];
        return value;
    }
    const int perByte = 8 / bitCount;
    const int shift = 8 - bitCount * (x % perByte + 1);
    return row[x / perByte] >> shift & ((1u << bitCount) - 1);
}

// Pictures larger than this are only checked for being there: reading one
// back whole would take more memory than a fuzz run allows.
constexpr long long kLargestReadBack = 1 << 20;

// Beyond this many pixels in the pictures of a pack, the pack is extracted
// as BMP files: writing such pictures took a second or more a run, which
// starved the search (extract_png_memory_test.sh writes large ones).
// Entries that the PNG writer refuses cost nothing and are not counted.
constexpr long long kMostPngPixels = 1 << 22;

long long PngPixels(const CheckedPack& pack) {
    long long pixels = 0;
    for (const CheckedEntry& checked : pack.entries)
        if (ExtractedPngRefusal(checked.entry, checked.inflatedBytes).empty())
            pixels += static_cast<long long>(checked.entry.width) * std::abs(static_cast<long long>(checked.entry.height));
    return pixels;
}

// With --png: a file for each entry that the writer takes, none for the
// others. Read back, a picture has the entry's size; an uncompressed entry
// that it keeps at its depth has its pixels (the row padding and the
// palette, which may grow, aside).
void CheckExtractedPng(const CheckedPack& pack, const fs::path& out, int status) {
    const std::vector<fs::path> names = EntryFileNames(pack, ".png");
    std::vector<std::wstring> expected;
    bool refused = false;
    for (std::size_t i = 0; i < pack.entries.size(); ++i) {
        const CheckedEntry& checked = pack.entries[i];
        const ResourceEntry& entry = checked.entry;
        if (!ExtractedPngRefusal(entry, checked.inflatedBytes).empty()) {
            refused = true;
            continue;
        }
        expected.push_back(names[i].wstring());
        if (static_cast<long long>(entry.width) * std::abs(static_cast<long long>(entry.height)) > kLargestReadBack)
            continue;
        BitmapBlock back;
        BitmapDesc desc;
        BitmapFindings findings;
        FUZZ_REQUIRE(ReadPngInto((out / names[i]).wstring().c_str(), back, desc, findings) == kBitmapLoaded);
        FUZZ_REQUIRE(desc.width == entry.width && desc.height == std::abs(entry.height));
        if (entry.compression != 0 || desc.bitCount != entry.bitCount)
            continue;
        const std::size_t stride = bitmap_layout::RowBytes(entry.width, entry.bitCount);
        for (std::int32_t y = 0; y < desc.height; ++y) {
            // Both are bottom-up unless the entry is stored top-down.
            const std::int32_t storedRow = entry.height < 0 ? desc.height - 1 - y : y;
            const std::uint8_t* stored = checked.bytes.data() + entry.paletteBytes + storedRow * stride;
            const std::uint8_t* read = back.Data() + desc.paletteBytes + y * stride;
            for (std::int32_t x = 0; x < entry.width; ++x)
                FUZZ_REQUIRE(PixelOf(read, x, desc.bitCount) == PixelOf(stored, x, entry.bitCount));
        }
    }
    FUZZ_REQUIRE(status == (refused ? 1 : 0));
    std::sort(expected.begin(), expected.end());
    FUZZ_REQUIRE(NamesIn(out) == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const TempDirectory scratch{L"vantrel extract fuzz"};
    static std::FILE* const discard = std::fopen("/dev/null", "w");
    const fs::path pack = scratch.Child(L"pack.res");
    const fs::path top = scratch.Child(L"out");
    const fs::path out = top / "skin";
    fs::remove_all(top);
    FUZZ_REQUIRE(WriteFileBytes(pack, Bytes(data, data + size)));

    const CheckedPack kept = CheckPack(data, size, BlockBytes::kKeep);
    CheckSameVerdict(kept, CheckPack(data, size, BlockBytes::kCount));

    const bool png = size % 2 == 1 && PngPixels(kept) <= kMostPngPixels;
    std::vector<std::wstring> arguments = {L"--extract", L"--quiet", pack.wstring(), out.wstring()};
    if (png)
        arguments.insert(arguments.begin() + 1, L"--png");
    const int status = RunPackTool(arguments, discard, discard);
    if (!kept.IsUndamaged()) {
        FUZZ_REQUIRE(status == 1);
        FUZZ_REQUIRE(NamesIn(scratch.Path()) == std::vector<std::wstring>{L"pack.res"});
        return 0;
    }
    FUZZ_REQUIRE(NamesIn(scratch.Path()) == (std::vector<std::wstring>{L"out", L"pack.res"}));
    FUZZ_REQUIRE(NamesIn(top) == std::vector<std::wstring>{L"skin"});
    if (png) {
        CheckExtractedPng(kept, out, status);
        return 0;
    }
    FUZZ_REQUIRE(status == 0);
    CheckExtracted(kept, out);
    return 0;
}
