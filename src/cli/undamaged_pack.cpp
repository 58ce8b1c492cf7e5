/*
 * Puts the file through three tests in turn: it can be read, it is a pack at all, it is undamaged.
 * The first that fails prints its message and ends the call with false.
 */
#include "cli/undamaged_pack.h"

#include "cli/pack_problem_report.h"
#include "cli/shown_text.h"
#include "pack/not_a_pack.h"

bool OpenUndamagedPack(const std::wstring& path, const char* nothingWritten, FileBytes& file,
                       CheckedPack& pack, std::FILE* err, int jobs) {
    const std::string name = ShownText(path);
    if (!file.Open(path.c_str())) {
        std::fprintf(err, "vantrel-pack: cannot read %s: %s\n", name.c_str(), file.RefusalText().c_str());
        return false;
    }
    pack = CheckPack(file, BlockBytes::kCount, jobs);
    // Asked before the damage test, so that a file of another kind gets one line with the reason
    // and never reaches ReportProblems.
    const std::string notAPack = NotAPackReason(file, pack);
    if (!notAPack.empty()) {
        std::fprintf(err, "vantrel-pack: %s: %s; %s\n", name.c_str(), notAPack.c_str(), nothingWritten);
        return false;
    }
    if (!pack.IsUndamaged()) {
        ReportProblems(name, pack, err);
        std::fprintf(err, "vantrel-pack: %s is damaged; %s\n", name.c_str(), nothingWritten);
        return false;
    }
    return true;
}
