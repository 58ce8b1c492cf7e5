/*
 * Lists one pack: its header and entry table on `out`, and what is wrong with it on `err`.
 * RunListing opens and checks the file, turns away one that is no pack, and then prints whatever
 * the check could gather, even from a damaged pack. The verdict comes last and decides the exit
 * code.
 */
#include "cli/list_command.h"

#include <vector>

#include "cli/compression_name.h"
#include "cli/pack_problem_report.h"
#include "cli/repeated_ids.h"
#include "cli/shown_text.h"
#include "pack/not_a_pack.h"
#include "pack/pack_check.h"
#include "base/file_bytes.h"

namespace {

// Finishes the line that RunListing began with the pack's name, and needs a pack whose header was
// read.
void PrintHeader(const CheckedPack& pack, unsigned long long fileSize, std::FILE* out) {
    const ResourceHeader& header = pack.header;
    std::fprintf(out, "size %llu bytes, magic 0x%08x, version %u, %s, %u %s, data at %u\n",
                 fileSize, static_cast<unsigned>(header.magic), header.version,
                 header.hiRes == 0   ? "low resolution (qVGA)"
                 : header.hiRes == 1 ? "high resolution (VGA)"
                                     : "unknown resolution",
                 header.count, header.count == 1 ? "entry" : "entries", static_cast<unsigned>(header.dataOffset));
}

void PrintEntries(const CheckedPack& pack, std::FILE* out) {
    // The widths must match those of the rows below. "compression" takes 15 columns there: one
    // digit, a blank and a name of 13, so a value of 10 or more shifts the last column by one.
    std::fprintf(out, "%5s %11s %10s %10s %6s %6s %4s %7s %7s %-15s %10s\n", "entry", "id", "size",
                 "offset", "width", "height", "bits", "palette", "colours", "compression", "inflated");
    std::size_t position = 0;
    for (const CheckedEntry& checked : pack.entries) {
        const ResourceEntry& e = checked.entry;
        // The dash stays for an entry that was not inflated, which keeps it apart from one of 0
        // bytes. The longest 64-bit count has 20 digits and fits with its terminating zero.
        char inflated[24] = "-";
        if (checked.inflated)
            std::snprintf(inflated, sizeof inflated, "%llu", checked.inflatedBytes);
        std::fprintf(out, "%5zu %11d %10u %10u %6d %6d %4u %7u %7u %u %-13s %10s\n", ++position,
                     static_cast<int>(e.id), static_cast<unsigned>(e.size),
                     static_cast<unsigned>(e.offset), static_cast<int>(e.width),
                     static_cast<int>(e.height), e.bitCount, static_cast<unsigned>(e.paletteBytes),
                     static_cast<unsigned>(e.coloursUsed), static_cast<unsigned>(e.compression),
                     CompressionName(e.compression), inflated);
    }
}

// The phone finds only one entry of an identifier: a warning, not a fault
// of the format.
void WarnAboutRepeatedIds(const std::string& name, const CheckedPack& pack, std::FILE* err) {
    // Filled in table order, so that a place in this list is also the entry's place in the table:
    // places 0 and 4 are told as "1, 5".
    std::vector<std::int32_t> ids;
    for (const CheckedEntry& checked : pack.entries)
        ids.push_back(checked.entry.id);
    for (const RepeatedId& repeated : FindRepeatedIds(ids)) {
        std::string places;
        for (const std::size_t place : repeated.places)
            places += (places.empty() ? "" : ", ") + std::to_string(place + 1);  // as --list counts
        std::fprintf(err, "vantrel-pack: warning: %s: element %d is in %zu entries: %s\n", name.c_str(),
                     static_cast<int>(repeated.id), repeated.places.size(), places.c_str());
    }
}

}  // namespace

int RunListing(const std::wstring& path, std::FILE* out, std::FILE* err) {
    const std::string name = ShownText(path);
    FileBytes file;
    if (!file.Open(path.c_str())) {
        std::fprintf(err, "vantrel-pack: cannot read %s: %s\n", name.c_str(), file.RefusalText().c_str());
        return 1;
    }
    const CheckedPack pack = CheckPack(file, BlockBytes::kCount);
    // Asked before anything goes to `out`, so a file of another kind leaves only the one line on
    // `err`.
    const std::string notAPack = NotAPackReason(file, pack);
    if (!notAPack.empty()) {
        std::fprintf(err, "vantrel-pack: %s: %s\n", name.c_str(), notAPack.c_str());
        return 1;
    }
    // No line end yet: either branch below completes the line, the second with the size alone when
    // there is no header to show.
    std::fprintf(out, "%s: ", name.c_str());
    if (pack.hasHeader)
        PrintHeader(pack, file.Size(), out);
    else
        std::fprintf(out, "size %llu bytes\n", file.Size());
    if (!pack.entries.empty())
        PrintEntries(pack, out);
    // Has no say in the exit code: a pack with repeated identifiers still returns 0 when it is
    // undamaged.
    WarnAboutRepeatedIds(name, pack, err);
    if (pack.IsUndamaged()) {
        std::fprintf(out, "%s: all checks passed\n", name.c_str());
        return 0;
    }
    ReportProblems(name, pack, err);
    return 1;
}
