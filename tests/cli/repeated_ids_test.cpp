/*
 * Checks that FindRepeatedIds gives, for each identifier occurring more than once, its zero-based
 * places in rising order.
 */
#include "cli/repeated_ids.h"

#include <gtest/gtest.h>

namespace {

TEST(RepeatedIds, NamesEachRepeatedIdentifierOnceWithItsPlaces) {
    const struct {
        std::vector<std::int32_t> ids;
        std::vector<RepeatedId> repeated;
    } cases[] = {
        {{}, {}},
        {{1, 2, 3}, {}},
        {{5, 5}, {{5, {0, 1}}}},
        {{7, 3, 7, 3, 7}, {{7, {0, 2, 4}}, {3, {1, 3}}}},
        {{0, -1, 0}, {{0, {0, 2}}}},
    };
    // Order counts: 7 3 7 3 7 gives 7 before 3, so the groups are not sorted by identifier.
    for (const auto& c : cases) {
        const std::vector<RepeatedId> found = FindRepeatedIds(c.ids);
        ASSERT_EQ(found.size(), c.repeated.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].id, c.repeated[i].id);
            EXPECT_EQ(found[i].places, c.repeated[i].places);
        }
    }
}

}  // namespace
