// Builds the bytes of a BMP file in memory, field by field, so that a test
// can state exactly the file it needs, including files that lie about
// themselves (wrong sizes, offsets, header kinds, cut short).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "bitmap/bitmap_header_format.h"

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;

struct BmpSpec {
    // 12 writes the core header (16-bit width and height), anything else
    // the information header fields, padded with zeros up to this size.
    std::uint32_t headerSize = kInfoHeaderSize;
    std::int32_t width = 4;
    std::int32_t height = 2;  // stored with its sign; a core header keeps the low 16 bits
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 24;
    std::uint32_t compression = 0;
    std::uint32_t imageSize = 0;
    std::uint32_t coloursUsed = 0;
    std::uint32_t coloursImportant = 0;

    // The bytes directly behind the header, as stored (3 per entry for a core
    // header, 4 otherwise, or the three masks). Unset: a generated palette of
    // the entries the depth implies (colours used clamping), or default masks.
    // A version 4 or 5 header holds a bit-field image's masks itself, right
    // behind its first 40 bytes, as editors write them; nothing follows it.
    std::optional<Bytes> palette;
    // The bytes at the bits offset. Unset: |height| generated rows of the
    // padded row length.
    std::optional<Bytes> pixels;

    // Raw field overrides; unset fields are derived from the content.
    std::uint16_t type = kBitmapType;
    std::optional<std::uint32_t> fileSizeField;
    std::optional<std::uint32_t> bitsOffsetField;
    // Cut the finished file to this many bytes.
    std::optional<std::size_t> truncateTo;
};

// Padded row length for `width` pixels of `bitCount` bits (width taken as is).
std::size_t PaddedRowBytes(std::int64_t width, std::uint16_t bitCount);

// The palette a bitmap gets when its BmpSpec names none, and the pixels likewise.
Bytes DefaultPalette(const BmpSpec& bmp);
Bytes DefaultPixels(const BmpSpec& bmp);

// Three little-endian channel masks, as they follow a bit-field header.
Bytes ChannelMasks(std::uint32_t red, std::uint32_t green, std::uint32_t blue);

// Offset of the palette (behind the information header, or inside a later
// header for its masks) in the built file.
std::size_t PaletteOffset(const BmpSpec& bmp);

Bytes BuildBmp(const BmpSpec& bmp);

// Writes `bytes` to `path` (wide on Windows), replacing the file; false on failure.
bool WriteFileBytes(const std::filesystem::path& path, const Bytes& bytes);

// Every byte of the file at `path`; empty when it cannot be read.
Bytes ReadWholeFile(const std::filesystem::path& path);

bool WriteBmp(const std::filesystem::path& path, const BmpSpec& bmp);

// A plain uncompressed bitmap with an information header and generated content.
bool WriteTestBitmap(const std::filesystem::path& path, std::int32_t width, std::int32_t height,
                     std::uint16_t bitCount);
