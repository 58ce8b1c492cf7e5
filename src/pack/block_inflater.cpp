/*
 * Pulls a zlib stream through two stack windows in one loop: input is refilled only once inflate
 * has used it up, output goes to the sink after each call, and each break leads to inflateEnd.
 */
#include "pack/block_inflater.h"

#include <algorithm>

#include <zlib.h>

namespace {

constexpr std::size_t kWindowBytes = 64 * 1024;

}  // namespace

InflateOutcome InflateBlock(ByteSource& pack, unsigned long long at, std::uint32_t size,
                            unsigned long long limit, const InflatedBytesSink& sink,
                            unsigned long long& inflated) {
    inflated = 0;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return InflateOutcome::kBroken;
    std::uint8_t input[kWindowBytes];
    std::uint8_t window[kWindowBytes];
    std::uint32_t unread = size;
    InflateOutcome outcome = InflateOutcome::kBroken;
    for (;;) {
        if (stream.avail_in == 0 && unread > 0) {
            const auto piece = static_cast<std::uint32_t>(std::min<std::size_t>(unread, kWindowBytes));
            // With a size of 100000 the first read takes 65536 bytes at `at`, the second the other
            // 34464 at `at` + 65536.
            if (!pack.Read(at + (size - unread), input, piece)) {
                outcome = InflateOutcome::kUnreadable;
                break;
            }
            stream.next_in = input;
            stream.avail_in = piece;
            unread -= piece;
        }
        stream.next_out = window;
        stream.avail_out = kWindowBytes;
        // Called even with no input left, as output may still be pending; without progress it
        // returns Z_BUF_ERROR, so a cut-off stream ends as kBroken.
        const int result = inflate(&stream, Z_NO_FLUSH);
        const std::size_t produced = kWindowBytes - stream.avail_out;
        // `inflated` never exceeds `limit`, so the subtraction cannot wrap; a window that would
        // cross the limit is withheld whole.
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
            outcome = stream.avail_in == 0 && unread == 0 ? InflateOutcome::kComplete
                                                          : InflateOutcome::kBytesAfterStream;
            break;
        }
        // Anything but progress: a damaged stream, or input that ends inside it.
        if (result != Z_OK)
            break;
    }
    inflateEnd(&stream);
    return outcome;
}
