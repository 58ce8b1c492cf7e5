// A file read at positions through the platform seam. Only a regular file is
// taken, so that a device or a FIFO named like a pack or an image is refused
// at once rather than read without end.
#pragma once

#include <string>

#include "base/byte_source.h"
#include "os/files.h"
#include "os/types.h"

class FileBytes : public ByteSource {
public:
    FileBytes() = default;
    ~FileBytes() override;
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    // False when `path` names no regular file (RefusedKind() says what it
    // names) or cannot be opened (RefusedKind() is kUnknown, FailureText()
    // gives the system's reason). `listed` is what a directory listing found
    // under the name: a regular file is opened without being looked at
    // first, anything else is refused as that.
    bool Open(const wchar_t* path, os::FileKind listed = os::FileKind::kUnknown);
    os::FileKind RefusedKind() const { return refused; }
    // Lets the file go; Size() is 0 until the next Open.
    void Close();
    // Why Open refused: "not a regular file (a FIFO)", or the system's reason.
    std::string RefusalText() const;

    unsigned long long Size() const override { return size; }
    bool Read(unsigned long long at, std::uint8_t* bytes, std::size_t count) override;
    std::string FailureText() const override { return failure; }

private:
    os::FileHandle file = os::kNoFile;
    std::uint64_t size = 0;
    os::FileKind refused = os::FileKind::kUnknown;
    std::string failure;
};
