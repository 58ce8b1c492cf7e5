/*
 * Reads the first bytes of a regular file into a BitmapFileStart, or turns a failed open or read
 * into a reason to show, preferring what the name is over the system's own text.
 */
#include "bitmap/bitmap_file_start.h"

#include "os/os.h"

namespace {

// What a name that is no regular file is, as the reader's open refuses it.
const char* KindText(os::FileKind kind) {
    switch (kind) {
    case os::FileKind::kDirectory: return "it is a directory";
    case os::FileKind::kDevice: return "it is a device, not a file";
    case os::FileKind::kFifo: return "it is a FIFO, not a file";
    case os::FileKind::kOther: return "it is not a regular file";
    case os::FileKind::kRegular:
    case os::FileKind::kUnknown: break;
    }
    return nullptr;
}

}  // namespace

bool ReadBitmapFileStart(const wchar_t* path, BitmapFileStart& start, std::string& reason) {
    os::FileKind kind = os::FileKind::kUnknown;
    std::uint64_t size = 0;
    const os::FileHandle file = os::OpenRegularFile(path, kind, size);
    if (file == os::kNoFile) {
        const char* const kindText = KindText(kind);
        reason = kindText ? kindText : os::LastFailureText();
        return false;
    }
    const long long got = os::ReadBytesAt(file, 0, start.bytes, sizeof start.bytes);
    // Taken before the file is closed, since closing may replace the system's last error.
    if (got < 0)
        reason = os::LastFailureText();
    os::CloseFile(file);
    if (got < 0)
        return false;
    // A short read is no failure: a 20-byte file gives a count of 20, and Holds then tells what
    // may be decoded.
    start.count = static_cast<std::size_t>(got);
    start.fileBytes = size;
    return true;
}
