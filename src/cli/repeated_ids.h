// Element identifiers that occur more than once: in a pack, the phone finds
// only one of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct RepeatedId {
    std::int32_t id = 0;
    std::vector<std::size_t> places;  // indices into the identifiers, ascending
};

// The identifiers that occur more than once in `ids`, in the order of their
// first occurrence.
std::vector<RepeatedId> FindRepeatedIds(const std::vector<std::int32_t>& ids);
