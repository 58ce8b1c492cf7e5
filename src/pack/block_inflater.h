// Inflating one zlib block of a pack through fixed windows, reading the block
// a window at a time and handing on what it inflates to a window at a time:
// a block costs the two windows, however large it is and however far it
// inflates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "base/byte_source.h"

enum class InflateOutcome {
    kComplete,          // one whole stream, exactly filling the block
    kBroken,            // not a zlib stream, or cut short
    kBytesAfterStream,  // the stream ends before the block does
    kTooLarge,          // it would inflate to more than the limit
    kSinkFailed,        // the receiver of the bytes refused them
    kUnreadable,        // the block's bytes could not be read
};

// Receives the inflated bytes window by window, in order; false stops.
using InflatedBytesSink = std::function<bool(const std::uint8_t* bytes, std::size_t count)>;

// Inflates the `size` bytes at `at` of `pack`, handing at most `limit` bytes
// to `sink`; `inflated` counts the bytes handed over.
InflateOutcome InflateBlock(ByteSource& pack, unsigned long long at, std::uint32_t size,
                            unsigned long long limit, const InflatedBytesSink& sink,
                            unsigned long long& inflated);
