/*
 * Turns the outcome of a file replacement that did not happen into one line on `err`.
 * ReportWriteFailure chooses the wording by outcome and passes refusals to ReportRefusedTarget,
 * which gets the kind of a special file from RefusedTargetKind() and not from an argument. Paths
 * go through ShownText before they are printed.
 */
#include "cli/write_failure_report.h"

#include "cli/shown_text.h"

namespace {

const char* KindText(os::FileKind kind) {
    switch (kind) {
    case os::FileKind::kDevice: return "a device";
    case os::FileKind::kFifo: return "a FIFO";
    default: return "a special file";
    }
}

}  // namespace

void ReportRefusedTarget(ReplaceOutcome outcome, const std::wstring& path, std::FILE* err) {
    // Any outcome but kReadOnly is worded as not regular, so pass only the two refusals.
    if (outcome == ReplaceOutcome::kReadOnly)
        std::fprintf(err, "vantrel-pack: %s is read-only; not replaced\n", ShownText(path).c_str());
    else
        std::fprintf(err, "vantrel-pack: %s is not a regular file (%s); not replaced\n",
                     ShownText(path).c_str(), KindText(RefusedTargetKind()));
}

void ReportWriteFailure(ReplaceOutcome outcome, const std::wstring& path, const std::string& reason,
                        std::FILE* err) {
    // A refusal ignores `reason`; only the two messages below print it.
    if (outcome == ReplaceOutcome::kReadOnly || outcome == ReplaceOutcome::kNotRegular)
        ReportRefusedTarget(outcome, path, err);
    else if (outcome == ReplaceOutcome::kNotCreated)
        std::fprintf(err, "vantrel-pack: cannot create %s: %s\n", ShownText(path).c_str(),
                     reason.c_str());
    else
        std::fprintf(err, "vantrel-pack: cannot write %s: %s\n", ShownText(path).c_str(),
                     reason.c_str());
}
