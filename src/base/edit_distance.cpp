/*
 * Fills the edit-distance table one row per character of `from`, and reads the answer from the
 * last row's end. An empty `from` leaves the initial row, so the result is the length of `to`.
 */
#include "base/edit_distance.h"

#include <algorithm>
#include <vector>

std::size_t EditDistance(const std::string& from, const std::string& to) {
    // Three rows of the table: the swap looks two characters back.
    const std::size_t width = to.size() + 1;
    std::vector<std::size_t> before(width), previous(width), current(width);
    for (std::size_t j = 0; j < width; ++j)
        previous[j] = j;
    for (std::size_t i = 1; i <= from.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j < width; ++j) {
            const std::size_t substitution = previous[j - 1] + (from[i - 1] == to[j - 1] ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
            // Turning "ab" into "ba" costs 2 without this step; here before[0] + 1 gives 1.
            if (i > 1 && j > 1 && from[i - 1] == to[j - 2] && from[i - 2] == to[j - 1])
                current[j] = std::min(current[j], before[j - 2] + 1);
        }
        // After both swaps `previous` holds the finished row and `current` the oldest, free to be
        // overwritten.
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return previous[to.size()];
}
