/*
 * Turns the outcome of a file replacement into one line on `err`. ReportWriteFailure sorts the
 * outcomes and hands the two refusals to ReportRefusedTarget, which is also open to callers
 * directly; KindText words what stands at the path.
 */
#include "cli/write_failure_report.h"

#include "cli/shown_text.h"

namespace {

const char* KindText(os::FileKind kind) {
    switch (kind) {
    case os::FileKind::kDevice: return "a device";
    case os::FileKind::kFifo: return "a FIFO";
    // Every other kind, kUnknown included, shares this wording.
    default: return "a special file";
    }
}

}  // namespace

void ReportRefusedTarget(ReplaceOutcome outcome, os::FileKind refusedKind, const std::wstring& path,
                         std::FILE* err) {
    if (outcome == ReplaceOutcome::kReadOnly)
        std::fprintf(err, "vantrel-pack: %s is read-only; not replaced\n", ShownText(path).c_str());
    else
        std::fprintf(err, "vantrel-pack: %s is not a regular file (%s); not replaced\n",
                     ShownText(path).c_str(), KindText(refusedKind));
}

void ReportWriteFailure(const ReplaceResult& result, const std::wstring& path, const std::string& problem,
                        std::FILE* err) {
    const std::string reason = problem.empty() ? os::FailureText(result.failure) : problem;
    // Tested first because a refusal's line has no place for a reason: `problem` is not printed
    // here even when the caller gave one.
    if (result.outcome == ReplaceOutcome::kReadOnly || result.outcome == ReplaceOutcome::kNotRegular)
        ReportRefusedTarget(result.outcome, result.refusedKind, path, err);
    else if (result.outcome == ReplaceOutcome::kNotCreated)
        std::fprintf(err, "vantrel-pack: cannot create %s: %s\n", ShownText(path).c_str(), reason.c_str());
    else
        std::fprintf(err, "vantrel-pack: cannot write %s: %s\n", ShownText(path).c_str(), reason.c_str());
}
