/*
 * Prints the problems in the order the check stored them, then a total.
 */
#include "cli/pack_problem_report.h"

void ReportProblems(const std::string& name, const CheckedPack& pack, std::FILE* err) {
    for (const PackProblem& problem : pack.problems) {
        // A negative entry marks a problem of the pack as a whole; the others are indices from 0,
        // so index 0 is shown as "entry 1".
        if (problem.entry < 0)
            std::fprintf(err, "vantrel-pack: %s: %s\n", name.c_str(), problem.text.c_str());
        else
            std::fprintf(err, "vantrel-pack: %s: entry %d: %s\n", name.c_str(),
                         problem.entry + 1, problem.text.c_str());  // as --list counts
    }
    std::fprintf(err, "vantrel-pack: %s: %zu problem%s found\n", name.c_str(),
                 pack.problems.size(), pack.problems.size() == 1 ? "" : "s");
}
