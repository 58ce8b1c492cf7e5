#include "bitmap/extracted_bitmap.h"

#include <algorithm>
#include <iterator>

std::array<std::uint8_t, kBitmapHeadersBytes> ExtractedBitmapHeaders(
    const BitmapFields& fields, std::uint32_t pixelBytes) {
    const std::uint32_t bitsOffset = static_cast<std::uint32_t>(kBitmapHeadersBytes) + fields.paletteBytes;
    BitmapFileHeader file;
    file.type = kBitmapType;
    // The file size field bounds the pixel block when the file is read back.
    file.fileSize = bitsOffset + pixelBytes;
    file.bitsOffset = bitsOffset;

    BitmapInfoHeader info;
    info.size = kInfoHeaderSize;
    info.width = fields.width;
    info.height = fields.height;
    info.planes = 1;
    info.bitCount = fields.bitCount;
    info.compression = fields.compression;
    // Decoders of RLE streams need the stream's length; for raw rows it is
    // as true and does no harm.
    info.imageSize = pixelBytes;
    info.coloursUsed = fields.coloursUsed;
    // Resolutions and colours important are not in the pack: 0.

    std::uint8_t fileBytes[kFileHeaderBytes];
    std::uint8_t infoBytes[kInfoHeaderSize];
    EncodeFileHeader(file, fileBytes);
    EncodeInfoHeader(info, infoBytes);
    std::array<std::uint8_t, kBitmapHeadersBytes> headers{};
    const auto infoAt = std::copy(std::begin(fileBytes), std::end(fileBytes), headers.begin());
    std::copy(std::begin(infoBytes), std::end(infoBytes), infoAt);
    return headers;
}
