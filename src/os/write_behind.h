// A large file written piece by piece, handed on to the disk while more of
// it is written, so that its FlushToDisk has little left to wait for.
#pragma once

#include <cstdint>
#include <memory>

#include "os/types.h"

namespace os {

class WriteBehind {
public:
    explicit WriteBehind(FileHandle file);
    // Waits for whatever it started: destroy it before the file is closed.
    ~WriteBehind();
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    // The `length` bytes at `offset` are written: sends them on to the disk
    // without waiting for them. Nothing where the system cannot.
    void Written(std::uint64_t offset, std::uint64_t length);

private:
    struct Flusher;
    FileHandle file;
    std::unique_ptr<Flusher> flusher;  // where the system flushes only on a thread of its own
};

}  // namespace os
