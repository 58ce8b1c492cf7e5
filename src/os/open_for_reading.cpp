// Buffered reading over OpenRegularFile's refusing open, the same on both
// platforms: a FIFO, a device named like a bitmap or a directory is never
// read from. How a handle becomes a stream, and how a refusal is worded, is
// each platform's (reading_stream.h).
#include <cstdint>
#include <cstdio>

#include "os/files.h"
#include "os/reading_stream.h"
#include "os/types.h"

namespace os {

std::FILE* OpenForReading(const wchar_t* path, FileKind* kind, std::uint64_t* size) {
    FileKind found = FileKind::kUnknown;
    std::uint64_t bytes = 0;
    const FileHandle file = OpenRegularFile(path, found, bytes);
    if (kind)
        *kind = found;
    if (size)
        *size = bytes;
    if (file == kNoFile) {
        if (found != FileKind::kUnknown)
            SetRefusedKindFailure(found);
        return nullptr;
    }
    return StreamFromHandle(file);
}

}  // namespace os
