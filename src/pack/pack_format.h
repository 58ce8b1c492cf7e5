// The resource pack: a 16-byte header, `count` 36-byte entries, then the
// zlib-compressed data blocks back to back. Little-endian throughout; the
// layout of every field is written down once, in the tables below, which
// encoding and decoding go through and tests that corrupt a pack use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/byte_field.h"
#include "bitmap/bitmap_fields.h"

constexpr std::uint32_t kPackMagic = 0x00534552;  // "RES\0"
constexpr std::uint16_t kPackVersion = 1;
constexpr std::size_t kHeaderBytes = 16;
constexpr std::size_t kEntryBytes = 36;

struct ResourceHeader {
    std::uint32_t magic = 0;
    std::uint16_t version = 0;
    std::uint16_t hiRes = 0;
    std::uint16_t count = 0;
    std::uint16_t reserved = 0;
    std::uint32_t dataOffset = 0;
};

namespace pack_header {
constexpr ByteField kMagic{0, 4};
constexpr ByteField kVersion{4, 2};
constexpr ByteField kHiRes{6, 2};
constexpr ByteField kCount{8, 2};
constexpr ByteField kReserved{10, 2};
constexpr ByteField kDataOffset{12, 4};
static_assert(FillsRecord({kMagic, kVersion, kHiRes, kCount, kReserved, kDataOffset}, kHeaderBytes),
              "the header fields fill the header");
}  // namespace pack_header

// The count field is 16 bits wide: a pack of more images could not be read
// back.
constexpr std::uint32_t kMaxPackImages = (std::uint32_t{1} << (8 * pack_header::kCount.width)) - 1;

// Where the data area of a pack of `count` images starts: behind the header
// and the table. The header's data offset holds it.
constexpr std::uint64_t DataAreaOffset(std::uint64_t count) {
    return kHeaderBytes + kEntryBytes * count;
}

// The image's fields as its BitmapDesc gave them, and the entry's own; the
// table below orders them in the file.
struct ResourceEntry : BitmapFields {
    std::int32_t id = 0;
    std::uint32_t size = 0;    // bytes of the compressed block
    std::uint32_t offset = 0;  // from the start of the data area
    std::uint16_t reserved = 0;
};

namespace pack_entry {
constexpr ByteField kId{0, 4};
constexpr ByteField kSize{4, 4};
constexpr ByteField kOffset{8, 4};
constexpr ByteField kWidth{12, 4};
constexpr ByteField kHeight{16, 4};
constexpr ByteField kBitCount{20, 2};
constexpr ByteField kReserved{22, 2};
constexpr ByteField kPaletteBytes{24, 4};
constexpr ByteField kColoursUsed{28, 4};
constexpr ByteField kCompression{32, 4};
static_assert(FillsRecord({kId, kSize, kOffset, kWidth, kHeight, kBitCount, kReserved, kPaletteBytes,
                           kColoursUsed, kCompression},
                          kEntryBytes),
              "the entry fields fill the entry");
}  // namespace pack_entry

// The builder's record of one image's compressed bytes.
struct DataBlock {
    std::unique_ptr<std::uint8_t[]> data;  // null for a slot without an image
    std::uint32_t capacity = 0;
};

void EncodeHeader(const ResourceHeader& header, std::uint8_t (&bytes)[kHeaderBytes]);
void EncodeEntry(const ResourceEntry& entry, std::uint8_t (&bytes)[kEntryBytes]);
ResourceHeader DecodeHeader(const std::uint8_t* bytes);  // kHeaderBytes bytes
ResourceEntry DecodeEntry(const std::uint8_t* bytes);    // kEntryBytes bytes
