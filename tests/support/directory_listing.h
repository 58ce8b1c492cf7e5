// What a directory holds, for tests that check what a write left behind.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Names of everything in `directory`, sorted.
std::vector<std::wstring> NamesIn(const std::filesystem::path& directory);
