#include "bitmap/run_length_stream.h"

namespace {

// The pen of the stream: where the next pixel lands; pixels right of the
// image (the pen stays at its edge) or above its last row are dropped.
class IndexCanvas {
public:
    IndexCanvas(int width, int height, std::vector<std::uint8_t>& indices)
        : width(width), height(height), indices(indices) {
        indices.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    }

    void Put(std::uint8_t index) {
        if (x >= width)
            return;
        if (y < height)
            indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x] = index;
        ++x;
    }
    void EndLine() {
        x = 0;
        ++y;
    }
    // False when the move leaves the image.
    bool Move(int right, int up) {
        x += right;
        y += up;
        return x <= width && y < height;
    }
    bool Filled() const { return y >= height; }

private:
    const int width;
    const int height;
    std::vector<std::uint8_t>& indices;
    int x = 0;
    int y = 0;
};

// The `n`-th pixel of a pair of RLE4 nibbles or of an RLE8 byte run.
std::uint8_t NibbleOrByte(std::uint8_t value, int bitsPerPixel, int n) {
    if (bitsPerPixel == 8)
        return value;
    return n % 2 == 0 ? value >> 4 : value & 0x0F;
}

}  // namespace

RunLengthOutcome ExpandRunLength(const std::uint8_t* stream, std::size_t size, int bitsPerPixel,
                                 int width, int height, std::vector<std::uint8_t>& indices) {
    IndexCanvas canvas(width, height, indices);
    const int pixelsPerByte = 8 / bitsPerPixel;
    std::size_t at = 0;
    const auto endsEarly = [&canvas] {
        return canvas.Filled() ? RunLengthOutcome::kComplete : RunLengthOutcome::kEndsEarly;
    };
    while (at + 2 <= size) {
        const int count = stream[at];
        const std::uint8_t value = stream[at + 1];
        at += 2;
        if (count > 0) {
            for (int n = 0; n < count; ++n) canvas.Put(NibbleOrByte(value, bitsPerPixel, n));
            continue;
        }
        switch (value) {
        case 0:
            canvas.EndLine();
            break;
        case 1:
            return RunLengthOutcome::kComplete;
        case 2:
            if (at + 2 > size)
                return endsEarly();
            if (!canvas.Move(stream[at], stream[at + 1]))
                return RunLengthOutcome::kLeavesImage;
            at += 2;
            break;
        default: {
            // An absolute run of `value` pixels, padded to a whole 16-bit word.
            const std::size_t bytes = (value + pixelsPerByte - 1) / pixelsPerByte;
            for (int n = 0; n < value; ++n) {
                const std::size_t byte = at + n / pixelsPerByte;
                if (byte >= size)
                    return RunLengthOutcome::kEndsEarly;
                canvas.Put(NibbleOrByte(stream[byte], bitsPerPixel, n));
            }
            at += bytes + bytes % 2;
            break;
        }
        }
    }
    return endsEarly();
}
