/*
 * Reads the stream's commands that set no pixel, one byte at a time, and judges how the stream
 * ended. Take in the header draws the pixels itself and shares the pen and `expect` with Read, so
 * a command may be cut between pieces.
 */
#include "bitmap/run_length_stream.h"

RunLengthReader::RunLengthReader(int bitsPerPixel, int width, int height)
    : bitsPerPixel(bitsPerPixel), width(width), height(height) {}

bool RunLengthReader::Read(std::uint8_t byte) {
    switch (expect) {
    case Expect::kCount:
        // Either an escape's zero or a count that ends its piece; Take draws the latter once its
        // value arrives.
        runPixels = byte;
        expect = Expect::kValue;
        return false;
    case Expect::kValue:
        // A run of no pixels is an escape.
        expect = Expect::kCount;
        if (byte == 0) {
            x = 0;
            ++y;
            return true;
        }
        if (byte == 1) {
            expect = Expect::kNothing;
        } else if (byte == 2) {
            expect = Expect::kDeltaRight;
        } else {
            const int pixelsPerByte = 8 / bitsPerPixel;
            const int bytes = (byte + pixelsPerByte - 1) / pixelsPerByte;
            absoluteLeft = byte;
            // Rounded up to an even count: 5 pixels of RLE4 fill 3 bytes, so 4 are taken.
            absoluteBytes = bytes + bytes % 2;
            expect = Expect::kAbsolute;
        }
        return false;
    case Expect::kDeltaRight:
        right = byte;
        expect = Expect::kDeltaUp;
        return false;
    case Expect::kDeltaUp:
        x += right;
        y += byte;
        // x may equal width, where a cut run leaves the pen, but y equal to height is already
        // outside.
        leftImage = x > width || y >= height;
        expect = leftImage ? Expect::kNothing : Expect::kCount;
        return byte > 0;
    case Expect::kAbsolute:
    case Expect::kNothing:
        break;
    }
    return false;
}

RunLengthOutcome RunLengthReader::Outcome() const {
    // Tested before Ended(), which is also true after such a delta.
    if (leftImage)
        return RunLengthOutcome::kLeavesImage;
    if (Ended())
        return RunLengthOutcome::kComplete;
    // When only padding is missing, absoluteLeft is 0 and Filled() decides.
    if (expect == Expect::kAbsolute && absoluteLeft > 0)
        return RunLengthOutcome::kEndsEarly;
    return Filled() ? RunLengthOutcome::kComplete : RunLengthOutcome::kEndsEarly;
}

RunLengthOutcome ExpandRunLength(const std::uint8_t* stream, std::size_t size, int bitsPerPixel,
                                 int width, int height, std::vector<std::uint8_t>& indices) {
    indices.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    std::uint8_t* const canvas = indices.data();
    const auto put = [canvas, width](int x, int y, std::uint8_t index) {
        canvas[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = index;
    };
    RunLengthReader reader(bitsPerPixel, width, height);
    // Take may return early at a filled image; the loop then resumes behind the bytes taken, at
    // least one per call.
    for (std::size_t at = 0; at < size && !reader.Ended();) at += reader.Take(stream + at, size - at, put);
    return reader.Outcome();
}
