/*
 * Draws a pack's entries as labelled cells on one or more PNG pages. The pack is opened and
 * checked first, its entries become sizes and labels, these are laid out and split into pages, and
 * one writer then draws page after page. Every page name is compared with the pack's before the
 * first page is written, so a refusal leaves no page behind. Progress and problems alike go to
 * `err`.
 */
#include "cli/contact_sheet_command.h"

#include <new>
#include <string>
#include <vector>

#include "base/replace_file.h"
#include "base/str.h"
#include "bitmap/pixel_decoder.h"
#include "cli/entry_names.h"
#include "cli/out_of_memory.h"
#include "cli/output_directory.h"
#include "cli/overwritten_input.h"
#include "cli/shown_text.h"
#include "cli/undamaged_pack.h"
#include "cli/write_failure_report.h"
#include "os/files.h"
#include "os/text.h"
#include "os/types.h"
#include "sheet/sheet_layout.h"
#include "sheet/sheet_pages.h"
#include "sheet/sheet_writer.h"

namespace {

// Keeps the order of `pack.entries`, so an index into the result is also the entry's index. One
// `EntryNames` serves the whole loop, because a name can depend on the identifiers that came
// before it.
std::vector<SheetElement> SheetElements(const CheckedPack& pack) {
    std::vector<SheetElement> elements;
    EntryNames names;
    for (const CheckedEntry& checked : pack.entries) {
        const CellSize size = DrawnSize(checked.entry);
        elements.push_back({size.width, size.height, os::ToUtf8(names.Next(checked.entry.id).c_str())});
    }
    return elements;
}

constexpr char kNoSheet[] = "no sheet written";

}  // namespace

int RunContactSheet(const PackToolOptions& options, std::FILE* err) {
    const std::string packName = ShownText(options.operand);
    const std::string sheetName = ShownText(options.sheet);
    // Covers the first page only, which is why the loop over the later pages starts at index 1.
    if (IsTheInput(options.sheet, options.operand, "pack", kNoSheet, err))
        return 1;
    FileBytes file;
    CheckedPack pack;
    if (!OpenUndamagedPack(options.operand, kNoSheet, file, pack, err) ||
        !OutputDirectoryExists(options.sheet, "sheet's", "sheet", err))
        return 1;

    const std::vector<SheetElement> elements = SheetElements(pack);
    const std::vector<SheetLayout> pages = SplitIntoPages(LayOutSheet(elements));
    // The later pages' names are known only now; each is checked before
    // anything is drawn.
    for (std::size_t i = 1; i < pages.size(); ++i)
        if (IsTheInput(PageName(options.sheet, static_cast<int>(i) + 1), options.operand, "pack", kNoSheet, err))
            return 1;
    // `problem.element` indexes `elements` across all pages, not the cells of the page being
    // drawn.
    SheetWriter writer(file, pack, elements, [&](const ElementProblem& problem) {
        const char* const label = elements[problem.element].label.c_str();
        if (problem.tooLarge)
            std::fprintf(err, "vantrel-pack: %s: element %s: not drawn: larger than %d pixels a side\n",
                         packName.c_str(), label, kLargestDrawnSide);
        else
            std::fprintf(err, "vantrel-pack: %s: element %s: %s; drawn as far as it goes\n", packName.c_str(),
                         label, problem.problem.c_str());
    });
    // Each page is written whole or not at all, like any output; pages left
    // from an earlier, longer sheet are no concern of this one.
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const SheetLayout& page = pages[i];
        const std::wstring pageName = PageName(options.sheet, static_cast<int>(i) + 1);
        // Declared outside the `try` because the outcome is examined after it.
        ReplaceResult outcome;
        try {
            // Inside the lambda `file` is the output's handle and hides the pack's bytes of the
            // same name.
            outcome = ReplaceFileContent(Str(pageName.c_str()),
                                         [&](os::FileHandle file) { return writer.Write(file, page); });
        } catch (const std::bad_alloc&) {
            // A cell as large as its image, say: the page is not written.
            std::fprintf(err, "vantrel-pack: %s; %s not written\n", OutOfMemoryText().c_str(),
                         ShownText(pageName).c_str());
            // Pages replaced in earlier rounds of the loop stay on disk.
            return 1;
        }
        if (outcome.outcome != ReplaceOutcome::kReplaced) {
            ReportWriteFailure(outcome, pageName, writer.PngFailure(), err);
            return 1;
        }
        // Quiet drops only these size lines; problems and failures are still told.
        if (options.quiet)
            continue;
        if (pages.size() == 1) {
            std::fprintf(err, "%s: %zu element%s on a sheet of %d x %d pixels\n", sheetName.c_str(),
                         elements.size(), elements.size() == 1 ? "" : "s", page.width, page.height);
            continue;
        }
        // `elements.size()` counts the whole pack, so a page's own count is summed from its rows:
        // rows of 5 and 3 cells give 8.
        std::size_t cells = 0;
        for (const SheetRow& row : page.rows) cells += row.cells.size();
        std::fprintf(err, "%s: %zu element%s on page %zu of %zu, %d x %d pixels\n", ShownText(pageName).c_str(),
                     cells, cells == 1 ? "" : "s", i + 1, pages.size(), page.width, page.height);
    }
    // By now every page is in place; 1 here means that some element was not drawn whole.
    return writer.AllDrawn() ? 0 : 1;
}
