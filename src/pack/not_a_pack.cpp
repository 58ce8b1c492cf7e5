/*
 * Replaces the list of faults with one sentence on what the file's first four bytes look like, but
 * only when a wrong magic comes with at least one other problem.
 */
#include "pack/not_a_pack.h"

#include <algorithm>

#include "bitmap/known_file_start.h"

std::string NotAPackReason(ByteSource& file, const CheckedPack& pack) {
    const bool badMagic = std::any_of(pack.problems.begin(), pack.problems.end(),
                                      [](const PackProblem& p) { return p.fault == PackFault::kBadMagic; });
    if (!badMagic || pack.problems.size() < 2)
        return "";
    std::uint8_t start[4] = {};
    // A file too short or unreadable here still gets the plain verdict.
    if (!file.Read(0, start, sizeof start))
        return "not a pack";
    if (const KnownFileStart* known = FindKnownFileStart(start, sizeof start))
        return std::string("not a pack: it starts with ") + known->shown + ", " + known->guess + "?";
    return "not a pack: it starts with " + HexBytes(start, sizeof start);
}
