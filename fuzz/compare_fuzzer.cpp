// Any bytes as a pack for --compare. A pack that --list finds damaged is
// refused with 2; a sound one is the same as itself (0), and against a sound
// pack, or the folder it was made of (on two workers, each image compared as
// it is read), it is the same (0) or differs (1), never trouble; the good
// pack's own bytes are the same as both. Nothing is ever written beside the
// inputs.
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

// A sound pack of two images, and their folder, to compare the fuzzed one
// with.
struct FuzzPacks {
    FuzzPacks() {
        fs::create_directory(skin);
        BmpSpec bmp;
        bmp.width = 6;
        bmp.height = 3;
        FUZZ_REQUIRE(WriteFileBytes(skin / "1.bmp", BuildBmp(bmp)));
        bmp.bitCount = 8;
        FUZZ_REQUIRE(WriteFileBytes(skin / "2.bmp", BuildBmp(bmp)));
        FUZZ_REQUIRE(Run({L"-q", L"-o", good.wstring(), skin.wstring()}) == 0);
        goodBytes = ReadWholeFile(good);
    }

    static int Run(const std::vector<std::wstring>& arguments) {
        static std::FILE* const discard = std::fopen("/dev/null", "w");
        return RunPackTool(arguments, discard, discard);
    }

    const TempDirectory scratch{L"vantrel compare fuzz"};
    const fs::path skin = scratch.Child(L"skin");
    const fs::path good = scratch.Child(L"good.res");
    const fs::path fuzzed = scratch.Child(L"fuzzed.res");
    Bytes goodBytes;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const FuzzPacks packs;
    const Bytes bytes(data, data + size);
    FUZZ_REQUIRE(WriteFileBytes(packs.fuzzed, bytes));
    const bool sound = CheckPack(data, size, BlockBytes::kCount).IsUndamaged();
    const std::wstring fuzzed = packs.fuzzed.wstring(), good = packs.good.wstring();

    FUZZ_REQUIRE(FuzzPacks::Run({L"--compare", L"-q", fuzzed, fuzzed}) == (sound ? 0 : 2));
    for (const std::wstring& other : {good, packs.skin.wstring()}) {
        const int status = FuzzPacks::Run({L"--compare", L"-q", L"-j2", fuzzed, other});
        if (!sound)
            FUZZ_REQUIRE(status == 2);
        else if (bytes == packs.goodBytes)
            FUZZ_REQUIRE(status == 0);
        else
            FUZZ_REQUIRE(status == 0 || status == 1);
    }
    FUZZ_REQUIRE(NamesIn(packs.scratch.Path()) ==
                 (std::vector<std::wstring>{L"fuzzed.res", L"good.res", L"skin"}));
    return 0;
}
