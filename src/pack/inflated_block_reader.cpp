#include "pack/inflated_block_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <zlib.h>

namespace {

constexpr std::size_t kInputBytes = 64 * 1024;
constexpr std::size_t kNoSpan = std::numeric_limits<std::size_t>::max();

// What a kept state costs (zlib's state and its 32 KB window), weighed
// against the span held: the two together are least where they are equal.
std::size_t SpanBytesFor(unsigned long long inflatedBytes) {
    constexpr double kStateBytes = 40 * 1024;
    const double balanced = std::sqrt(static_cast<double>(inflatedBytes) * kStateBytes);
    return static_cast<std::size_t>(std::clamp(balanced, 64.0 * 1024, 4.0 * 1024 * 1024));
}

}  // namespace

void InflatedBlockReader::StreamEnd::operator()(z_stream* stream) const {
    inflateEnd(stream);
    delete stream;
}

InflatedBlockReader::InflatedBlockReader(ByteSource& pack, unsigned long long at, std::uint32_t size,
                                         unsigned long long inflatedBytes)
    : pack(pack), at(at), size(size), inflatedBytes(inflatedBytes), spanBytes(SpanBytesFor(inflatedBytes)),
      held(kNoSpan) {}

InflatedBlockReader::~InflatedBlockReader() = default;

bool InflatedBlockReader::Read(unsigned long long from, std::uint8_t* bytes, std::size_t count) {
    if (from > inflatedBytes || count > inflatedBytes - from)
        return false;
    while (count > 0) {
        if (!Hold(static_cast<std::size_t>(from / spanBytes)))
            return false;
        const std::size_t offset = static_cast<std::size_t>(from % spanBytes);
        const std::size_t piece = std::min(count, span.size() - offset);
        std::memcpy(bytes, span.data() + offset, piece);
        bytes += piece;
        from += piece;
        count -= piece;
    }
    return true;
}

bool InflatedBlockReader::Hold(std::size_t wanted) {
    if (wanted == held)
        return true;
    held = kNoSpan;
    if (!live || wanted < liveSpan) {
        // Behind the live stream, or before it began: again from the state
        // kept where that span begins, or from the block's start.
        if (wanted < starts.size()) {
            live.reset(new z_stream{});
            if (inflateCopy(live.get(), starts[wanted].get()) != Z_OK) {
                live.reset();
                return false;
            }
            // Its input is read again from where that state had read to.
            live->avail_in = 0;
            liveSpan = wanted;
        } else {
            live.reset(new z_stream{});
            if (inflateInit(live.get()) != Z_OK) {
                live.reset();
                return false;
            }
            liveSpan = 0;
        }
    }
    while (liveSpan <= wanted)
        if (!InflateNextSpan())
            return false;
    held = wanted;
    return true;
}

bool InflatedBlockReader::InflateNextSpan() {
    if (liveSpan == starts.size()) {
        Stream start(new z_stream{});
        if (inflateCopy(start.get(), live.get()) != Z_OK)
            return false;
        starts.push_back(std::move(start));
    }
    const unsigned long long first = static_cast<unsigned long long>(liveSpan) * spanBytes;
    span.resize(static_cast<std::size_t>(std::min<unsigned long long>(spanBytes, inflatedBytes - first)));
    input.resize(kInputBytes);
    live->next_out = span.data();
    live->avail_out = static_cast<uInt>(span.size());
    while (live->avail_out > 0) {
        if (live->avail_in == 0) {
            const unsigned long long consumed = live->total_in;
            const auto piece = static_cast<uInt>(std::min<unsigned long long>(size - consumed, kInputBytes));
            if (piece > 0 && !pack.Read(at + consumed, input.data(), piece)) {
                unreadable = true;
                return false;
            }
            live->next_in = input.data();
            live->avail_in = piece;
        }
        const int result = inflate(live.get(), Z_NO_FLUSH);
        // Anything but progress, or an end before the bytes the check found:
        // the block has changed since.
        if (result != Z_OK && !(result == Z_STREAM_END && live->avail_out == 0))
            return false;
    }
    ++liveSpan;
    return true;
}
