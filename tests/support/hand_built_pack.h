// Packs put together by hand, field by field, for the checker's tests.
#pragma once

#include <cstdint>
#include <vector>

#include "pack/pack_format.h"

struct HandBuiltImage {
    ResourceEntry entry;              // id and description; size and offset are filled in
    std::vector<std::uint8_t> bytes;  // palette, then pixels, before compression
};

// Compresses every image at level 9 and lays the pack out as the format
// says: header, entries, blocks back to back.
std::vector<std::uint8_t> BuildPack(std::vector<HandBuiltImage> images, std::uint16_t hiRes = 0);

// An image of `bitCount` bits whose palette matches what the entry says and
// whose pixels fill width × height; the bytes follow a pattern of `seed`.
HandBuiltImage MakeImage(std::int32_t id, std::int32_t width, std::int32_t height,
                         std::uint16_t bitCount, std::uint32_t seed);

// `count` bytes that do not compress: their block is about as large.
std::vector<std::uint8_t> Incompressible(std::size_t count);

// Little-endian field access for corrupting a pack in place.
void PutU16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value);
void PutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value);
std::uint32_t GetU32(const std::vector<std::uint8_t>& bytes, std::size_t at);
