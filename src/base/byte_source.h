// Where every reader gets its bytes, a pack's or an image's: at positions,
// in pieces of its choosing, so that nothing has to be held whole and no
// reader keeps a place in a stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class ByteSource {
public:
    virtual ~ByteSource() = default;

    virtual unsigned long long Size() const = 0;

    // Copies the `count` bytes at `at`, all inside Size(); false, with
    // FailureText() saying why, when they cannot be read.
    virtual bool Read(unsigned long long at, std::uint8_t* bytes, std::size_t count) = 0;
    virtual std::string FailureText() const = 0;
};

// Bytes already in memory (tests, fuzzers): every read inside them succeeds.
class BytesInMemory : public ByteSource {
public:
    BytesInMemory(const std::uint8_t* bytes, std::size_t size) : bytes(bytes), size(size) {}

    unsigned long long Size() const override { return size; }
    bool Read(unsigned long long at, std::uint8_t* copy, std::size_t count) override;
    std::string FailureText() const override;

private:
    const std::uint8_t* bytes;
    std::size_t size;
};
