#include "cli/contact_sheet_command.h"

#include <string>
#include <vector>

#include "base/replace_file.h"
#include "base/str.h"
#include "bitmap/pixel_decoder.h"
#include "cli/entry_names.h"
#include "cli/output_directory.h"
#include "cli/shown_text.h"
#include "cli/undamaged_pack.h"
#include "cli/write_failure_report.h"
#include "os/reasons.h"
#include "os/text.h"
#include "os/types.h"
#include "pack/block_inflater.h"
#include "sheet/cell_decoder.h"
#include "bitmap/png_writer.h"
#include "sheet/sheet_layout.h"
#include "sheet/sheet_pages.h"
#include "sheet/sheet_painter.h"

namespace {

std::vector<SheetElement> SheetElements(const CheckedPack& pack) {
    std::vector<SheetElement> elements;
    EntryNames names;
    for (const CheckedEntry& checked : pack.entries) {
        const CellSize size = DrawnSize(BitmapFieldsOf(checked.entry));
        elements.push_back({size.width, size.height, os::ToUtf8(names.Next(checked.entry.id).c_str())});
    }
    return elements;
}

// Draws the pack's elements row of cells by row of cells, each block
// inflated straight into its cell, and hands a page to libpng line by line.
class SheetWriter {
public:
    SheetWriter(PackBytes& bytes, const CheckedPack& pack,
                const std::vector<SheetElement>& elements, const std::string& packName, std::FILE* err)
        : bytes(bytes), pack(pack), elements(elements), packName(packName), err(err) {}

    bool Write(os::FileHandle file, const SheetLayout& layout) {
        PngWriter png(file);
        std::vector<std::uint8_t> line(3 * static_cast<std::size_t>(layout.width));
        int y = 0;
        const auto putBackground = [&](int until) {
            PaintBackground(line);
            for (; y < until; ++y)
                if (!png.WriteRow(line.data()))
                    return false;
            return true;
        };
        if (!png.Begin(layout.width, layout.height))
            return Failed(png);
        for (const SheetRow& row : layout.rows) {
            if (!putBackground(row.top))
                return Failed(png);
            const std::vector<RgbImage> images = DrawRow(row);
            for (int rowLine = 0; rowLine < row.height; ++rowLine, ++y) {
                PaintSheetLine(row, elements, images, rowLine, line);
                if (!png.WriteRow(line.data()))
                    return Failed(png);
            }
        }
        if (!putBackground(layout.height) || !png.Finish())
            return Failed(png);
        return true;
    }

    bool AllDrawn() const { return allDrawn; }
    const std::string& PngFailure() const { return pngFailure; }

private:
    std::vector<RgbImage> DrawRow(const SheetRow& row) {
        std::vector<RgbImage> images(row.cells.size());
        for (std::size_t i = 0; i < row.cells.size(); ++i) {
            const std::size_t index = row.cells[i].element;
            const char* const label = elements[index].label.c_str();
            if (LargerThanDrawn(BitmapFieldsOf(pack.entries[index].entry))) {
                allDrawn = false;
                std::fprintf(err, "vantrel-pack: %s: element %s: not drawn: larger than %d pixels a side\n",
                             packName.c_str(), label, kLargestDrawnSide);
                continue;
            }
            const std::string problem = DrawEntry(pack.entries[index], images[i]);
            if (problem.empty())
                continue;
            allDrawn = false;
            std::fprintf(err, "vantrel-pack: %s: element %s: %s; drawn as far as it goes\n",
                         packName.c_str(), label, problem.c_str());
        }
        return images;
    }

    std::string DrawEntry(const CheckedEntry& checked, RgbImage& image) {
        const ResourceEntry& entry = checked.entry;
        CellDecoder decoder(BitmapFieldsOf(entry), image);
        if (decoder.Done())
            return decoder.Finish();
        const auto sink = [&decoder](const std::uint8_t* inflated, std::size_t count) {
            return decoder.Take(inflated, count);
        };
        unsigned long long inflated = 0;
        const unsigned long long at = static_cast<unsigned long long>(pack.header.dataOffset) + entry.offset;
        const InflateOutcome outcome = InflateBlock(bytes, at, entry.size, checked.inflatedBytes, sink, inflated);
        // The check inflated the same block whole; since then the file can
        // have failed to read, or changed. A decoder that asked for no more
        // had what it needed.
        if (outcome == InflateOutcome::kUnreadable)
            return "its block could not be read again: " + bytes.FailureText();
        if (outcome != InflateOutcome::kComplete && outcome != InflateOutcome::kSinkFailed)
            return "its block no longer inflates as it did when the pack was checked";
        return decoder.Finish();
    }

    bool Failed(const PngWriter& png) {
        pngFailure = png.Failure();
        return false;
    }

    PackBytes& bytes;
    const CheckedPack& pack;
    const std::vector<SheetElement>& elements;
    const std::string& packName;
    std::FILE* const err;
    bool allDrawn = true;
    std::string pngFailure;
};

}  // namespace

int RunContactSheet(const PackToolOptions& options, std::FILE* err) {
    const std::string packName = ShownText(options.operand);
    const std::string sheetName = ShownText(options.sheet);
    PackFile file;
    CheckedPack pack;
    if (!OpenUndamagedPack(options.operand, "no sheet written", file, pack, err) ||
        !OutputDirectoryExists(options.sheet, "sheet's", "sheet", err))
        return 1;

    const std::vector<SheetElement> elements = SheetElements(pack);
    const std::vector<SheetLayout> pages = SplitIntoPages(LayOutSheet(elements));
    SheetWriter writer(file, pack, elements, packName, err);
    // Each page is written whole or not at all, like any output; pages left
    // from an earlier, longer sheet are no concern of this one.
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const SheetLayout& page = pages[i];
        const std::wstring pageName = PageName(options.sheet, static_cast<int>(i) + 1);
        const ReplaceOutcome outcome = ReplaceFileContent(
            Str(pageName.c_str()), [&](os::FileHandle file) { return writer.Write(file, page); });
        if (outcome != ReplaceOutcome::kReplaced) {
            ReportWriteFailure(outcome, pageName,
                               writer.PngFailure().empty() ? os::LastFailureText() : writer.PngFailure(),
                               err);
            return 1;
        }
        if (options.quiet)
            continue;
        if (pages.size() == 1) {
            std::fprintf(err, "%s: %zu elements on a sheet of %d x %d pixels\n", sheetName.c_str(),
                         elements.size(), page.width, page.height);
            continue;
        }
        std::size_t cells = 0;
        for (const SheetRow& row : page.rows) cells += row.cells.size();
        std::fprintf(err, "%s: %zu elements on page %zu of %zu, %d x %d pixels\n", ShownText(pageName).c_str(),
                     cells, i + 1, pages.size(), page.width, page.height);
    }
    return writer.AllDrawn() ? 0 : 1;
}
