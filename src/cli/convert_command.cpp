#include "cli/convert_command.h"

#include <set>
#include <vector>

#include "base/info_log.h"
#include "base/replace_file.h"
#include "cli/conversion_warnings.h"
#include "cli/left_out_reason.h"
#include "cli/quiet_log_target.h"
#include "cli/stream_log_target.h"
#include "pack/resource_builder.h"
#include "os/os.h"

namespace {

// The builder takes only a path with a separator; a bare name means the
// current directory, as for any Unix tool.
std::wstring OutputPath(const std::wstring& output) {
    if (output.find(os::kPathSeparator) != std::wstring::npos)
        return output;
    return std::wstring{L'.', os::kPathSeparator} + output;
}

// The directory that the pack goes into; `path` holds a separator.
std::wstring DirectoryOf(const std::wstring& path) {
    const std::size_t separator = path.rfind(os::kPathSeparator);
    return separator == 0 ? path.substr(0, 1) : path.substr(0, separator);
}

class AttachedLog {
public:
    explicit AttachedLog(InfoLogTarget* target) { theInfoLog.Attach(target); }
    ~AttachedLog() { theInfoLog.Attach(nullptr); }
    AttachedLog(const AttachedLog&) = delete;
    AttachedLog& operator=(const AttachedLog&) = delete;
};

// Gives each image left out its reason, on a line of its own after the
// builder's two (shown even in a quiet run), and keeps the paths.
class LeftOutReporter : public LeftOutListener {
public:
    LeftOutReporter(std::FILE* err, QuietLogTarget* quiet, BitmapHeaders headers)
        : err(err), quiet(quiet), headers(headers) {
        theBuilder.SetLeftOutListener(this);
    }
    ~LeftOutReporter() { theBuilder.SetLeftOutListener(nullptr); }
    LeftOutReporter(const LeftOutReporter&) = delete;
    LeftOutReporter& operator=(const LeftOutReporter&) = delete;

    void LeftOut(const Str& path, int readResult) override {
        if (quiet)
            quiet->ShowHeld();
        std::fprintf(err, "vantrel-pack: %s: %s\n", os::ToUtf8(path.c_str()).c_str(),
                     LeftOutReason(path.c_str(), readResult, headers).c_str());
        leftOut.emplace(path.c_str());
    }

    bool WasLeftOut(const std::wstring& path) const {
        return leftOut.count(path) > 0;
    }
    std::size_t Count() const { return leftOut.size(); }

private:
    std::FILE* err;
    QuietLogTarget* quiet;
    BitmapHeaders headers;
    std::set<std::wstring> leftOut;
};

// The names of `directory` that went into the pack, in its order.
std::vector<std::wstring> PackedNames(const std::wstring& directory, const LeftOutReporter& reporter) {
    std::vector<std::wstring> packed;
    for (std::wstring& name : os::ListBitmapNames(directory.c_str())) {
        if (!reporter.WasLeftOut(directory + os::kPathSeparator + name))
            packed.push_back(std::move(name));
    }
    return packed;
}

}  // namespace

int RunConversion(const PackToolOptions& options, std::FILE* err) {
    // The builder takes a directory it cannot list for an empty one; say why
    // instead, before it reports a preparation.
    std::string reason;
    if (!os::CanListDirectory(options.operand.c_str(), reason)) {
        std::fprintf(err, "vantrel-pack: cannot read directory %s: %s\n",
                     os::ToUtf8(options.operand.c_str()).c_str(), reason.c_str());
        return 1;
    }
    // A pack that has nowhere to go is found before every image is
    // compressed for nothing.
    const std::wstring output = OutputPath(options.output);
    const std::wstring outputDirectory = DirectoryOf(output);
    if (!os::IsDirectory(outputDirectory.c_str())) {
        std::fprintf(err, "vantrel-pack: the pack's directory %s %s; no pack written\n",
                     os::ToUtf8(outputDirectory.c_str()).c_str(),
                     os::PathExists(outputDirectory.c_str()) ? "is not a directory" : "does not exist");
        return 1;
    }
    StreamLogTarget target(err);
    QuietLogTarget quietTarget(err);
    AttachedLog log(options.quiet ? static_cast<InfoLogTarget*>(&quietTarget) : &target);
    const BitmapHeaders headers =
        options.classicHeaders ? BitmapHeaders::kClassic : BitmapHeaders::kWithLaterVersions;
    LeftOutReporter leftOut(err, options.quiet ? &quietTarget : nullptr, headers);
    theBuilder.SetHiRes(options.hiRes ? 1 : 0);
    theBuilder.SetBitmapHeaders(headers);
    theBuilder.SetJobs(options.jobs);
    const Str directory(options.operand.c_str());
    int warnings = 0;
    const auto warn = [&] {
        warnings = WarnAboutPackedImages(options.operand, PackedNames(options.operand, leftOut), err);
    };
    ResourceBuilder::PackRun run;
    if (options.strict) {
        // Whether to write is known only once every image was read, so the
        // steps run one by one and nothing reaches a file before it is known.
        run.prepared = theBuilder.PrepareFromDirectory(directory);
        if (run.prepared) {
            warn();
            if (leftOut.Count() > 0 || warnings > 0) {
                theBuilder.ReleaseData();
                std::fprintf(err, "vantrel-pack: --strict: %zu image%s left out, %d warning%s; no pack written\n",
                             leftOut.Count(), leftOut.Count() == 1 ? "" : "s", warnings, warnings == 1 ? "" : "s");
                return 1;
            }
            run.outputSet = theBuilder.SetOutputFile(output.c_str());
            if (run.outputSet)
                run.write = theBuilder.WritePackWithOutcome();
        }
    } else {
        run = theBuilder.PrepareAndWritePack(directory, output.c_str(), warn);
    }
    // Right after the failure, before anything else can change the reason.
    const std::string failure = os::LastFailureText();
    if (!run.outputSet) {
        std::fprintf(err, "vantrel-pack: %s was not written\n", os::ToUtf8(output.c_str()).c_str());
        return 1;
    }
    const std::string pack = os::ToUtf8(theBuilder.GetOutputFile().c_str());
    switch (run.write) {
    case PackWriteOutcome::kWritten:
        return 0;
    case PackWriteOutcome::kNoTable:
        std::fprintf(err, "vantrel-pack: no *.bmp file found in %s; no pack written\n",
                     os::ToUtf8(options.operand.c_str()).c_str());
        break;
    case PackWriteOutcome::kNotCreated:
        // A pack not even begun is told by the temporary file that could not
        // be created.
        std::fprintf(err, "vantrel-pack: cannot create %s: %s\n",
                     os::ToUtf8(UncreatedTemporaryName().c_str()).c_str(), failure.c_str());
        break;
    case PackWriteOutcome::kFailed:
        std::fprintf(err, "vantrel-pack: cannot create %s: %s\n", pack.c_str(), failure.c_str());
        break;
    case PackWriteOutcome::kNoOutputFile:
    case PackWriteOutcome::kTooManyImages:
        // The builder has said why.
        std::fprintf(err, "vantrel-pack: %s was not written\n", pack.c_str());
        break;
    }
    return 1;
}
