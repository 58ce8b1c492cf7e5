// Paths to and from the wide text the program speaks, converted the way the
// program's own file functions convert (natively UTF-8, whatever the
// locale), so that names with Cyrillic letters reach the same file.
#pragma once

#include <filesystem>
#include <string>

std::filesystem::path WidePath(const std::wstring& text);
std::wstring PathText(const std::filesystem::path& path);
