#include "tools/convert_command.h"

#include "base/info_log.h"
#include "pack/replace_file.h"
#include "pack/resource_builder.h"
#include "tools/stream_log_target.h"
#include "os/os.h"
#include "os/posix/utf8.h"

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
    AttachedLog log(options.quiet ? nullptr : &target);
    theBuilder.SetHiRes(options.hiRes ? 1 : 0);
    theBuilder.SetBitmapHeaders(options.classicHeaders ? BitmapHeaders::kClassic
                                                       : BitmapHeaders::kWithLaterVersions);
    theBuilder.SetJobs(options.jobs);
    if (!theBuilder.PrepareFromDirectory(Str(options.operand.c_str())) ||
        !theBuilder.SetOutputFile(output.c_str())) {
        std::fprintf(err, "vantrel-pack: %s was not written\n", os::ToUtf8(output.c_str()).c_str());
        return 1;
    }
    const PackWriteOutcome outcome = theBuilder.WritePackWithOutcome();
    // Right after the failure, before anything else can change the reason.
    const std::string failure = os::LastFailureText();
    const std::string pack = os::ToUtf8(theBuilder.GetOutputFile().c_str());
    switch (outcome) {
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
