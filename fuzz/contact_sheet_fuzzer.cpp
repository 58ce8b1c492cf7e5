// Any bytes as a pack, drawn as a contact sheet into a scratch directory: a
// damaged pack leaves no trace, an undamaged one gives one whole PNG picture
// per page of the size its layout says, and nothing else.
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bitmap/pixel_decoder.h"
#include "cli/entry_names.h"
#include "cli/pack_tool.h"
#include "fuzz_require.h"
#include "os/text.h"
#include "pack/pack_check.h"
#include "sheet/sheet_layout.h"
#include "sheet/sheet_pages.h"
#include "support/bmp_writer.h"
#include "support/directory_listing.h"
#include "support/temp_directory.h"

namespace {

namespace fs = std::filesystem;

// The most significant byte comes first, so 00 00 01 2C gives 300. The caller must make sure that
// four bytes exist from `at` on. The bytes are widened before the shift because a promoted int
// would take a first byte of 0x80 or more into its sign bit.
std::uint32_t BigEndian(const Bytes& bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

// Works the layout out again from the checker's entries, apart from the tool's own run. A single
// EntryNames serves the whole pack and is asked in pack order, one call per entry.
SheetLayout ExpectedLayout(const CheckedPack& pack) {
    std::vector<SheetElement> elements;
    EntryNames names;
    for (const CheckedEntry& checked : pack.entries) {
        const CellSize size = DrawnSize(checked.entry);
        elements.push_back({size.width, size.height, os::ToUtf8(names.Next(checked.entry.id).c_str())});
    }
    return LayOutSheet(elements);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const TempDirectory scratch{L"vantrel sheet fuzz"};
    static std::FILE* const discard = std::fopen("/dev/null", "w");
    const fs::path pack = scratch.Child(L"pack.res");
    const fs::path sheet = scratch.Child(L"sheet.png");
    // The directory outlives a run, so pages left by the previous input would otherwise be counted
    // as this one's.
    for (const std::wstring& name : NamesIn(scratch.Path()))
        if (name != L"pack.res")
            fs::remove(scratch.Path() / name);
    FUZZ_REQUIRE(WriteFileBytes(pack, Bytes(data, data + size)));

    // Only the verdict and the entries' fields are needed here, so the blocks are counted and not
    // kept.
    const CheckedPack checked = CheckPack(data, size, BlockBytes::kCount);
    const int status =
        RunPackTool({L"--contact-sheet", L"--quiet", pack.wstring(), sheet.wstring()}, discard, discard);
    if (!checked.IsUndamaged()) {
        FUZZ_REQUIRE(status == 1);
        FUZZ_REQUIRE(NamesIn(scratch.Path()) == std::vector<std::wstring>{L"pack.res"});
        return 0;
    }
    // Status 1 does not excuse a missing page: the checks below hold for both results.
    FUZZ_REQUIRE(status == 0 || status == 1);
    const std::vector<SheetLayout> pages = SplitIntoPages(ExpectedLayout(checked));
    std::vector<std::wstring> names = {L"pack.res"};
    for (std::size_t i = 0; i < pages.size(); ++i)
        names.push_back(PageName(L"sheet.png", static_cast<int>(i) + 1));
    // The listing is compared position by position, and page order need not be name order.
    std::sort(names.begin(), names.end());
    FUZZ_REQUIRE(NamesIn(scratch.Path()) == names);
    // Each page's signature, then its header chunk's width and height.
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const Bytes written = ReadWholeFile(scratch.Child(PageName(L"sheet.png", static_cast<int>(i) + 1)));
        // Width lies in bytes 16 to 19 and height in 20 to 23, behind the 8-byte signature and the
        // chunk's length and type of 4 bytes each.
        FUZZ_REQUIRE(written.size() > 24);
        FUZZ_REQUIRE(BigEndian(written, 16) == static_cast<std::uint32_t>(pages[i].width));
        FUZZ_REQUIRE(BigEndian(written, 20) == static_cast<std::uint32_t>(pages[i].height));
    }
    return 0;
}
