/*
 * Sizes the caller's vector to the file, then fills it with one read; an empty file succeeds
 * without reading.
 */
#include "support/file_bytes.h"

#include "base/file_bytes.h"

bool ReadFileBytes(const wchar_t* path, std::vector<std::uint8_t>& bytes) {
    FileBytes file;
    if (!file.Open(path))
        return false;
    bytes.resize(static_cast<std::size_t>(file.Size()));
    return bytes.empty() || file.Read(0, bytes.data(), bytes.size());
}
