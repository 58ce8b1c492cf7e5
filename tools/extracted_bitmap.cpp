#include "tools/extracted_bitmap.h"

namespace {

// Offsets in the file, as the BMP format fixes them.
constexpr std::size_t kType = 0, kFileSize = 2, kBitsOffset = 10;
constexpr std::size_t kHeaderSize = 14, kWidth = 18, kHeight = 22, kPlanes = 26, kBitCount = 28,
                      kCompression = 30, kImageSize = 34, kColoursUsed = 46;

void Put16(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::uint8_t* at, std::uint32_t value) {
    Put16(at, static_cast<std::uint16_t>(value));
    Put16(at + 2, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace

std::array<std::uint8_t, kBitmapHeadersBytes> ExtractedBitmapHeaders(
    const ResourceEntry& entry, std::uint32_t pixelBytes) {
    std::array<std::uint8_t, kBitmapHeadersBytes> headers{};
    std::uint8_t* const bytes = headers.data();
    const std::uint32_t bitsOffset = static_cast<std::uint32_t>(kBitmapHeadersBytes) + entry.paletteBytes;
    Put16(bytes + kType, 0x4D42);  // "BM"
    // The file size field bounds the pixel block when the file is read back.
    Put32(bytes + kFileSize, bitsOffset + pixelBytes);
    Put32(bytes + kBitsOffset, bitsOffset);
    Put32(bytes + kHeaderSize, 40);
    Put32(bytes + kWidth, static_cast<std::uint32_t>(entry.width));
    Put32(bytes + kHeight, static_cast<std::uint32_t>(entry.height));
    Put16(bytes + kPlanes, 1);
    Put16(bytes + kBitCount, entry.bitCount);
    Put32(bytes + kCompression, entry.compression);
    // Decoders of RLE streams need the stream's length; for raw rows it is
    // as true and does no harm.
    Put32(bytes + kImageSize, pixelBytes);
    Put32(bytes + kColoursUsed, entry.coloursUsed);
    // Resolutions and colours important are not in the pack: 0.
    return headers;
}
