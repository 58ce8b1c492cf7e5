// A byte source read by several workers: one read at a time, so that the
// reason for a failed read is that read's. The reads are small windows; the
// time goes to inflating them, which runs side by side.
#pragma once

#include <mutex>
#include <string>

#include "base/byte_source.h"
#include "os/threads.h"

class SharedSource : public ByteSource {
public:
    explicit SharedSource(ByteSource& source) : source(source) {}

    unsigned long long Size() const override { return source.Size(); }
    bool Read(unsigned long long at, std::uint8_t* bytes, std::size_t count) override {
        const std::lock_guard<os::Lock> lock(mutex);
        if (source.Read(at, bytes, count))
            return true;
        failure = source.FailureText();
        return false;
    }
    std::string FailureText() const override {
        const std::lock_guard<os::Lock> lock(mutex);
        return failure;
    }

private:
    ByteSource& source;
    mutable os::Lock mutex;
    std::string failure;
};
