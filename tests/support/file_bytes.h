// A whole file's bytes, read through the platform seam by wide path.
#pragma once

#include <cstdint>
#include <vector>

// False when the file cannot be opened or read to its end.
bool ReadFileBytes(const wchar_t* path, std::vector<std::uint8_t>& bytes);
