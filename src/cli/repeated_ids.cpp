/*
 * Groups positions by identifier, then walks the input again, because the map is ordered by
 * identifier and not by first occurrence.
 */
#include "cli/repeated_ids.h"

#include <map>

std::vector<RepeatedId> FindRepeatedIds(const std::vector<std::int32_t>& ids) {
    std::map<std::int32_t, std::vector<std::size_t>> places;
    for (std::size_t i = 0; i < ids.size(); ++i)
        places[ids[i]].push_back(i);
    std::vector<RepeatedId> repeated;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::vector<std::size_t>& at = places[ids[i]];
        // For 7, 5, 7 the record is added at i = 0 with places 0 and 2; i = 2 is not the front, so
        // 7 is not added twice.
        if (at.size() > 1 && at.front() == i)
            repeated.push_back({ids[i], at});
    }
    return repeated;
}
