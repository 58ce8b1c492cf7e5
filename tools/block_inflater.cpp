/*
 * Decompresses one zlib block through a single stack window that is refilled on each pass, and
 * gives each filled part to the sink before the next overwrites it. The sink must therefore use or
 * copy the bytes during its call.
 */
#include "tools/block_inflater.h"

#include <zlib.h>

namespace {

constexpr std::size_t kWindowBytes = 64 * 1024;

}  // namespace

InflateOutcome InflateBlock(const std::uint8_t* block, std::uint32_t size, unsigned long long limit,
                            const InflatedBytesSink& sink, unsigned long long& inflated) {
    inflated = 0;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return InflateOutcome::kBroken;
    stream.next_in = const_cast<std::uint8_t*>(block);
    stream.avail_in = size;
    std::uint8_t window[kWindowBytes];
    InflateOutcome outcome = InflateOutcome::kBroken;
    for (;;) {
        stream.next_out = window;
        stream.avail_out = kWindowBytes;
        const int result = inflate(&stream, Z_NO_FLUSH);
        const std::size_t produced = kWindowBytes - stream.avail_out;
        // Comparing with what is left of the limit cannot wrap, since inflated never passes limit.
        // With a limit of 100000, a first window of 65536 passes; 40000 more exceed the remaining
        // 34464 and never reach the sink.
        if (produced > limit - inflated) {
            outcome = InflateOutcome::kTooLarge;
            break;
        }
        if (produced > 0 && !sink(window, produced)) {
            outcome = InflateOutcome::kSinkFailed;
            break;
        }
        inflated += produced;
        if (result == Z_STREAM_END) {
            outcome = stream.avail_in == 0 ? InflateOutcome::kComplete : InflateOutcome::kBytesAfterStream;
            break;
        }
        // Anything but progress: a damaged stream, or input that ends inside it.
        if (result != Z_OK)
            break;
    }
    inflateEnd(&stream);
    return outcome;
}
