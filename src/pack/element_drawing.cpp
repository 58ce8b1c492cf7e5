/*
 * Feeds an element's bytes to a CellDecoder in pieces, through the inflater or straight from the
 * source, until the decoder needs no more or the bytes end. A block that fails to read or inflate
 * gives `blockRead` false and a reason. Otherwise the decoder's Finish() supplies the text of what
 * kept the picture from being whole.
 */
#include "pack/element_drawing.h"

#include <algorithm>
#include <cstddef>

#include "bitmap/cell_decoder.h"
#include "pack/block_inflater.h"

ElementDrawing DrawElement(const BitmapFields& fields, ByteSource& blocks, unsigned long long at,
                           std::uint32_t size, unsigned long long inflatedBytes, RgbImage& image) {
    CellDecoder decoder(fields, image);
    if (decoder.Done())
        return {true, decoder.Finish()};
    // Take's false stops the inflating early, which comes back as kSinkFailed and counts as
    // success below.
    const auto sink = [&decoder](const std::uint8_t* inflated, std::size_t count) {
        return decoder.Take(inflated, count);
    };
    unsigned long long inflated = 0;
    const InflateOutcome outcome = InflateBlock(blocks, at, size, inflatedBytes, sink, inflated);
    // The check inflated the same block whole; since then the file can have
    // failed to read, or changed. A decoder that asked for no more had what
    // it needed.
    if (outcome == InflateOutcome::kUnreadable)
        return {false, "its block could not be read again: " + blocks.FailureText()};
    if (outcome != InflateOutcome::kComplete && outcome != InflateOutcome::kSinkFailed)
        return {false, "its block no longer inflates as it did when the pack was checked"};
    return {true, decoder.Finish()};
}

ElementDrawing DrawStoredElement(const BitmapFields& fields, ByteSource& bytes, unsigned long long at,
                                 std::uint32_t size, RgbImage& image) {
    CellDecoder decoder(fields, image);
    constexpr std::uint32_t kWindowBytes = 64 * 1024;
    std::uint8_t window[kWindowBytes];
    for (std::uint32_t done = 0; done < size && !decoder.Done();) {
        // The last window is cut to what is left: 150000 bytes are read as 65536, 65536 and 18928.
        const std::uint32_t count = std::min(kWindowBytes, size - done);
        if (!bytes.Read(at + done, window, count))
            return {false, "its block could not be read again: " + bytes.FailureText()};
        decoder.Take(window, count);
        done += count;
    }
    return {true, decoder.Finish()};
}
