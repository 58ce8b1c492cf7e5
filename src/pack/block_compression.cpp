#include "pack/block_compression.h"

#include <cstring>
#include <new>

namespace {

// compress2's settings at level 9: the zlib format, a 32 KiB window and
// zlib's default memory level and strategy.
constexpr int kCompressionLevel = 9;
constexpr int kWindowBits = 15;
constexpr int kMemoryLevel = 8;

// Every piece of a stream's memory on cache lines of its own: the workers'
// streams are written all the time, and where two of them shared a line (as
// the blocks of one heap do, side by side) each write would take the line
// from the other processor.
voidpf AllocateApart(voidpf, uInt items, uInt size) {
    const std::size_t bytes = (std::size_t{items} * size + kCacheLineBytes - 1) / kCacheLineBytes * kCacheLineBytes;
    return ::operator new(bytes, std::align_val_t{kCacheLineBytes}, std::nothrow);
}

void FreeApart(voidpf, voidpf address) {
    ::operator delete(address, std::align_val_t{kCacheLineBytes});
}

}  // namespace

BlockDeflater::~BlockDeflater() {
    End();
}

void BlockDeflater::End() {
    if (started)
        deflateEnd(&stream);
    started = false;
    output.reset();
    outputCapacity = 0;
}

// The stream is made on first use, so that a deflater costs nothing until
// then; one that could not be made is tried again with the next image.
bool BlockDeflater::Start() {
    if (!started) {
        stream.zalloc = AllocateApart;
        stream.zfree = FreeApart;
        started = deflateInit2(&stream, kCompressionLevel, Z_DEFLATED, kWindowBits, kMemoryLevel,
                               Z_DEFAULT_STRATEGY) == Z_OK;
    }
    return started;
}

bool BlockDeflater::ReserveOutput(std::size_t size) {
    if (size <= outputCapacity)
        return true;
    output.reset();  // the old buffer goes first: both at once may not fit
    outputCapacity = 0;
    output.reset(new (std::nothrow) std::uint8_t[size]);
    if (!output)
        return false;
    outputCapacity = size;
    return true;
}

bool BlockDeflater::Compress(const std::uint8_t* bytes, std::uint32_t size, DataBlock& block,
                             std::uint32_t& compressedSize) {
    block = DataBlock();
    if (!Start() || deflateReset(&stream) != Z_OK)
        return false;
    // Room for the worst case: one call then finishes the stream.
    const uLong bound = deflateBound(&stream, size);
    if (!ReserveOutput(bound))
        return false;
    stream.next_in = const_cast<Bytef*>(bytes);
    stream.avail_in = size;
    stream.next_out = output.get();
    stream.avail_out = static_cast<uInt>(bound);
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
        return false;
    const std::uint32_t length = static_cast<std::uint32_t>(stream.total_out);
    block.data.reset(new (std::nothrow) std::uint8_t[length]);
    if (!block.data)
        return false;
    std::memcpy(block.data.get(), output.get(), length);
    block.capacity = length;
    compressedSize = length;
    return true;
}
