// A block's inflated bytes read at any offset without holding them: one
// span of them is held, and the inflater's state (about 40 KB each) is kept
// where each segment of spans begins and where each span of the segment
// last passed begins. A read behind what has been inflated starts again
// from the nearest state kept. Reading a block back to front, as the rows
// of a bottom-up bitmap are written top first, costs three passes; memory
// stays near two megabytes for a block of 200 MB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/byte_source.h"

class InflatedBlockReader {
public:
    // The `size` bytes at `at` of `pack`, which inflate to `inflatedBytes`.
    InflatedBlockReader(ByteSource& pack, unsigned long long at, std::uint32_t size,
                        unsigned long long inflatedBytes);
    ~InflatedBlockReader();
    InflatedBlockReader(const InflatedBlockReader&) = delete;
    InflatedBlockReader& operator=(const InflatedBlockReader&) = delete;

    // Copies the `count` bytes at `from` of the inflated block. False when
    // they lie beyond it, the block no longer inflates to them, or the pack
    // could not be read (Unreadable()).
    bool Read(unsigned long long from, std::uint8_t* bytes, std::size_t count);
    bool Unreadable() const { return unreadable; }

private:
    struct StreamEnd {
        void operator()(struct z_stream_s* stream) const;
    };
    // Each where it was made: zlib's state points back at its stream.
    using Stream = std::unique_ptr<struct z_stream_s, StreamEnd>;

    // Makes `span` the one held.
    bool Hold(std::size_t span);
    // The live stream as the state `start` left it.
    bool Restart(const Stream& start, std::size_t span);
    // Inflates the live stream's next span into the buffer.
    bool InflateNextSpan();

    ByteSource& pack;
    unsigned long long at;
    std::uint32_t size;
    unsigned long long inflatedBytes;
    Stream live;
    std::size_t liveSpan = 0;        // the span the live stream inflates next
    std::vector<Stream> segments;    // the inflater as each segment begins
    std::size_t spansSegment;        // the segment whose spans' starts are kept
    std::vector<Stream> spanStarts;  // the inflater as each of them begins
    std::vector<std::uint8_t> input;
    std::vector<std::uint8_t> span;
    std::size_t held;
    bool unreadable = false;
};
