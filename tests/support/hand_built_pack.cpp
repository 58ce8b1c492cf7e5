/*
 * Puts packs together in memory. BuildPack compresses each image and records size and offset in
 * its entry, and only then encodes header, entries and blocks in that order. MakeImage supplies an
 * entry with matching bytes and leaves size and offset to BuildPack. The field helpers work on
 * plain byte positions and throw std::out_of_range past the end.
 */
#include "hand_built_pack.h"

#include <zlib.h>

#include <stdexcept>

#include "bitmap/bitmap_layout.h"

std::vector<std::uint8_t> BuildPack(std::vector<HandBuiltImage> images, std::uint16_t hiRes) {
    std::vector<std::vector<std::uint8_t>> blocks;
    std::uint32_t offset = 0;
    for (HandBuiltImage& image : images) {
        // compressBound gives the worst case, so the buffer cannot be too small; compress2 then
        // replaces length with the bytes really written, and the block is cut to that.
        uLongf length = compressBound(image.bytes.size());
        std::vector<std::uint8_t> block(length);
        if (compress2(block.data(), &length, image.bytes.data(), image.bytes.size(), 9) != Z_OK)
            throw std::runtime_error("compress2 failed");
        block.resize(length);
        image.entry.size = static_cast<std::uint32_t>(length);
        // Offsets count from the first block, not from the start of the pack: blocks of 100 and 50
        // bytes get offsets 0 and 100.
        image.entry.offset = offset;
        offset += image.entry.size;
        blocks.push_back(std::move(block));
    }
    ResourceHeader header;
    header.magic = kPackMagic;
    header.version = kPackVersion;
    header.hiRes = hiRes;
    header.count = static_cast<std::uint16_t>(images.size());
    header.dataOffset = static_cast<std::uint32_t>(kHeaderBytes + kEntryBytes * images.size());

    std::vector<std::uint8_t> pack(kHeaderBytes);
    std::uint8_t headerBytes[kHeaderBytes];
    EncodeHeader(header, headerBytes);
    std::copy(headerBytes, headerBytes + kHeaderBytes, pack.begin());
    for (const HandBuiltImage& image : images) {
        std::uint8_t entryBytes[kEntryBytes];
        EncodeEntry(image.entry, entryBytes);
        pack.insert(pack.end(), entryBytes, entryBytes + kEntryBytes);
    }
    for (const std::vector<std::uint8_t>& block : blocks)
        pack.insert(pack.end(), block.begin(), block.end());
    return pack;
}

HandBuiltImage MakeImage(std::int32_t id, std::int32_t width, std::int32_t height,
                         std::uint16_t bitCount, std::uint32_t seed) {
    HandBuiltImage image;
    image.entry.id = id;
    image.entry.width = width;
    image.entry.height = height;
    image.entry.bitCount = bitCount;
    image.entry.paletteBytes = 4 * PaletteEntryCount(bitCount, 0, 0);
    const std::size_t size =
        image.entry.paletteBytes + static_cast<std::size_t>(RowStride(width, bitCount)) * height;
    // Runs of seven equal bytes: seed 1 gives seven times 13, then seven times 26.
    for (std::size_t i = 0; i < size; ++i)
        image.bytes.push_back(static_cast<std::uint8_t>((i / 7 + seed) * 13));
    return image;
}

std::vector<std::uint8_t> Incompressible(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    // The fixed start makes every call give the same bytes; it must not be zero, since xorshift
    // would then stay at zero.
    std::uint32_t state = 2463534242u;  // xorshift32
    for (std::uint8_t& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<std::uint8_t>(state);
    }
    return bytes;
}

void PutU16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
    bytes.at(at) = static_cast<std::uint8_t>(value);
    bytes.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
}

void PutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    PutU16(bytes, at, static_cast<std::uint16_t>(value));
    PutU16(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

std::uint32_t GetU32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    // The top byte is widened to unsigned first, because 128 or more shifted left by 24 does not
    // fit an int.
    return bytes.at(at) | bytes.at(at + 1) << 8 | bytes.at(at + 2) << 16 |
           std::uint32_t{bytes.at(at + 3)} << 24;
}
