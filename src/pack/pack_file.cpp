/*
 * Opens one regular file and serves byte ranges from it at absolute offsets. Open has to succeed
 * before Read, since it sets the handle and the size. A failed Read stores its reason for
 * FailureText, and a later success leaves that text in place.
 */
#include "pack/pack_file.h"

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

PackFile::~PackFile() {
    os::CloseFile(file);
}

bool PackFile::Open(const std::wstring& path, std::string& reason) {
    os::FileKind kind = os::FileKind::kUnknown;
    file = os::OpenRegularFile(path.c_str(), kind, size);
    if (file != os::kNoFile)
        return true;
    // A kind still unknown names nothing to blame, so the system's reason is used.
    reason = kind == os::FileKind::kUnknown ? os::LastFailureText()
                                            : std::string("not a regular file (") + KindText(kind) + ")";
    return false;
}

bool PackFile::Read(unsigned long long at, std::uint8_t* bytes, std::size_t count) {
    const long long got = os::ReadBytesAt(file, at, bytes, count);
    // The signed cast keeps a negative result from matching a count.
    if (got == static_cast<long long>(count))
        return true;
    // Fewer bytes than the size taken at opening: the file was cut meanwhile.
    failure = got < 0 ? os::LastFailureText() : "the file became shorter while it was read";
    return false;
}
