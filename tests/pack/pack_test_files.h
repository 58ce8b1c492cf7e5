// Reading back what the pack code wrote into a test's scratch directory.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/str.h"
#include "support/bmp_writer.h"

// A native path, its parts joined by the platform's separator, as the
// program forms paths.
inline Str ToStr(const std::filesystem::path& path) {
    return Str(path.wstring().c_str());
}

// Names of everything in `directory`, sorted: what a write left behind.
inline std::vector<std::wstring> NamesIn(const std::filesystem::path& directory) {
    std::vector<std::wstring> names;
    for (const auto& item : std::filesystem::directory_iterator(directory))
        names.push_back(item.path().filename().wstring());
    std::sort(names.begin(), names.end());
    return names;
}
