// The byte layout of the pack records. Every field's offset and width is
// stated once, in the tables below; encoding and decoding both go through
// them, least significant byte first, whatever the host's byte order.
#include "pack/pack_format.h"

namespace {

struct Field {
    std::size_t offset;
    std::size_t width;  // bytes, at most 4
};

// ResourceHeader
constexpr Field kMagic{0, 4};
constexpr Field kVersion{4, 2};
constexpr Field kHiRes{6, 2};
constexpr Field kCount{8, 2};
constexpr Field kHeaderReserved{10, 2};
constexpr Field kDataOffset{12, 4};
static_assert(kDataOffset.offset + kDataOffset.width == kHeaderBytes,
              "the last header field ends the header");

// ResourceEntry
constexpr Field kId{0, 4};
constexpr Field kSize{4, 4};
constexpr Field kOffset{8, 4};
constexpr Field kWidth{12, 4};
constexpr Field kHeight{16, 4};
constexpr Field kBitCount{20, 2};
constexpr Field kEntryReserved{22, 2};
constexpr Field kPaletteBytes{24, 4};
constexpr Field kColoursUsed{28, 4};
constexpr Field kCompression{32, 4};
static_assert(kCompression.offset + kCompression.width == kEntryBytes,
              "the last entry field ends the entry");

void Put(std::uint8_t* bytes, Field field, std::uint32_t value) {
    for (std::size_t i = 0; i < field.width; ++i)
        bytes[field.offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t Get(const std::uint8_t* bytes, Field field) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < field.width; ++i)
        value |= std::uint32_t{bytes[field.offset + i]} << (8 * i);
    return value;
}

// Signed fields travel as their two's-complement bit pattern.
void PutSigned(std::uint8_t* bytes, Field field, std::int32_t value) {
    Put(bytes, field, static_cast<std::uint32_t>(value));
}

std::int32_t GetSigned(const std::uint8_t* bytes, Field field) {
    return static_cast<std::int32_t>(Get(bytes, field));
}

std::uint16_t Get16(const std::uint8_t* bytes, Field field) {
    return static_cast<std::uint16_t>(Get(bytes, field));
}

}  // namespace

void EncodeHeader(const ResourceHeader& header, std::uint8_t (&bytes)[kHeaderBytes]) {
    Put(bytes, kMagic, header.magic);
    Put(bytes, kVersion, header.version);
    Put(bytes, kHiRes, header.hiRes);
    Put(bytes, kCount, header.count);
    Put(bytes, kHeaderReserved, header.reserved);
    Put(bytes, kDataOffset, header.dataOffset);
}

void EncodeEntry(const ResourceEntry& entry, std::uint8_t (&bytes)[kEntryBytes]) {
    PutSigned(bytes, kId, entry.id);
    Put(bytes, kSize, entry.size);
    Put(bytes, kOffset, entry.offset);
    PutSigned(bytes, kWidth, entry.width);
    PutSigned(bytes, kHeight, entry.height);
    Put(bytes, kBitCount, entry.bitCount);
    Put(bytes, kEntryReserved, entry.reserved);
    Put(bytes, kPaletteBytes, entry.paletteBytes);
    Put(bytes, kColoursUsed, entry.coloursUsed);
    Put(bytes, kCompression, entry.compression);
}

ResourceHeader DecodeHeader(const std::uint8_t* bytes) {
    ResourceHeader header;
    header.magic = Get(bytes, kMagic);
    header.version = Get16(bytes, kVersion);
    header.hiRes = Get16(bytes, kHiRes);
    header.count = Get16(bytes, kCount);
    header.reserved = Get16(bytes, kHeaderReserved);
    header.dataOffset = Get(bytes, kDataOffset);
    return header;
}

ResourceEntry DecodeEntry(const std::uint8_t* bytes) {
    ResourceEntry entry;
    entry.id = GetSigned(bytes, kId);
    entry.size = Get(bytes, kSize);
    entry.offset = Get(bytes, kOffset);
    entry.width = GetSigned(bytes, kWidth);
    entry.height = GetSigned(bytes, kHeight);
    entry.bitCount = Get16(bytes, kBitCount);
    entry.reserved = Get16(bytes, kEntryReserved);
    entry.paletteBytes = Get(bytes, kPaletteBytes);
    entry.coloursUsed = Get(bytes, kColoursUsed);
    entry.compression = Get(bytes, kCompression);
    return entry;
}
