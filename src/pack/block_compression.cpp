#include "pack/block_compression.h"

#include <zlib.h>

namespace {

constexpr int kCompressionLevel = 9;

bool CompressInto(const std::uint8_t* bytes, std::uint32_t size, std::uint32_t capacity,
                  DataBlock& block, std::uint32_t& compressedSize) {
    block.data.reset();  // one output buffer of an image at a time
    block.data.reset(new std::uint8_t[capacity]);
    block.capacity = capacity;
    uLongf length = capacity;
    if (compress2(block.data.get(), &length, bytes, size, kCompressionLevel) != Z_OK)
        return false;
    compressedSize = static_cast<std::uint32_t>(length);
    return true;
}

}  // namespace

std::uint32_t InitialBlockCapacity(std::uint32_t size) {
    return static_cast<std::uint32_t>(std::uint64_t{size} * 6 / 5);
}

bool CompressImageBlock(const std::uint8_t* bytes, std::uint32_t size, DataBlock& block,
                        std::uint32_t& compressedSize) {
    return CompressInto(bytes, size, InitialBlockCapacity(size), block, compressedSize) ||
           CompressInto(bytes, size, static_cast<std::uint32_t>(compressBound(size)), block,
                        compressedSize);
}
