#include "cli/convert_command.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "base/info_log.h"
#include "base/replace_file.h"
#include "cli/conversion_warnings.h"
#include "cli/left_out_reason.h"
#include "cli/out_of_memory.h"
#include "cli/output_directory.h"
#include "cli/shown_text.h"
#include "cli/stream_log_target.h"
#include "cli/write_failure_report.h"
#include "os/reasons.h"
#include "os/types.h"
#include "pack/image_files.h"
#include "pack/resource_builder.h"

namespace {

class AttachedLog {
public:
    explicit AttachedLog(InfoLogTarget* target) { theInfoLog.Attach(target); }
    ~AttachedLog() { theInfoLog.Attach(nullptr); }
    AttachedLog(const AttachedLog&) = delete;
    AttachedLog& operator=(const AttachedLog&) = delete;
};

// What a quiet run keeps of the builder's lines: those that say why no
// pack was written, which nothing else says.
class RefusalsOnly : public InfoLogTarget {
public:
    explicit RefusalsOnly(std::FILE* err) : lines(err) {}
    void AddLine(const Str& text) override {
        static const wchar_t* const kRefusals[] = {kNoOutputFileLine, kEmptyTableLine, kTooManyImagesLine};
        for (const wchar_t* refusal : kRefusals)
            if (text == refusal) {
                lines.AddLine(text);
                return;
            }
    }

private:
    StreamLogTarget lines;
};

// Hears of every image the conversion meets: gives each one left out its
// reason, on a line of its own after the builder's two (which a quiet run,
// dropping the progress lines, shows here itself), and keeps the images
// packed for the warnings.
class ImageReporter : public ConversionListener {
public:
    ImageReporter(std::FILE* err, bool quiet, ImageFiles taken) : err(err), quiet(quiet), taken(taken) {
        theBuilder.SetConversionListener(this);
    }
    ~ImageReporter() { theBuilder.SetConversionListener(nullptr); }
    ImageReporter(const ImageReporter&) = delete;
    ImageReporter& operator=(const ImageReporter&) = delete;

    void ImageMet(const ImageEvent& image) override {
        const std::wstring path = image.path.c_str();
        switch (image.outcome) {
        case ImageEvent::Outcome::kTaken:
            packed.push_back({path, image.id, image.findings});
            return;
        case ImageEvent::Outcome::kBadName:
            return;
        case ImageEvent::Outcome::kNotedLater:
            for (PackedImage& taken : packed)
                if (taken.path == path)
                    for (const std::string& chunk : image.findings.damagedChunks)
                        taken.findings.damagedChunks.push_back(chunk);
            return;
        case ImageEvent::Outcome::kLeftOutLater:
            // Taken at first, then given up.
            packed.erase(std::remove_if(packed.begin(), packed.end(),
                                        [&](const PackedImage& taken) { return taken.path == path; }),
                         packed.end());
            break;
        case ImageEvent::Outcome::kLeftOut:
            break;
        }
        if (quiet) {
            PrintLine(LeftOutLine(image.path));
            PrintLine(kExcludedLine);
        }
        std::fprintf(err, "vantrel-pack: %s: %s\n", ShownText(image.path.c_str()).c_str(),
                     LeftOutReason(image.findings, taken).c_str());
        ++leftOut;
    }

    const std::vector<PackedImage>& Packed() const { return packed; }
    std::size_t LeftOutCount() const { return leftOut; }

private:
    void PrintLine(const Str& line) const {
        std::fprintf(err, "%s\n", ShownText(line.c_str()).c_str());
    }

    std::FILE* err;
    bool quiet;
    ImageFiles taken;
    std::vector<PackedImage> packed;
    std::size_t leftOut = 0;
};

// What a conversion that updated `pack` found there, when it was not a
// sound pack: the pack is right all the same, since only proved blocks are
// taken.
void ReportOldPack(const BlockReuse& reuse, const std::string& pack, std::FILE* err) {
    const std::string reason = ShownText(reuse.reason.c_str());
    switch (reuse.oldPack) {
    case BlockReuse::OldPack::kNone:
    case BlockReuse::OldPack::kSound:
        return;
    case BlockReuse::OldPack::kMissing:
        std::fprintf(err, "vantrel-pack: %s does not exist yet; every image is compressed\n", pack.c_str());
        return;
    case BlockReuse::OldPack::kUnreadable:
        std::fprintf(err, "vantrel-pack: cannot read %s: %s; every image is compressed\n", pack.c_str(),
                     reason.c_str());
        return;
    case BlockReuse::OldPack::kNotAPack:
        std::fprintf(err, "vantrel-pack: %s: %s; every image is compressed\n", pack.c_str(), reason.c_str());
        return;
    case BlockReuse::OldPack::kDamaged:
        std::fprintf(err,
                     "vantrel-pack: %s is damaged (%zu problem%s, --list tells them); only the blocks "
                     "proved unchanged are reused\n",
                     pack.c_str(), reuse.problems, reuse.problems == 1 ? "" : "s");
        return;
    }
}

void ReportNoBitmaps(const std::wstring& directory, ImageFiles taken, std::FILE* err) {
    std::fprintf(err, "vantrel-pack: no %s file found in %s; no pack written\n",
                 taken == ImageFiles::kBmp ? "*.bmp" : "*.bmp or *.png",
                 ShownText(directory).c_str());
}

}  // namespace

int RunConversion(const PackToolOptions& options, std::FILE* err, RepackReport* repack) {
    // The directory is listed once, here: the builder would take a directory
    // it cannot list for an empty one, so the reason is told instead, before
    // it reports a preparation; and it converts what this listing found.
    // --classic-headers promises vantrel.exe's pack, which takes BMP files alone.
    const ImageFiles taken = options.classicHeaders ? ImageFiles::kBmp : ImageFiles::kBmpAndPng;
    const ImageListing listing = ListImages(options.operand.c_str(), taken);
    if (!listing.listed) {
        std::fprintf(err, "vantrel-pack: cannot read directory %s: %s\n",
                     ShownText(options.operand).c_str(), listing.failure.c_str());
        return 1;
    }
    // A pack that has nowhere to go is found before every image is
    // compressed for nothing.
    const std::wstring output = OutputPath(options.output);
    if (!OutputDirectoryExists(output, "pack's", "pack", err))
        return 1;
    // Nothing to convert is told by this line alone, without the builder's
    // lines for an empty preparation, which would contradict each other.
    if (listing.images.empty()) {
        ReportNoBitmaps(options.operand, taken, err);
        return 1;
    }
    theBuilder.SetImageFiles(taken);
    // A quiet run drops the progress lines, not the reasons for a refusal.
    StreamLogTarget target(err);
    RefusalsOnly refusals(err);
    AttachedLog log(options.quiet || repack ? static_cast<InfoLogTarget*>(&refusals) : &target);
    // A repack's reasons stand on their own lines, without the progress
    // lines that a quiet run adds to them.
    ImageReporter images(err, options.quiet && !repack, taken);
    theBuilder.SetHiRes(options.hiRes ? 1 : 0);
    theBuilder.SetBitmapHeaders(options.classicHeaders ? BitmapHeaders::kClassic
                                                       : BitmapHeaders::kWithLaterVersions);
    theBuilder.SetJobs(options.jobs);
    const bool update = options.action == PackToolOptions::Action::kUpdate;
    theBuilder.SetPackToUpdate(update ? output.c_str() : nullptr);
    const Str directory(options.operand.c_str());
    int warnings = 0;
    // A pack of no image is no skin: only --classic-headers, which promises
    // vantrel.exe's bytes, writes the empty pack that vantrel.exe writes.
    bool nothingPacked = false;
    std::uint32_t entries = 0;  // the pack's, told once it is written
    const auto warn = [&] {
        warnings = WarnAboutPackedImages(images.Packed(), err);
        entries = theBuilder.GetCount();
        nothingPacked = entries == 0 && !options.classicHeaders;
        return !nothingPacked;
    };
    ResourceBuilder::PackRun run;
    try {
        if (options.strict) {
            // Whether to write is known only once every image was read, so the
            // steps run one by one and nothing reaches a file before it is known.
            run.prepared = theBuilder.PrepareFromListing(directory, listing.images);
            if (run.prepared) {
                warn();
                const std::size_t leftOut = images.LeftOutCount();
                if (leftOut > 0 || warnings > 0) {
                    theBuilder.ReleaseData();
                    std::fprintf(err, "vantrel-pack: --strict: %zu image%s left out, %d warning%s; no pack written\n",
                                 leftOut, leftOut == 1 ? "" : "s", warnings, warnings == 1 ? "" : "s");
                    return 1;
                }
                run.outputSet = theBuilder.SetOutputFile(output.c_str());
                if (run.outputSet)
                    run.write = theBuilder.WritePackWithOutcome();
            }
        } else {
            run = theBuilder.PrepareAndWritePack(directory, listing.images, output.c_str(), warn);
        }
    } catch (const std::bad_alloc&) {
        // The images are fine; the machine is not: no pack without them.
        // Fewer jobs hold fewer images at once.
        const int jobs = std::min(theBuilder.GetJobs(), static_cast<int>(listing.images.size()));
        std::fprintf(err, "vantrel-pack: %s; no pack written%s\n", OutOfMemoryText().c_str(),
                     FewerJobsHint(jobs).c_str());
        return 1;
    }
    const BlockReuse& reuse = theBuilder.GetBlockReuse();
    if (update)
        ReportOldPack(reuse, ShownText(theBuilder.GetPackToUpdate().c_str()), err);
    if (nothingPacked) {
        std::fprintf(err, "vantrel-pack: no image could be packed; %s not written\n",
                     ShownText(output).c_str());
        return 1;
    }
    if (!run.outputSet) {
        std::fprintf(err, "vantrel-pack: %s was not written\n", ShownText(output).c_str());
        return 1;
    }
    const std::string pack = ShownText(theBuilder.GetOutputFile().c_str());
    const std::string failure = os::FailureText(run.write.failure);
    switch (run.write.outcome) {
    case PackWriteOutcome::kWritten:
        if (repack) {
            *repack = {true, reuse.reused, reuse.compressed, images.LeftOutCount()};
            return 0;
        }
        if (update && !options.quiet)
            std::fprintf(err, "vantrel-pack: %u block%s reused from %s, %u compressed\n",
                         static_cast<unsigned>(reuse.reused), reuse.reused == 1 ? "" : "s", pack.c_str(),
                         static_cast<unsigned>(reuse.compressed));
        // The count a script needs, last, whatever was printed before it.
        if (images.LeftOutCount() > 0) {
            std::fprintf(err, "vantrel-pack: %zu of %zu images left out; %s holds %u %s, %s\n",
                         images.LeftOutCount(), images.LeftOutCount() + entries, pack.c_str(),
                         static_cast<unsigned>(entries),
                         entries == 1 ? "entry" : "entries", options.hiRes ? "VGA" : "qVGA");
        }
        return 0;
    case PackWriteOutcome::kNoTable:
        // The files went away since they were listed (only --classic-headers
        // writes a pack of none).
        ReportNoBitmaps(options.operand, taken, err);
        break;
    case PackWriteOutcome::kNotCreated:
        // The file written first is the tool's own business: the pack is named.
        std::fprintf(err, "vantrel-pack: cannot create %s: %s\n", pack.c_str(), failure.c_str());
        break;
    case PackWriteOutcome::kFailed:
        std::fprintf(err, "vantrel-pack: cannot write %s: %s\n", pack.c_str(), failure.c_str());
        break;
    case PackWriteOutcome::kReadOnly:
        ReportRefusedTarget(ReplaceOutcome::kReadOnly, run.write.refusedKind, theBuilder.GetOutputFile().c_str(),
                            err);
        break;
    case PackWriteOutcome::kNotRegular:
        ReportRefusedTarget(ReplaceOutcome::kNotRegular, run.write.refusedKind, theBuilder.GetOutputFile().c_str(),
                            err);
        break;
    case PackWriteOutcome::kNoOutputFile:
    case PackWriteOutcome::kTooManyImages:
        // The builder has said why.
        std::fprintf(err, "vantrel-pack: %s was not written\n", pack.c_str());
        break;
    }
    return 1;
}
