// A pack file read at offsets through the platform seam; only a regular file
// is taken, so that a device or a FIFO named as a pack is refused at once
// rather than read without end.
#pragma once

#include <string>

#include "os/types.h"
#include "pack/pack_bytes.h"

class PackFile : public PackBytes {
public:
    PackFile() = default;
    ~PackFile() override;
    PackFile(const PackFile&) = delete;
    PackFile& operator=(const PackFile&) = delete;

    // False, with `reason` ("not a regular file (a FIFO)", or the system's
    // reason), when `path` cannot be opened as a regular file.
    bool Open(const std::wstring& path, std::string& reason);

    unsigned long long Size() const override { return size; }
    bool Read(unsigned long long at, std::uint8_t* bytes, std::size_t count) override;
    std::string FailureText() const override { return failure; }

private:
    os::FileHandle file = os::kNoFile;
    std::uint64_t size = 0;
    std::string failure;
};
