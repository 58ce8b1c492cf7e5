/*
 * Names entries by identifier and a count of earlier ones, which starts at the zero the map gives
 * a new identifier.
 */
#include "cli/entry_names.h"

std::wstring EntryNames::Next(std::int32_t id) {
    const int earlier = seen[id]++;
    std::wstring name = std::to_wstring(id);
    if (earlier > 0)
        name += L"." + std::to_wstring(earlier);
    return name;
}
