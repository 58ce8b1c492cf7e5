// A native path as the program's own string, its parts joined by the
// platform's separator, as the program forms paths. Header only: the tests
// that use it link the base library already.
#pragma once

#include <filesystem>

#include "base/str.h"

inline Str ToStr(const std::filesystem::path& path) {
    return Str(path.wstring().c_str());
}
