// Where the checker and the extractor read a pack's bytes: at offsets, in
// pieces of their choosing, so that a pack never has to be held whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class PackBytes {
public:
    virtual ~PackBytes() = default;

    virtual unsigned long long Size() const = 0;

    // Copies the `count` bytes at `at`, all inside Size(); false, with
    // FailureText() saying why, when they cannot be read.
    virtual bool Read(unsigned long long at, std::uint8_t* bytes, std::size_t count) = 0;
    virtual std::string FailureText() const = 0;
};

// A pack already in memory (tests, fuzzers): every read inside it succeeds.
class PackBytesInMemory : public PackBytes {
public:
    PackBytesInMemory(const std::uint8_t* bytes, std::size_t size) : bytes(bytes), size(size) {}

    unsigned long long Size() const override { return size; }
    bool Read(unsigned long long at, std::uint8_t* copy, std::size_t count) override;
    std::string FailureText() const override;

private:
    const std::uint8_t* bytes;
    std::size_t size;
};
