// The headers of a BMP file: the 14-byte file header, then an information
// header that begins with its own size, which tells its kind: the 12-byte
// core header, the 40-byte information header, or a later one (108 or 124
// bytes) that begins with the 40-byte one. Little-endian throughout; the
// layout of every field is written down once, in the tables below, which
// encoding and decoding go through.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/byte_field.h"

constexpr std::uint16_t kBitmapType = 0x4D42;  // "BM"
constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kVersion4HeaderSize = 108;
constexpr std::uint32_t kVersion5HeaderSize = 124;

// The 108- and 124-byte headers that today's editors write.
constexpr bool IsLaterVersionHeader(std::uint32_t headerSize) {
    return headerSize == kVersion4HeaderSize || headerSize == kVersion5HeaderSize;
}

struct BitmapFileHeader {
    std::uint16_t type = 0;
    std::uint32_t fileSize = 0;
    std::uint16_t reserved1 = 0;
    std::uint16_t reserved2 = 0;
    std::uint32_t bitsOffset = 0;  // from the start of the file
};

namespace bmp_file_header {
constexpr ByteField kType{0, 2};
constexpr ByteField kFileSize{2, 4};
constexpr ByteField kReserved1{6, 2};
constexpr ByteField kReserved2{8, 2};
constexpr ByteField kBitsOffset{10, 4};
static_assert(FillsRecord({kType, kFileSize, kReserved1, kReserved2, kBitsOffset}, kFileHeaderBytes),
              "the file header fields fill the file header");
}  // namespace bmp_file_header

// The first field of every information header.
constexpr ByteField kHeaderSizeField{0, 4};

struct BitmapCoreHeader {
    std::uint32_t size = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
};

namespace bmp_core_header {
constexpr ByteField kSize = kHeaderSizeField;
constexpr ByteField kWidth{4, 2};
constexpr ByteField kHeight{6, 2};
constexpr ByteField kPlanes{8, 2};
constexpr ByteField kBitCount{10, 2};
static_assert(FillsRecord({kSize, kWidth, kHeight, kPlanes, kBitCount}, kCoreHeaderSize),
              "the core header fields fill the core header");
}  // namespace bmp_core_header

struct BitmapInfoHeader {
    std::uint32_t size = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;  // negative: rows top-down
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t imageSize = 0;
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    std::uint32_t coloursUsed = 0;
    std::uint32_t coloursImportant = 0;
};

namespace bmp_info_header {
constexpr ByteField kSize = kHeaderSizeField;
constexpr ByteField kWidth{4, 4};
constexpr ByteField kHeight{8, 4};
constexpr ByteField kPlanes{12, 2};
constexpr ByteField kBitCount{14, 2};
constexpr ByteField kCompression{16, 4};
constexpr ByteField kImageSize{20, 4};
constexpr ByteField kXPelsPerMeter{24, 4};
constexpr ByteField kYPelsPerMeter{28, 4};
constexpr ByteField kColoursUsed{32, 4};
constexpr ByteField kColoursImportant{36, 4};
static_assert(FillsRecord({kSize, kWidth, kHeight, kPlanes, kBitCount, kCompression, kImageSize,
                           kXPelsPerMeter, kYPelsPerMeter, kColoursUsed, kColoursImportant},
                          kInfoHeaderSize),
              "the information header fields fill the information header");
}  // namespace bmp_info_header

// A bit-field image's channel masks lie where the 40-byte header ends:
// right behind it, or inside a later header, which goes on with a fourth,
// the alpha mask.
constexpr std::size_t kChannelMasksOffset = kInfoHeaderSize;  // from the information header's start
constexpr std::size_t kChannelMasksBytes = 12;

struct BitmapChannelMasks {
    std::uint32_t red = 0;
    std::uint32_t green = 0;
    std::uint32_t blue = 0;
};

namespace bmp_channel_masks {
constexpr ByteField kRed{0, 4};
constexpr ByteField kGreen{4, 4};
constexpr ByteField kBlue{8, 4};
static_assert(FillsRecord({kRed, kGreen, kBlue}, kChannelMasksBytes), "the three masks fill the masks");
constexpr ByteField kAlpha{12, 4};  // later headers only
static_assert(kChannelMasksOffset + kAlpha.offset + kAlpha.width <= kVersion4HeaderSize,
              "a later header holds all four masks");
}  // namespace bmp_channel_masks

void EncodeFileHeader(const BitmapFileHeader& header, std::uint8_t (&bytes)[kFileHeaderBytes]);
void EncodeCoreHeader(const BitmapCoreHeader& header, std::uint8_t (&bytes)[kCoreHeaderSize]);
void EncodeInfoHeader(const BitmapInfoHeader& header, std::uint8_t (&bytes)[kInfoHeaderSize]);
void EncodeChannelMasks(const BitmapChannelMasks& masks, std::uint8_t (&bytes)[kChannelMasksBytes]);
BitmapFileHeader DecodeFileHeader(const std::uint8_t* bytes);  // kFileHeaderBytes bytes
BitmapCoreHeader DecodeCoreHeader(const std::uint8_t* bytes);  // kCoreHeaderSize bytes
BitmapInfoHeader DecodeInfoHeader(const std::uint8_t* bytes);  // kInfoHeaderSize bytes
BitmapChannelMasks DecodeChannelMasks(const std::uint8_t* bytes);  // kChannelMasksBytes bytes
