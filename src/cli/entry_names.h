// The name each entry of a pack goes by outside it: its identifier, and for
// the second and later entries of one identifier a running number behind a
// dot ("12", "12.1", "12.2"), so that every name still starts with the
// identifier. --extract names its files so, the contact sheet its cells.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class EntryNames {
public:
    // The name of the next entry, in table order, with identifier `id`.
    std::wstring Next(std::int32_t id);

private:
    std::map<std::int32_t, int> seen;
};
