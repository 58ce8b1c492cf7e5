#include "cli/compare_command.h"

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "cli/compression_name.h"
#include "cli/entry_names.h"
#include "cli/left_out_reason.h"
#include "cli/out_of_memory.h"
#include "cli/output_directory.h"
#include "cli/overwritten_input.h"
#include "cli/shown_text.h"
#include "cli/undamaged_pack.h"
#include "cli/write_failure_report.h"
#include "base/replace_file.h"
#include "base/str.h"
#include "os/directories.h"
#include "os/files.h"
#include "os/paths.h"
#include "os/types.h"
#include "pack/folder_comparison.h"
#include "pack/image_files.h"
#include "pack/pack_comparison.h"
#include "pack/resource_builder.h"
#include "sheet/difference_picture.h"
#include "sheet/sheet_pages.h"

namespace {

constexpr char kNotCompared[] = "not compared";
constexpr char kNoPicture[] = "no picture drawn";
constexpr int kTrouble = 2;

// The folder's images as a conversion meets them: the file of each element
// it takes, in table order, and the files it leaves out with their reasons.
class FolderImages final : public ConversionListener {
public:
    FolderImages(ResourceBuilder& builder, ImageFiles taken) : builder(builder), taken(taken) {
        builder.SetConversionListener(this);
    }
    ~FolderImages() { builder.SetConversionListener(nullptr); }
    FolderImages(const FolderImages&) = delete;
    FolderImages& operator=(const FolderImages&) = delete;

    void ImageMet(const ImageEvent& image) override {
        const std::wstring path = image.path.c_str();
        switch (image.outcome) {
        case ImageEvent::Outcome::kTaken:
            files.push_back(path);
            return;
        case ImageEvent::Outcome::kNotedLater:
        case ImageEvent::Outcome::kBadName:
            return;
        case ImageEvent::Outcome::kLeftOutLater:
            for (auto file = files.begin(); file != files.end(); ++file)
                if (*file == path) {
                    files.erase(file);
                    break;
                }
            break;
        case ImageEvent::Outcome::kLeftOut:
            break;
        }
        leftOut.push_back(ShownText(path) + ": would be left out: " + LeftOutReason(image.findings, taken));
    }

    std::vector<std::wstring> files;    // of the elements taken, in table order
    std::vector<std::string> leftOut;  // the lines for the files left out

private:
    ResourceBuilder& builder;
    ImageFiles taken;
};

std::string SizeText(const BitmapFields& fields) {
    return std::to_string(fields.width) + " \u00d7 " + std::to_string(fields.height);
}

// "size 10 × 10, now 12 × 10; bit depth 8, now 24": each field that differs,
// as the first side has it and as the second does.
std::string FieldsText(unsigned fields, const BitmapFields& a, const BitmapFields& b) {
    std::string text;
    const auto add = [&text](const std::string& field, const std::string& was, const std::string& now) {
        text += (text.empty() ? "" : "; ") + field + " " + was + ", now " + now;
    };
    if (fields & kSizeDiffers)
        add("size", SizeText(a), SizeText(b));
    if (fields & kBitCountDiffers)
        add("bit depth", std::to_string(a.bitCount), std::to_string(b.bitCount));
    if (fields & kPaletteBytesDiffers)
        add("palette bytes", std::to_string(a.paletteBytes), std::to_string(b.paletteBytes));
    if (fields & kColoursUsedDiffers)
        add("colours used", std::to_string(a.coloursUsed), std::to_string(b.coloursUsed));
    if (fields & kCompressionDiffers)
        add("compression", CompressionName(a.compression), CompressionName(b.compression));
    return text;
}

std::string PixelsText(const ElementDifference& difference) {
    const PixelRectangle& r = difference.within;
    const unsigned long long n = difference.differingPixels;
    return std::to_string(n) + (n == 1 ? " pixel differs" : " pixels differ") + ", in " + std::to_string(r.width) +
           " \u00d7 " + std::to_string(r.height) + " at " + std::to_string(r.left) + ", " + std::to_string(r.top);
}

// The lines of one changed element, each a difference of its own.
std::vector<std::string> ChangeLines(const ElementDifference& difference, const BitmapFields& a,
                                     const BitmapFields& b) {
    std::vector<std::string> lines;
    const bool drawnAlike = difference.pixelsCounted && difference.differingPixels == 0;
    if (difference.fields != 0)
        lines.push_back(FieldsText(difference.fields, a, b) + (drawnAlike ? "; every pixel drawn alike" : ""));
    if (difference.paletteDiffers)
        lines.push_back("palette differs");
    if (difference.pixelsCounted && difference.differingPixels > 0)
        lines.push_back(PixelsText(difference));
    else if (difference.storedDiffers && difference.fields == 0)
        lines.push_back(drawnAlike ? "stored pixels differ, none as drawn" : "stored pixels differ");
    return lines;
}

// What is compared with the pack: another pack, or the pack a folder would make.
struct OtherSide {
    bool folder = false;
    FileBytes file;
    CheckedPack pack;
    ResourceBuilder builder;
    std::vector<BytesInMemory> blocks;
    std::vector<ComparedElement> elements;
    std::vector<std::wstring> files;  // a folder's images, each as its path
};

// Reads the folder as a conversion does, into `other`, each image compared
// by `comparison` as it is read; false, with the reason told, when it cannot
// be.
bool ReadFolder(const PackToolOptions& options, FolderComparison& comparison, OtherSide& other,
                std::unique_ptr<FolderImages>& images, std::FILE* err) {
    const ImageFiles taken = options.classicHeaders ? ImageFiles::kBmp : ImageFiles::kBmpAndPng;
    const ImageListing listing = ListImages(options.other.c_str(), taken);
    if (!listing.listed) {
        std::fprintf(err, "vantrel-pack: cannot read directory %s: %s; %s\n", ShownText(options.other).c_str(),
                     listing.failure.c_str(), kNotCompared);
        return false;
    }
    ResourceBuilder& builder = other.builder;
    builder.SetImageFiles(taken);
    builder.SetBitmapHeaders(options.classicHeaders ? BitmapHeaders::kClassic : BitmapHeaders::kWithLaterVersions);
    builder.SetHiRes(options.hiRes ? 1 : 0);
    images = std::make_unique<FolderImages>(builder, taken);
    builder.SetBlockInspector(&comparison);
    const bool prepared = listing.images.empty() || builder.PrepareFromListing(options.other.c_str(), listing.images);
    builder.SetBlockInspector(nullptr);
    if (!prepared) {
        // Only a file whose name has no '.' stops a conversion so.
        std::fprintf(err, "vantrel-pack: %s: a bitmap's name has no '.', so no pack would be made of it; %s\n",
                     ShownText(options.other).c_str(), kNotCompared);
        return false;
    }
    other.elements = PreparedElements(builder, other.blocks);
    for (const os::DirectoryEntry& image : listing.images)
        other.files.push_back(options.other + os::kPathSeparator + image.name);
    return true;
}

class Lines {
public:
    Lines(bool quiet, std::FILE* out) : quiet(quiet), out(out) {}
    void Add(const std::string& line) {
        ++count;
        if (!quiet)
            std::fprintf(out, "%s\n", line.c_str());
    }
    std::size_t Count() const { return count; }

private:
    bool quiet;
    std::FILE* out;
    std::size_t count = 0;
};

const char* ResolutionWord(std::uint16_t hiRes) {
    return hiRes == 0 ? "qVGA" : "VGA";
}

// A page of the picture that would destroy or join what is compared: one of
// the packs, an image of the folder, or a file inside the folder, which the
// next pack of it would take in. Said, with the page's name.
bool PageRefused(const std::wstring& page, const PackToolOptions& options, const OtherSide& other,
                 std::FILE* err) {
    if (IsTheInput(page, options.operand, "pack", kNoPicture, err))
        return true;
    if (!other.folder)
        return IsTheInput(page, options.other, "pack", kNoPicture, err);
    if (os::SameFile(OutputDirectory(page).c_str(), options.other.c_str())) {
        std::fprintf(err, "vantrel-pack: the picture %s is inside %s, which is compared; give a picture outside it\n",
                     ShownText(page).c_str(), ShownText(options.other).c_str());
        return true;
    }
    for (const std::wstring& file : other.files)
        if (IsTheInput(page, file, "image", kNoPicture, err))
            return true;
    return false;
}

// The picture's pages, each written whole or not at all, as the contact
// sheet's; false, with the reason told, when one could not be written.
bool DrawPictures(const std::vector<SheetLayout>& pages, DifferenceWriter& writer,
                  const PackToolOptions& options, std::FILE* err) {
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const std::wstring pageName = PageName(options.picture, static_cast<int>(i) + 1);
        ReplaceResult outcome;
        try {
            outcome = ReplaceFileContent(Str(pageName.c_str()),
                                         [&](os::FileHandle file) { return writer.Write(file, pages[i]); });
        } catch (const std::bad_alloc&) {
            std::fprintf(err, "vantrel-pack: %s; %s not written\n", OutOfMemoryText().c_str(),
                         ShownText(pageName).c_str());
            return false;
        }
        if (outcome.outcome != ReplaceOutcome::kReplaced) {
            ReportWriteFailure(outcome, pageName, writer.PngFailure(), err);
            return false;
        }
    }
    return true;
}

// `jobs` is set to the job count as soon as it is known.
int Compare(const PackToolOptions& options, std::FILE* out, std::FILE* err, int& jobs) {
    const std::string packName = ShownText(options.operand);
    const std::string otherName = ShownText(options.other);
    OtherSide other;
    other.builder.SetJobs(options.jobs);
    other.folder = os::IsDirectory(options.other.c_str());
    if (!other.folder && (options.hiRes || options.classicHeaders)) {
        // They say how a folder is read; a pack was read when it was made.
        std::fprintf(err, "vantrel-pack: %s with --compare goes only with a folder, and %s is none\n"
                          "Try 'vantrel-pack --help'.\n",
                     options.hiRes ? "--hi-res" : "--classic-headers", otherName.c_str());
        return kTrouble;
    }
    const bool picture = !options.picture.empty();
    if (picture && (!OutputDirectoryExists(options.picture, "picture's", "picture", err) ||
                    PageRefused(options.picture, options, other, err)))
        return kTrouble;
    // As many workers as a conversion would take, for the checks and the comparison.
    jobs = other.builder.GetJobs();
    FileBytes file;
    CheckedPack pack;
    if (!OpenUndamagedPack(options.operand, kNotCompared, file, pack, err, jobs))
        return kTrouble;
    const std::vector<ComparedElement> elements = PackElements(pack, file);
    std::unique_ptr<FolderImages> images;
    ElementComparison comparison;
    if (other.folder) {
        // Only the folder's elements that the picture draws are kept.
        FolderComparison folderComparison(elements, picture);
        if (!ReadFolder(options, folderComparison, other, images, err))
            return kTrouble;
        comparison = folderComparison.Comparison(other.elements);
    } else {
        if (!OpenUndamagedPack(options.other, kNotCompared, other.file, other.pack, err, jobs))
            return kTrouble;
        other.elements = PackElements(other.pack, other.file);
        comparison = CompareElements(elements, other.elements, jobs);
    }
    if (comparison.failed) {
        const std::string& side = comparison.failedFirst ? packName : otherName;
        const std::vector<ComparedElement>& sideElements = comparison.failedFirst ? elements : other.elements;
        EntryNames names;
        std::wstring name;
        for (std::size_t i = 0; i <= comparison.failedElement; ++i)
            name = names.Next(sideElements[i].id);
        std::fprintf(err, "vantrel-pack: %s: element %s: %s; %s\n", side.c_str(), ShownText(name).c_str(),
                     comparison.failure.c_str(), kNotCompared);
        return kTrouble;
    }
    // The names --extract gives, on each side.
    std::vector<std::string> firstNames, secondNames;
    EntryNames firstNaming, secondNaming;
    for (const ComparedElement& element : elements)
        firstNames.push_back(ShownText(firstNaming.Next(element.id)));
    for (const ComparedElement& element : other.elements)
        secondNames.push_back(ShownText(secondNaming.Next(element.id)));
    const bool filesKnown = other.folder && images->files.size() == other.elements.size();
    // The later pages' names, and the folder's images, are known only now;
    // each page is checked before anything is drawn.
    const DifferenceCells cells =
        picture ? DifferenceCellsOf(comparison, elements, other.elements, firstNames, secondNames) : DifferenceCells();
    const std::vector<SheetLayout> pages =
        cells.cells.empty() ? std::vector<SheetLayout>() : SplitIntoPages(LayOutSheet(cells.elements));
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (PageRefused(PageName(options.picture, static_cast<int>(i) + 1), options, other, err))
            return kTrouble;

    Lines lines(options.quiet, out);
    if (!other.folder && pack.header.hiRes != other.pack.header.hiRes)
        lines.Add(std::string("resolution ") + ResolutionWord(pack.header.hiRes) + ", now " +
                  ResolutionWord(other.pack.header.hiRes));
    for (const ElementDifference& difference : comparison.differences) {
        switch (difference.kind) {
        case ElementDifference::Kind::kOnlyInFirst:
            lines.Add("element " + firstNames[difference.first] + ": only in " + packName);
            break;
        case ElementDifference::Kind::kOnlyInSecond:
            lines.Add("element " + secondNames[difference.second] + ": only in " +
                      (filesKnown ? ShownText(images->files[difference.second]) : otherName));
            break;
        case ElementDifference::Kind::kChanged:
            for (const std::string& line : ChangeLines(difference, elements[difference.first].fields,
                                                       other.elements[difference.second].fields))
                lines.Add("element " + firstNames[difference.first] + ": " + line);
            break;
        }
    }
    if (images)
        for (const std::string& line : images->leftOut)
            lines.Add(line);
    if (comparison.orderDiffers)
        lines.Add("the elements both hold come in another order, from element " +
                  firstNames[comparison.firstMoved] + " on");
    const std::size_t differences = lines.Count();
    if (differences == 0) {
        std::fprintf(out, "%s and %s are the same: %zu element%s%s\n", packName.c_str(), otherName.c_str(),
                     elements.size(), elements.size() == 1 ? "" : "s", picture ? "; no picture drawn" : "");
        return 0;
    }
    DifferenceWriter writer(elements, other.elements, cells, [&](const ElementProblem& problem) {
        const DifferenceCell& cell = cells.cells[problem.element];
        const std::string& side = cell.shows == DifferenceCell::Shows::kSecond ? otherName : packName;
        const char* const label = cells.elements[problem.element].label.c_str();
        if (problem.tooLarge)
            std::fprintf(err, "vantrel-pack: %s: element %s: not drawn: larger than %d pixels a side\n",
                         side.c_str(), label, kLargestDrawnSide);
        else
            std::fprintf(err, "vantrel-pack: %s: element %s: %s; drawn as far as it goes\n", side.c_str(), label,
                         problem.problem.c_str());
    });
    if (!DrawPictures(pages, writer, options, err))
        return kTrouble;
    std::string drawn;
    if (picture)
        drawn = pages.empty() ? std::string("; no element to draw, ") + kNoPicture
                              : ", drawn in " + ShownText(options.picture) +
                                    (pages.size() == 1 ? "" : " and " + std::to_string(pages.size() - 1) +
                                                                  (pages.size() == 2 ? " more page" : " more pages"));
    std::fprintf(out, "%s and %s differ: %zu difference%s%s\n", packName.c_str(), otherName.c_str(), differences,
                 differences == 1 ? "" : "s", drawn.c_str());
    // A picture drawn only in part shows less than it should.
    return writer.AllDrawn() ? 1 : kTrouble;
}

}  // namespace

int RunComparison(const PackToolOptions& options, std::FILE* out, std::FILE* err) {
    // Memory that runs out is trouble, not a difference; fewer jobs hold
    // fewer elements at once.
    int jobs = 1;
    try {
        return Compare(options, out, err, jobs);
    } catch (const std::bad_alloc&) {
        std::fprintf(err, "vantrel-pack: %s; %s%s\n", OutOfMemoryText().c_str(), kNotCompared,
                     FewerJobsHint(jobs).c_str());
        return kTrouble;
    }
}
