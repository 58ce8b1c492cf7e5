// Reading a BMP run-length stream (RLE8 or RLE4) as the platform draws one:
// a pen moves over the image, runs and absolute runs are cut at the right
// edge, pixels above the last row are dropped, and pixels the stream never
// sets are left as they were (the palette's first colour, for the caller).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

enum class RunLengthOutcome {
    kComplete,      // ended by its end-of-bitmap mark, or by running out after the last row
    kEndsEarly,     // ran out before the image was complete, or inside an absolute run's pixels
    kLeavesImage,   // a delta moved beyond the image; nothing after it is drawn
};

// The stream's grammar, fed in pieces of any size (a byte, a window of an
// inflating block, the whole stream): one reader serves every caller, so the
// image a stream draws never depends on how its bytes arrive.
class RunLengthReader {
public:
    // `bitsPerPixel` is 8 (RLE8) or 4 (RLE4).
    RunLengthReader(int bitsPerPixel, int width, int height);

    // Takes the stream's next bytes, in order, and hands each pixel that lands
    // in the image to `put(x, y, index)`, y counted from the stream's first
    // row (the image's bottom one). Returns how many bytes it took: all of
    // them, unless the stream has Ended() or an end of line or a delta has
    // just left the image Filled(), so that a caller may stop there.
    template <class Put>
    std::size_t Take(const std::uint8_t* bytes, std::size_t count, Put&& put);

    // An end-of-bitmap mark or a delta beyond the image was read: no byte
    // after it is taken.
    bool Ended() const { return expect == Expect::kNothing; }
    // Every row is passed: no byte after this can set a pixel.
    bool Filled() const { return y >= height; }
    // The row the pen is on, counted as `put` counts it: a pixel can land
    // in no row before it.
    int Row() const { return y; }
    // What the stream read so far comes to, were it to end here.
    RunLengthOutcome Outcome() const;

private:
    enum class Expect { kCount, kValue, kDeltaRight, kDeltaUp, kAbsolute, kNothing };

    // Reads one byte of a command that sets no pixel; true when it moved the
    // pen to another row.
    bool Read(std::uint8_t byte);
    // The next bytes of the absolute run being read, as far as the piece goes.
    template <class Put>
    std::size_t TakeAbsolute(const std::uint8_t* bytes, std::size_t count, Put& put);
    // The runs that follow, each whole in the piece: a count, then the byte
    // or the pair of nibbles its pixels repeat.
    template <class Put>
    std::size_t TakeRuns(const std::uint8_t* bytes, std::size_t count, Put& put);

    int bitsPerPixel;
    int width;
    int height;
    int x = 0;  // never beyond `width` while the stream goes on
    int y = 0;
    Expect expect = Expect::kCount;
    bool leftImage = false;
    std::uint8_t runPixels = 0;  // of the run whose value comes next
    std::uint8_t right = 0;      // of the delta whose upward step comes next
    int absoluteLeft = 0;        // pixels of the absolute run still to come
    int absoluteBytes = 0;       // its bytes still to come, padding to a 16-bit word included
};

// `indices` receives width × height indices, the stream's first row first;
// the whole stream is read, even after the image is complete.
RunLengthOutcome ExpandRunLength(const std::uint8_t* stream, std::size_t size, int bitsPerPixel,
                                 int width, int height, std::vector<std::uint8_t>& indices);

template <class Put>
std::size_t RunLengthReader::Take(const std::uint8_t* bytes, std::size_t count, Put&& put) {
    std::size_t at = 0;
    while (at < count && !Ended()) {
        if (expect == Expect::kAbsolute) {
            at += TakeAbsolute(bytes + at, count - at, put);
        } else if (expect == Expect::kCount && at + 1 < count && bytes[at] > 0) {
            at += TakeRuns(bytes + at, count - at, put);
        } else if (expect == Expect::kValue && runPixels > 0) {
            // A run cut between two pieces, whole again.
            const std::uint8_t run[2] = {runPixels, bytes[at++]};
            TakeRuns(run, 2, put);
            expect = Expect::kCount;
        } else if (Read(bytes[at++]) && Filled()) {
            break;
        }
    }
    return at;
}

template <class Put>
std::size_t RunLengthReader::TakeAbsolute(const std::uint8_t* bytes, std::size_t count, Put& put) {
    const std::size_t taken = std::min<std::size_t>(count, static_cast<std::size_t>(absoluteBytes));
    // The piece starts on a whole byte of the run, so with its first pixel.
    const int pixels = static_cast<int>(std::min<std::size_t>(
        static_cast<std::size_t>(absoluteLeft), taken * static_cast<std::size_t>(8 / bitsPerPixel)));
    const int left = x;
    const int row = y;
    const int drawn = std::min(pixels, width - left);
    if (row < height && bitsPerPixel == 8)
        for (int n = 0; n < drawn; ++n) put(left + n, row, bytes[n]);
    else if (row < height)
        for (int n = 0; n < drawn; ++n)
            put(left + n, row, static_cast<std::uint8_t>(n & 1 ? bytes[n / 2] & 0x0F : bytes[n / 2] >> 4));
    x = left + drawn;
    absoluteLeft -= pixels;
    absoluteBytes -= static_cast<int>(taken);
    if (absoluteBytes == 0)
        expect = Expect::kCount;
    return taken;
}

template <class Put>
std::size_t RunLengthReader::TakeRuns(const std::uint8_t* bytes, std::size_t count, Put& put) {
    // The pen and the image in locals, which the sink's stores cannot alias.
    const int edge = width;
    const int row = y;
    const bool inside = row < height;
    const bool nibbles = bitsPerPixel == 4;
    int pen = x;
    std::size_t at = 0;
    for (; at + 1 < count && bytes[at] > 0; at += 2) {
        const std::uint8_t value = bytes[at + 1];
        const std::uint8_t pixels[2] = {nibbles ? static_cast<std::uint8_t>(value >> 4) : value,
                                        nibbles ? static_cast<std::uint8_t>(value & 0x0F) : value};
        const int drawn = std::min<int>(bytes[at], edge - pen);
        if (inside)
            for (int n = 0; n < drawn; ++n) put(pen + n, row, pixels[n & 1]);
        pen += drawn;
    }
    x = pen;
    return at;
}
