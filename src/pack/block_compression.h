// Compression of one image's uncompressed block (palette, then pixels) into
// the zlib stream that the pack stores for it.
#pragma once

#include <cstdint>

#include "pack/pack_format.h"

// ⌊size × 6 ÷ 5⌋, computed without overflow. Every size the bitmap reader can
// deliver (below 2^31 + 1024 bytes) gives a capacity that fits 32 bits.
std::uint32_t InitialBlockCapacity(std::uint32_t size);

// Compresses `size` bytes at level 9 into a new buffer of
// InitialBlockCapacity(size) bytes, which becomes `block` and is not shrunk.
// Small blocks that do not compress need more room than that (always so for
// an empty one); they are compressed again into a buffer of zlib's worst-case
// size, so that every stored image is a complete zlib stream. On success
// `compressedSize` is the stream's length; false only for want of memory
// (the output buffer's or zlib's own).
bool CompressImageBlock(const std::uint8_t* bytes, std::uint32_t size, DataBlock& block,
                        std::uint32_t& compressedSize);
