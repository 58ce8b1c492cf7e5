// Any bytes as a pack. The checker gives the same verdict whether it keeps
// the blocks or only counts them. Extraction into a scratch directory writes
// nothing outside it: a damaged pack leaves no trace at all, an undamaged one
// gives exactly one whole file per entry (the headers rebuilt from the
// entry, then the block's bytes) and no temporary file.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bitmap/bitmap_reader.h"
#include "bitmap/extracted_bitmap.h"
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

// Every entry's file in `out`, whole; and where the reader takes the file
// back, it delivers the entry's block.
void CheckExtracted(const CheckedPack& pack, const fs::path& out) {
    std::map<std::int32_t, int> seen;
    std::vector<std::wstring> expected;
    for (const CheckedEntry& checked : pack.entries) {
        const int earlier = seen[checked.entry.id]++;
        const fs::path name = std::to_string(checked.entry.id) +
                              (earlier > 0 ? "." + std::to_string(earlier) : "") + ".bmp";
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

    const int status = RunPackTool({L"--extract", L"--quiet", pack.wstring(), out.wstring()}, discard, discard);
    if (!kept.IsUndamaged()) {
        FUZZ_REQUIRE(status == 1);
        FUZZ_REQUIRE(NamesIn(scratch.Path()) == std::vector<std::wstring>{L"pack.res"});
        return 0;
    }
    FUZZ_REQUIRE(status == 0);
    FUZZ_REQUIRE(NamesIn(scratch.Path()) == (std::vector<std::wstring>{L"out", L"pack.res"}));
    FUZZ_REQUIRE(NamesIn(top) == std::vector<std::wstring>{L"skin"});
    CheckExtracted(kept, out);
    return 0;
}
