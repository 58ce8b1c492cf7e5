// Inflating one zlib block of a pack through a fixed window, so that what a
// block inflates to never has to be held at once: a hostile pack's block
// costs the window, however far it inflates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

enum class InflateOutcome {
    kComplete,          // one whole stream, exactly filling the block
    kBroken,            // not a zlib stream, or cut short
    kBytesAfterStream,  // the stream ends before the block does
    kTooLarge,          // it would inflate to more than the limit
    kSinkFailed,        // the receiver of the bytes refused them
};

// Receives the inflated bytes window by window, in order; false stops.
using InflatedBytesSink = std::function<bool(const std::uint8_t* bytes, std::size_t count)>;

// Inflates the `size` bytes at `block`, handing at most `limit` bytes to
// `sink`; `inflated` counts the bytes handed over.
InflateOutcome InflateBlock(const std::uint8_t* block, std::uint32_t size, unsigned long long limit,
                            const InflatedBytesSink& sink, unsigned long long& inflated);
