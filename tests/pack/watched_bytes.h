// A pack's bytes for the reading tests: given bytes, then zeros up to any
// size (a huge file costs nothing), every read recorded, and reads failing
// from a chosen byte on.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/byte_source.h"

class WatchedBytes : public ByteSource {
public:
    static constexpr unsigned long long kNeverFails = ~0ULL;

    WatchedBytes(std::vector<std::uint8_t> bytes, unsigned long long size, unsigned long long failFrom = kNeverFails)
        : bytes(std::move(bytes)), size(size), failFrom(failFrom) {}

    unsigned long long Size() const override { return size; }
    bool Read(unsigned long long at, std::uint8_t* copy, std::size_t count) override;
    std::string FailureText() const override { return "failed on purpose"; }

    struct Piece {
        unsigned long long at;
        std::size_t count;
    };
    const std::vector<Piece>& Reads() const { return reads; }
    unsigned long long BytesRead() const;
    std::size_t LargestRead() const;

private:
    std::vector<std::uint8_t> bytes;
    unsigned long long size;
    unsigned long long failFrom;
    std::vector<Piece> reads;
};
