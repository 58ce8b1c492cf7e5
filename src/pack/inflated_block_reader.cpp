#include "pack/inflated_block_reader.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include <zlib.h>

namespace {

constexpr std::size_t kInputBytes = 64 * 1024;
constexpr std::size_t kNoSpan = std::numeric_limits<std::size_t>::max();
// 192 MiB back to front: 24 segments' states and 16 spans' states beside
// one span, 2.1 MB, where a state kept for every span of a balanced size
// took 5.7 MB.
constexpr std::size_t kSpanBytes = 512 * 1024;
constexpr std::size_t kSpansPerSegment = 16;

}  // namespace

void InflatedBlockReader::StreamEnd::operator()(z_stream* stream) const {
    inflateEnd(stream);
    delete stream;
}

InflatedBlockReader::InflatedBlockReader(ByteSource& pack, unsigned long long at, std::uint32_t size,
                                         unsigned long long inflatedBytes)
    : pack(pack), at(at), size(size), inflatedBytes(inflatedBytes), spansSegment(kNoSpan), held(kNoSpan) {}

InflatedBlockReader::~InflatedBlockReader() = default;

bool InflatedBlockReader::Read(unsigned long long from, std::uint8_t* bytes, std::size_t count) {
    if (from > inflatedBytes || count > inflatedBytes - from)
        return false;
    while (count > 0) {
        if (!Hold(static_cast<std::size_t>(from / kSpanBytes)))
            return false;
        const std::size_t offset = static_cast<std::size_t>(from % kSpanBytes);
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
        // Behind the live stream: again from the nearest state kept before
        // the span, or from the block's start.
        const std::size_t segment = wanted / kSpansPerSegment;
        const std::size_t inSegment = wanted % kSpansPerSegment;
        bool restarted;
        if (segment == spansSegment && inSegment < spanStarts.size())
            restarted = Restart(spanStarts[inSegment], wanted);
        else if (segment < segments.size())
            restarted = Restart(segments[segment], segment * kSpansPerSegment);
        else {
            live.reset(new z_stream{});
            restarted = inflateInit(live.get()) == Z_OK;
            liveSpan = 0;
        }
        if (!restarted) {
            live.reset();
            return false;
        }
    }
    while (liveSpan <= wanted)
        if (!InflateNextSpan())
            return false;
    held = wanted;
    return true;
}

bool InflatedBlockReader::Restart(const Stream& start, std::size_t span) {
    live.reset(new z_stream{});
    if (inflateCopy(live.get(), start.get()) != Z_OK)
        return false;
    // Its input is read again from where that state had read to.
    live->avail_in = 0;
    liveSpan = span;
    return true;
}

bool InflatedBlockReader::InflateNextSpan() {
    const auto keep = [this](std::vector<Stream>& starts) {
        Stream start(new z_stream{});
        if (inflateCopy(start.get(), live.get()) != Z_OK)
            return false;
        starts.push_back(std::move(start));
        return true;
    };
    const std::size_t segment = liveSpan / kSpansPerSegment;
    if (liveSpan % kSpansPerSegment == 0 && segment == segments.size() && !keep(segments))
        return false;
    // The spans' states of one segment at a time: those of the segment the
    // stream enters now.
    if (segment != spansSegment) {
        spanStarts.clear();
        spansSegment = segment;
    }
    if (liveSpan % kSpansPerSegment == spanStarts.size() && !keep(spanStarts))
        return false;
    const unsigned long long first = static_cast<unsigned long long>(liveSpan) * kSpanBytes;
    span.resize(static_cast<std::size_t>(std::min<unsigned long long>(kSpanBytes, inflatedBytes - first)));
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
