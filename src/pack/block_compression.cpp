#include "pack/block_compression.h"

#include <zlib.h>

#include <new>

namespace {

constexpr int kCompressionLevel = 9;

// zlib's result; an output buffer that cannot be had counts as zlib's own
// want of memory.
int CompressInto(const std::uint8_t* bytes, std::uint32_t size, std::uint32_t capacity,
                 DataBlock& block, std::uint32_t& compressedSize) {
    block.data.reset();  // one output buffer of an image at a time
    block.capacity = 0;
    block.data.reset(new (std::nothrow) std::uint8_t[capacity]);
    if (!block.data)
        return Z_MEM_ERROR;
    block.capacity = capacity;
    uLongf length = capacity;
    const int result = compress2(block.data.get(), &length, bytes, size, kCompressionLevel);
    if (result == Z_OK)
        compressedSize = static_cast<std::uint32_t>(length);
    return result;
}

}  // namespace

std::uint32_t InitialBlockCapacity(std::uint32_t size) {
    return static_cast<std::uint32_t>(std::uint64_t{size} * 6 / 5);
}

bool CompressImageBlock(const std::uint8_t* bytes, std::uint32_t size, DataBlock& block,
                        std::uint32_t& compressedSize) {
    int result = CompressInto(bytes, size, InitialBlockCapacity(size), block, compressedSize);
    if (result == Z_BUF_ERROR)
        result = CompressInto(bytes, size, static_cast<std::uint32_t>(compressBound(size)), block,
                              compressedSize);
    return result == Z_OK;
}
