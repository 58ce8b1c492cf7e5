#include "cli/pack_tool.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "cli/command_line.h"
#include "cli/compare_command.h"
#include "cli/contact_sheet_command.h"
#include "cli/convert_command.h"
#include "cli/extract_command.h"
#include "cli/folder_operand.h"
#include "cli/list_command.h"
#include "cli/out_of_memory.h"
#include "cli/shown_text.h"
#include "cli/usage_text.h"
#include "cli/watch_command.h"
#include "base/replace_file.h"
#include "os/console.h"
#include "os/reasons.h"

namespace {

int RunCommand(const std::vector<std::wstring>& arguments, std::FILE* out, std::FILE* err) {
    // Run with nothing to do: show what it can do, as a usage error.
    if (arguments.empty()) {
        std::fputs(kToolUsage, err);
        return 2;
    }
    PackToolOptions options;
    std::wstring error;
    if (!ParseToolArguments(arguments, options, error)) {
        std::fprintf(err, "vantrel-pack: %s\nTry 'vantrel-pack --help'.\n",
                     ShownText(error).c_str());
        return 2;
    }
    // The folders' messages name "skin/1.png", however the folder was typed.
    if (options.action == PackToolOptions::Action::kConvert || options.action == PackToolOptions::Action::kUpdate ||
        options.action == PackToolOptions::Action::kWatch)
        options.operand = FolderOperand(options.operand);
    options.directory = FolderOperand(options.directory);
    options.other = FolderOperand(options.other);
    switch (options.action) {
    case PackToolOptions::Action::kHelp:
        std::fputs(kToolUsage, out);
        return 0;
    case PackToolOptions::Action::kVersion:
        std::fputs(kToolVersion, out);
        return 0;
    case PackToolOptions::Action::kList:
        return RunListing(options.operand, out, err);
    case PackToolOptions::Action::kExtract:
        return RunExtraction(options, err);
    case PackToolOptions::Action::kContactSheet:
        return RunContactSheet(options, err);
    case PackToolOptions::Action::kCompare:
        return RunComparison(options, out, err);
    case PackToolOptions::Action::kWatch:
        return RunWatch(options, err);
    case PackToolOptions::Action::kConvert:
    case PackToolOptions::Action::kUpdate:
        break;
    }
    return RunConversion(options, err);
}

}  // namespace

int RunPackTool(const std::vector<std::wstring>& arguments, std::FILE* out, std::FILE* err) {
    // Quiet or not, a file removed is said.
    ReportRemovedLeftovers([err](const Str& path) {
        std::fprintf(err, "vantrel-pack: removed %s, left by a run that was killed\n",
                     ShownText(path.c_str()).c_str());
    });
    struct StopReports {
        ~StopReports() { ReportRemovedLeftovers(nullptr); }
    } stopReports;
    // Memory that runs out where a command does not say what it leaves
    // undone ends it with the reason; whatever it was writing is gone with
    // the exception.
    try {
        return RunCommand(arguments, out, err);
    } catch (const std::bad_alloc&) {
        std::fprintf(err, "vantrel-pack: %s\n", OutOfMemoryText().c_str());
        return 1;
    }
}

int FinishStandardOutput(int status, std::FILE* out, std::FILE* err) {
    // The C library keeps what it could not write, so the flush fails again
    // and says why. A text longer than the stream's buffer failed while it
    // was printed, and what did not fit is gone: the reason is still the one
    // that write left.
    const bool failedBefore = std::ferror(out) != 0;
    if (!failedBefore)
        errno = 0;
    bool failed = std::fflush(out) != 0;
    os::Failure undelivered = 0;
    if (!failed && !failedBefore) {
        // A stream closed from the start that was never written to has lost
        // nothing.
        errno = 0;
        if (std::fclose(out) == 0 || errno == EBADF) {
            // On Windows the text may still be on its way to a file or pipe.
            errno = 0;
            if (os::StandardOutputDelivered(undelivered))
                return status;
        }
        failed = true;
    }
    std::string reason;
    if (errno != 0)
        reason = std::strerror(errno);
    else if (undelivered != 0)
        reason = os::FailureText(undelivered);
#ifdef _WIN32
    else if (failed)
        reason = os::FailureText(os::LastFailure());  // the C library left the system's error alone
#endif
    std::fprintf(err, "vantrel-pack: write error%s%s\n", reason.empty() ? "" : ": ", reason.c_str());
    return status == 0 ? 1 : status;
}
