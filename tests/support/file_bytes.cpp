/*
 * Appends 64 KiB chunks until a read returns nothing, then asks the stream whether that was an
 * error or the end, before closing it.
 */
#include "support/file_bytes.h"

#include <cstdio>

#include "os/files.h"

bool ReadFileBytes(const wchar_t* path, std::vector<std::uint8_t>& bytes) {
    std::FILE* file = os::OpenForReading(path);
    if (file == nullptr)
        return false;
    bytes.clear();
    std::uint8_t chunk[64 * 1024];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    const bool complete = std::ferror(file) == 0;
    std::fclose(file);
    return complete;
}
