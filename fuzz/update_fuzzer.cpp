// Any bytes as the pack that --update starts from, or (an input that starts
// with 1) the skin's own fresh pack with the input's rest written over it at
// the offset its next two bytes give, so that the search starts from blocks
// that are reused and damages them. Whatever the old pack holds, the
// update writes a sound pack of the same images as a fresh run, with the
// same status and nothing left beside it: an old block is taken only when it
// inflates to the image's bytes, so a hostile pack may change how a block is
// deflated, never what it holds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/pack_tool.h"
#include "fuzz_require.h"
#include "pack/pack_check.h"
#include "support/bmp_writer.h"
#include "support/directory_listing.h"
#include "support/temp_directory.h"

namespace {

namespace fs = std::filesystem;

BmpSpec Image(std::int32_t width, std::int32_t height, std::uint16_t bitCount) {
    BmpSpec bmp;
    bmp.width = width;
    bmp.height = height;
    bmp.bitCount = bitCount;
    return bmp;
}

// A skin of a few images, 2 given twice, and its fresh pack, checked.
struct FuzzSkin {
    FuzzSkin() {
        fs::create_directory(skin);
        FUZZ_REQUIRE(WriteFileBytes(skin / "1.bmp", BuildBmp(Image(5, 3, 8))));
        FUZZ_REQUIRE(WriteFileBytes(skin / "2.bmp", BuildBmp(Image(7, 4, 24))));
        FUZZ_REQUIRE(WriteFileBytes(skin / "2a.bmp", BuildBmp(Image(7, 4, 24))));
        FUZZ_REQUIRE(WriteFileBytes(skin / "3.bmp", BuildBmp(Image(9, 2, 4))));
        status = Run({L"-q", L"-o", fresh.wstring(), skin.wstring()});
        FUZZ_REQUIRE(status == 0);
        const Bytes bytes = ReadWholeFile(fresh);
        packed = CheckPack(bytes.data(), bytes.size(), BlockBytes::kKeep);
        FUZZ_REQUIRE(packed.IsUndamaged());
    }

    static int Run(const std::vector<std::wstring>& arguments) {
        static std::FILE* const discard = std::fopen("/dev/null", "w");
        return RunPackTool(arguments, discard, discard);
    }

    const TempDirectory scratch{L"vantrel update fuzz"};
    const fs::path skin = scratch.Child(L"skin");
    const fs::path fresh = scratch.Child(L"fresh.res");
    const fs::path out = scratch.Child(L"out");
    int status = 0;
    CheckedPack packed;
};

Bytes OldPack(const FuzzSkin& skin, const std::uint8_t* data, std::size_t size) {
    if (size < 3 || data[0] != 1)
        return Bytes(data, data + size);
    Bytes old = ReadWholeFile(skin.fresh);
    const std::size_t at = (data[1] << 8 | data[2]) % (old.size() + 1);
    old.resize(std::max(old.size(), at + size - 3));
    std::copy(data + 3, data + size, old.begin() + static_cast<std::ptrdiff_t>(at));
    return old;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const FuzzSkin skin;
    fs::remove_all(skin.out);
    fs::create_directory(skin.out);
    const fs::path pack = skin.out / "pack.res";
    FUZZ_REQUIRE(WriteFileBytes(pack, OldPack(skin, data, size)));

    const int status = FuzzSkin::Run({L"--update", L"-q", L"-o", pack.wstring(), skin.skin.wstring()});
    FUZZ_REQUIRE(status == skin.status);
    FUZZ_REQUIRE(NamesIn(skin.out) == std::vector<std::wstring>{L"pack.res"});

    const Bytes bytes = ReadWholeFile(pack);
    const CheckedPack updated = CheckPack(bytes.data(), bytes.size(), BlockBytes::kKeep);
    FUZZ_REQUIRE(updated.IsUndamaged());
    FUZZ_REQUIRE(updated.header.hiRes == skin.packed.header.hiRes);
    FUZZ_REQUIRE(updated.entries.size() == skin.packed.entries.size());
    for (std::size_t i = 0; i < updated.entries.size(); ++i) {
        const ResourceEntry& got = updated.entries[i].entry;
        const ResourceEntry& want = skin.packed.entries[i].entry;
        FUZZ_REQUIRE(got.id == want.id && got.width == want.width && got.height == want.height);
        FUZZ_REQUIRE(got.bitCount == want.bitCount && got.paletteBytes == want.paletteBytes);
        FUZZ_REQUIRE(got.coloursUsed == want.coloursUsed && got.compression == want.compression);
        FUZZ_REQUIRE(updated.entries[i].bytes == skin.packed.entries[i].bytes);
    }
    return 0;
}
