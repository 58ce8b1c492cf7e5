/*
 * Turns a stored block, palette or masks first and pixels behind, into rows of RGB bytes.
 * DecodePixels sizes a black image, refuses what it cannot draw, then passes the block to DrawRows
 * or DrawRunLength, which place stored rows through ImageRow. DrawRows and DrawStoredRow share
 * RowFormat, so a row drawn alone comes out as it does in the whole image. An empty returned text
 * means that nothing kept the image from being whole.
 */
#include "bitmap/pixel_decoder.h"

#include <algorithm>
#include <cstdio>

#include "bitmap/bitmap_header_format.h"
#include "bitmap/bitmap_layout.h"
#include "bitmap/run_length_stream.h"

namespace {

// Each conversion in `format` must be %lld, since both numbers are passed as long long; a format
// with one conversion ignores the second. Text beyond 159 characters is cut.
std::string Format(const char* format, long long first, long long second = 0) {
    char text[160];
    std::snprintf(text, sizeof text, format, first, second);
    return text;
}

// Palette entries as the pack keeps them: blue, green, red, reserved. An
// index beyond the palette is black.
class Palette {
public:
    // Keeps only the pointer, so the block must outlive the palette. The division drops a partial
    // last entry: 10 bytes give 2 entries.
    Palette(const std::uint8_t* bytes, std::uint32_t paletteBytes)
        : bytes(bytes), count(paletteBytes / 4) {}
    void Put(std::uint32_t index, std::uint8_t* rgb) const {
        if (index >= count) {
            rgb[0] = rgb[1] = rgb[2] = 0;
            return;
        }
        const std::uint8_t* const entry = bytes + 4 * index;
        rgb[0] = entry[2];
        rgb[1] = entry[1];
        rgb[2] = entry[0];
    }

private:
    const std::uint8_t* bytes;
    std::uint32_t count;
};

// One colour channel of a 16- or 32-bit pixel: the bits under its mask,
// narrowed to their top 8, or widened to 8 by repeating them once behind
// themselves, as the platform's own drawing does (5 bits abcde become
// abcdeabc, 3 bits abc become abcabc00).
class Channel {
public:
    explicit Channel(std::uint32_t mask) : mask(mask) {
        // A zero mask keeps `bits` at 0, which marks the channel empty. The two loops below need a
        // set bit to stop at.
        if (mask == 0)
            return;
        while ((mask >> shift & 1) == 0) ++shift;
        int top = 31;
        while ((mask >> top & 1) == 0) --top;
        // The width runs from the lowest set bit to the highest: mask 0x03E0 has shift 5 and top
        // 9, hence 5 bits.
        bits = top - shift + 1;
    }
    std::uint8_t Take(std::uint32_t pixel) const {
        if (bits == 0)
            return 0;
        const std::uint32_t value = (pixel & mask) >> shift;
        if (bits >= 8)
            return static_cast<std::uint8_t>(value >> (bits - 8));
        // With 5 bits, 22 (10110) becomes 176 (10110000); 176 >> 5 is 5, and the two together give
        // 181 (10110101).
        const std::uint32_t widened = value << (8 - bits);
        return static_cast<std::uint8_t>(widened | widened >> bits);
    }
    bool Empty() const { return bits == 0; }

private:
    std::uint32_t mask;
    int shift = 0;
    int bits = 0;
};

struct ChannelSet {
    Channel red, green, blue;
    bool AnyEmpty() const { return red.Empty() || green.Empty() || blue.Empty(); }
};

// The masks of a bit-field image are its palette block; a block too short
// for all three leaves the missing ones zero.
ChannelSet MasksOf(const BitmapFields& fields, const std::uint8_t* block) {
    // Without stored masks, 16-bit pixels are 5-5-5 with the top bit ignored, and 32-bit ones have
    // a byte per channel with the highest ignored. Palette and 24-bit rows get masks too, but Draw
    // does not use them.
    if (fields.compression != kCompressionBitFields) {
        if (fields.bitCount == 16)
            return {Channel(0x7C00), Channel(0x03E0), Channel(0x001F)};
        return {Channel(0xFF0000), Channel(0x00FF00), Channel(0x0000FF)};
    }
    std::uint8_t bytes[kChannelMasksBytes] = {};
    // Copies no more than the block's palette part and no more than the three masks, so neither
    // side is overrun.
    std::copy(block, block + std::min<std::size_t>(fields.paletteBytes, sizeof bytes), bytes);
    const BitmapChannelMasks masks = DecodeChannelMasks(bytes);
    return {Channel(masks.red), Channel(masks.green), Channel(masks.blue)};
}

// `count` may be at most 4. Each byte is widened to unsigned before the shift, so a fourth byte of
// 0x80 or more does not reach an int's sign bit.
std::uint32_t LittleEndian(const std::uint8_t* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value |= std::uint32_t{bytes[i]} << (8 * i);
    return value;
}

// How the pixels of one uncompressed or bit-field row become RGB.
struct RowFormat {
    int bitCount;
    Palette palette;
    ChannelSet channels;

    void Draw(const std::uint8_t* row, int width, std::uint8_t* rgb) const {
        for (int x = 0; x < width; ++x, rgb += 3) {
            if (bitCount <= 8) {
                // The leftmost pixel sits in a byte's highest bits. At 4 bits, x = 3 gives bit 12:
                // byte 1, shifted by 8 - 4 - 4 = 0, so its low half.
                const int bit = x * bitCount;
                const int index = row[bit / 8] >> (8 - bitCount - bit % 8) & ((1 << bitCount) - 1);
                palette.Put(static_cast<std::uint32_t>(index), rgb);
            } else if (bitCount == 24) {
                rgb[0] = row[3 * x + 2];
                rgb[1] = row[3 * x + 1];
                rgb[2] = row[3 * x];
            } else {
                // Only 16 and 32 bits get here among the kinds IsDrawableKind takes, so a pixel is
                // 2 or 4 bytes.
                const int bytes = bitCount / 8;
                const std::uint32_t pixel = LittleEndian(row + bytes * x, bytes);
                rgb[0] = channels.red.Take(pixel);
                rgb[1] = channels.green.Take(pixel);
                rgb[2] = channels.blue.Take(pixel);
            }
        }
    }
};


// Rows are stored bottom-up, or top-down for a negative height.
int ImageRow(const BitmapFields& fields, int stored, int height) {
    // In a bottom-up image of height 3, stored row 0 is image row 2.
    return fields.height < 0 ? stored : height - 1 - stored;
}

std::string DrawRows(const BitmapFields& fields, const std::uint8_t* block, std::size_t size,
                     RgbImage& image) {
    const RowFormat format{fields.bitCount, Palette(block, fields.paletteBytes), MasksOf(fields, block)};
    const auto stride = static_cast<std::size_t>(bitmap_layout::RowBytes(fields.width, fields.bitCount));
    // Unsigned, so it would wrap if the block were shorter than its palette; DecodePixels refuses
    // that first.
    const std::size_t pixelBytes = size - fields.paletteBytes;
    // Only complete rows count: 250 bytes at a stride of 100 draw 2 rows. In a bottom-up image the
    // missing rows are the top ones, which stay black.
    const int rows = static_cast<int>(std::min<std::size_t>(image.height, pixelBytes / stride));
    const std::uint8_t* const pixels = block + fields.paletteBytes;
    for (int stored = 0; stored < rows; ++stored)
        format.Draw(pixels + stride * stored, image.width, image.Row(ImageRow(fields, stored, image.height)));
    // The rows are already drawn by now, with the empty channel at 0. This text takes precedence
    // over that of missing rows.
    if (fields.bitCount > 8 && format.channels.AnyEmpty())
        return "a channel mask is zero";
    if (rows < image.height)
        return RowsEndProblem(rows, image.height);
    return {};
}

std::string DrawRunLength(const BitmapFields& fields, const std::uint8_t* block, std::size_t size,
                          RgbImage& image) {
    std::vector<std::uint8_t> indices;
    const RunLengthOutcome outcome =
        ExpandRunLength(block + fields.paletteBytes, size - fields.paletteBytes,
                        fields.compression == kCompressionRle8 ? 8 : 4, image.width, image.height, indices);
    const Palette palette(block, fields.paletteBytes);
    for (int stored = 0; stored < image.height; ++stored) {
        std::uint8_t* rgb = image.Row(ImageRow(fields, stored, image.height));
        // One byte per pixel whatever the stream's depth, without padding, so rows lie exactly
        // `width` bytes apart.
        const std::uint8_t* index = indices.data() + static_cast<std::size_t>(stored) * image.width;
        for (int x = 0; x < image.width; ++x, rgb += 3) palette.Put(index[x], rgb);
    }
    return RunLengthProblem(outcome);
}

}  // namespace

const char kShortPaletteProblem[] = "its block is shorter than its palette";

std::string RowsEndProblem(long long rows, long long height) {
    return Format("its pixel rows end after %lld of %lld", rows, height);
}

std::string RunLengthProblem(RunLengthOutcome outcome) {
    switch (outcome) {
    case RunLengthOutcome::kComplete: return {};
    case RunLengthOutcome::kEndsEarly: return "its run-length stream ends early";
    case RunLengthOutcome::kLeavesImage: return "a delta of its run-length stream leaves the image";
    }
    // Reached only by a value outside the enumerators.
    return {};
}

bool IsDrawableKind(const BitmapFields& fields) {
    switch (fields.compression) {
    case 0:
        return fields.bitCount == 1 || fields.bitCount == 2 || fields.bitCount == 4 ||
               fields.bitCount == 8 || fields.bitCount == 16 || fields.bitCount == 24 ||
               fields.bitCount == 32;
    case kCompressionRle8: return fields.bitCount == 8;
    case kCompressionRle4: return fields.bitCount == 4;
    case kCompressionBitFields: return HasChannelMasks(fields.bitCount, fields.compression);
    default: return false;
    }
}

CellSize DrawnSize(const BitmapFields& fields) {
    // Widened before the sign changes, because the lowest 32-bit height has no positive
    // counterpart in 32 bits.
    const long long height = fields.height < 0 ? -static_cast<long long>(fields.height) : fields.height;
    if (fields.width <= 0 || height == 0 || fields.width > kLargestDrawnSide || height > kLargestDrawnSide)
        return {};
    return {fields.width, static_cast<int>(height)};
}

void DrawStoredRow(const BitmapFields& fields, const std::uint8_t* block, const std::uint8_t* row,
                   std::uint8_t* rgb) {
    // The format is built anew for each row, so calls share no state. The caller checks the kind
    // and the length of the block beforehand.
    const RowFormat format{fields.bitCount, Palette(block, fields.paletteBytes), MasksOf(fields, block)};
    format.Draw(row, fields.width, rgb);
}

std::string DecodePixels(const BitmapFields& fields, const std::uint8_t* block, std::size_t size,
                         RgbImage& image) {
    const CellSize cell = DrawnSize(fields);
    image.width = cell.width;
    image.height = cell.height;
    // Sized and blackened before the checks below, so a refused kind or a short palette still
    // leaves a black image of the cell's size. The side limit keeps this to 4096 x 4096 x 3 =
    // 50,331,648 bytes.
    image.rgb.assign(static_cast<std::size_t>(cell.width) * cell.height * 3, 0);
    // DrawnSize gives either both sides or neither, so testing the width is enough.
    if (cell.width == 0)
        return Format("a %lld x %lld image cannot be drawn", fields.width, fields.height);
    if (!IsDrawableKind(fields))
        return Format("%lld-bit pixels with compression %lld cannot be drawn", fields.bitCount,
                      fields.compression);
    // Must come before either drawing function, as both subtract the palette's length from `size`.
    if (size < fields.paletteBytes)
        return kShortPaletteProblem;
    if (IsRunLength(fields.compression))
        return DrawRunLength(fields, block, size, image);
    return DrawRows(fields, block, size, image);
}
