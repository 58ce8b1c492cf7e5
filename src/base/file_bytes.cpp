/*
 * Holds one open handle and reads from it at given positions. Open first drops whatever was open,
 * then records a refusal either as a kind in `refused` or as a system reason in `failure`;
 * RefusalText turns whichever is set into words. A failed Read overwrites `failure` but leaves the
 * file open.
 */
#include "base/file_bytes.h"

#include "os/files.h"
#include "os/reasons.h"

namespace {

const char* KindText(os::FileKind kind) {
    switch (kind) {
    case os::FileKind::kDirectory: return "a directory";
    case os::FileKind::kDevice: return "a device";
    case os::FileKind::kFifo: return "a FIFO";
    default: return "a special file";
    }
}

}  // namespace

// Also reached with kNoFile, when nothing was opened or Close came first.
FileBytes::~FileBytes() {
    os::CloseFile(file);
}

void FileBytes::Close() {
    // The handle is reset after closing, so that the destructor or the next Open does not close it
    // twice.
    os::CloseFile(file);
    file = os::kNoFile;
    size = 0;
}

bool FileBytes::Open(const wchar_t* path, os::FileKind listed) {
    Close();
    failure.clear();
    refused = os::FileKind::kUnknown;
    if (listed != os::FileKind::kUnknown && listed != os::FileKind::kRegular) {
        refused = listed;
        return false;
    }
    os::FileKind found = os::FileKind::kUnknown;
    os::Failure reason = 0;
    file = os::OpenRegularFile(path, listed == os::FileKind::kRegular ? os::LookFirst::kNo : os::LookFirst::kYes,
                               found, size, reason);
    if (file != os::kNoFile)
        return true;
    refused = found;
    // A known kind explains the refusal by itself, so `failure` stays empty then.
    if (refused == os::FileKind::kUnknown)
        failure = os::FailureText(reason);
    return false;
}

std::string FileBytes::RefusalText() const {
    return refused == os::FileKind::kUnknown ? failure
                                             : std::string("not a regular file (") + KindText(refused) + ")";
}

bool FileBytes::Read(unsigned long long at, std::uint8_t* bytes, std::size_t count) {
    os::Failure reason = 0;
    const long long got = os::ReadBytesAt(file, at, bytes, count, reason);
    if (got == static_cast<long long>(count))
        return true;
    // Fewer bytes than the size taken at opening: the file was cut meanwhile.
    failure = got < 0 ? os::FailureText(reason) : "the file became shorter while it was read";
    return false;
}
