/*
 * Collects the file names of one directory, not its subdirectories, and sorts them because
 * directory iteration has no specified order.
 */
#include "support/directory_listing.h"

#include <algorithm>

std::vector<std::wstring> NamesIn(const std::filesystem::path& directory) {
    std::vector<std::wstring> names;
    for (const auto& item : std::filesystem::directory_iterator(directory))
        names.push_back(item.path().filename().wstring());
    std::sort(names.begin(), names.end());
    return names;
}
