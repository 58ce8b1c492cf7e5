/*
 * Runs a table of word pairs through EditDistance, where inserting, deleting or substituting a
 * character or swapping two neighbours costs one.
 */
#include "base/edit_distance.h"

#include <gtest/gtest.h>

namespace {

TEST(EditDistance, CountsEachEditOnce) {
    const struct {
        const char* from;
        const char* to;
        std::size_t distance;
    } cases[] = {
        {"", "", 0},
        {"list", "list", 0},
        {"", "quiet", 5},
        {"force", "", 5},
        {"hires", "hi-res", 1},   // an insertion
        {"hi--res", "hi-res", 1}, // a deletion
        {"lisp", "list", 1},      // a substitution
        {"qiuet", "quiet", 1},    // two neighbours swapped
        {"qutei", "quiet", 2},
        {"strict", "extract", 3},
        {"kitten", "sitting", 3},
    };
    for (const auto& c : cases) {
        // Checked in both directions, because an insertion one way is a deletion the other way and
        // must cost the same.
        EXPECT_EQ(EditDistance(c.from, c.to), c.distance) << c.from << " -> " << c.to;
        EXPECT_EQ(EditDistance(c.to, c.from), c.distance) << c.to << " -> " << c.from;
    }
}

}  // namespace
