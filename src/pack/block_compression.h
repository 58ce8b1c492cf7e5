// Compression of one image's uncompressed block (palette, then pixels) into
// the zlib stream that the pack stores for it.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "pack/pack_format.h"

// Workers' deflaters and their streams' memory lie on lines of this size of
// their own, so that no two workers write one line.
constexpr std::size_t kCacheLineBytes = 64;

// One worker's compressor: a level-9 zlib stream set up once and reset for
// each image, which gives the bytes of compress2 at level 9, and an output
// buffer of zlib's worst-case size kept from image to image. Each belongs to
// one worker at a time and is ended by its owner, never at a thread's exit.
class alignas(kCacheLineBytes) BlockDeflater {
public:
    BlockDeflater() = default;
    BlockDeflater(const BlockDeflater&) = delete;
    BlockDeflater& operator=(const BlockDeflater&) = delete;
    ~BlockDeflater();

    // Compresses `size` bytes into a new block exactly as long as the stream,
    // which becomes `block`; `compressedSize` is the stream's length. False
    // only for want of memory (zlib's, the output buffer's or the block's),
    // with `block` then empty.
    bool Compress(const std::uint8_t* bytes, std::uint32_t size, DataBlock& block,
                  std::uint32_t& compressedSize);

    // The output buffer, made at least `size` bytes long (null for want of
    // memory): room of an image's size on this worker, which Compress of an
    // image of that size would ask for anyway.
    std::uint8_t* Room(std::size_t size) { return ReserveOutput(size) ? output.get() : nullptr; }

    // Ends the stream and gives back the output buffer, by the thread that
    // compressed last; a later Compress starts anew.
    void End();

private:
    bool Start();
    bool ReserveOutput(std::size_t size);

    z_stream stream{};
    bool started = false;
    std::unique_ptr<std::uint8_t[]> output;
    std::size_t outputCapacity = 0;
};
