#include "tools/convert_command.h"

#include "base/info_log.h"
#include "pack/pack_writer.h"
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
    StreamLogTarget target(err);
    AttachedLog log(options.quiet ? nullptr : &target);
    const std::wstring output = OutputPath(options.output);
    theBuilder.SetHiRes(options.hiRes ? 1 : 0);
    theBuilder.SetBitmapHeaders(options.classicHeaders ? BitmapHeaders::kClassic
                                                       : BitmapHeaders::kWithLaterVersions);
    theBuilder.SetJobs(options.jobs);
    const ResourceBuilder::PackRun run =
        theBuilder.PrepareAndWritePack(Str(options.operand.c_str()), output.c_str());
    if (run.written)
        return 0;
    const bool prepared = run.prepared;
    const bool outputSet = run.outputSet;
    // Right after the failure, before anything else can change the reason.
    const std::string failure = os::LastFailureText();
    // A pack not even begun is told by the file that could not be created.
    const Str uncreated = UncreatedTemporaryName();

    // A table too large for one pack is refused before any file is touched;
    // the builder has said so.
    if (outputSet && theBuilder.HasTable() && !FitsInOnePack(theBuilder.GetCount()))
        std::fprintf(err, "vantrel-pack: %s was not written\n",
                     os::ToUtf8(theBuilder.GetOutputFile().c_str()).c_str());
    else if (outputSet && theBuilder.HasTable())
        std::fprintf(err, "vantrel-pack: cannot create %s: %s\n",
                     os::ToUtf8(uncreated.IsEmpty() ? theBuilder.GetOutputFile().c_str()
                                                    : uncreated.c_str())
                         .c_str(),
                     failure.c_str());
    else if (prepared && !theBuilder.HasTable())
        std::fprintf(err, "vantrel-pack: no *.bmp file found in %s; no pack written\n",
                     os::ToUtf8(options.operand.c_str()).c_str());
    else
        std::fprintf(err, "vantrel-pack: %s was not written\n",
                     os::ToUtf8(outputSet ? theBuilder.GetOutputFile().c_str() : output.c_str()).c_str());
    return 1;
}
