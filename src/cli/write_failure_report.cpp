#include "cli/write_failure_report.h"

#include "os/text.h"

void ReportWriteFailure(ReplaceOutcome outcome, const std::wstring& path, const std::string& reason,
                        std::FILE* err) {
    if (outcome == ReplaceOutcome::kNotCreated)
        std::fprintf(err, "vantrel-pack: cannot create %s: %s\n",
                     os::ToUtf8(UncreatedTemporaryName().c_str()).c_str(), reason.c_str());
    else
        std::fprintf(err, "vantrel-pack: cannot write %s: %s\n", os::ToUtf8(path.c_str()).c_str(),
                     reason.c_str());
}
