// Any bytes as a bitmap file, read from memory with the classic headers and
// with the later ones too: the reader must return one of its results, leave
// the description alone unless it succeeds, and on success hand back a block
// that is exactly the file's bytes, in the sizes the header implies.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/byte_source.h"
#include "bitmap/bitmap_layout.h"
#include "bitmap/bitmap_reader.h"
#include "support/same_desc.h"

namespace {

// The condition's own source text goes into the message, so an abort names the rule that broke.
#define Require(condition) RequireThat(condition, #condition)

// Prints and aborts, which a fuzzing run records as a crash together with its input. Unlike
// assert, the check does not depend on NDEBUG.
void RequireThat(bool condition, const char* what) {
    if (condition)
        return;
    std::fprintf(stderr, "bitmap_fuzzer: %s does not hold\n", what);
    std::abort();
}

// Reads a little-endian field. The top byte is widened before its shift, since 0x80 << 24 would
// not fit a signed int. Nothing is bounds-checked here: the caller must know that at + 4 bytes
// exist.
std::uint32_t Field32(const std::uint8_t* data, std::size_t at) {
    return data[at] | data[at + 1] << 8 | data[at + 2] << 16 | static_cast<std::uint32_t>(data[at + 3]) << 24;
}

BitmapDesc SentinelDesc() {
    BitmapDesc desc;
    // Padding included: a refused file leaves every byte as it was.
    std::memset(static_cast<void*>(&desc), 0x5A, sizeof desc);
    return desc;
}

// What the dimensions need, in arithmetic no header can overflow.
__int128 NeededBytes(const BitmapDesc& desc) {
    // Rounds a row up to whole 32-bit words: 5 pixels of 24 bits give 151 / 32 = 4 words, so 3
    // rows need 48 bytes. A negative sum is rounded down, not towards zero: width -5 gives -89 and
    // so -3 words.
    const __int128 bits = static_cast<__int128>(desc.width) * desc.bitCount + 31;
    const __int128 words = bits >= 0 ? bits / 32 : -((-bits + 31) / 32);
    return words * 4 * desc.height;
}

bool IsLaterHeader(std::uint32_t headerSize) {
    return headerSize == 108 || headerSize == 124;
}

// Whether a header kind is taken at all, before its compression is known.
bool IsAcceptedHeader(std::uint32_t headerSize, BitmapHeaders headers) {
    return headerSize == 12 || headerSize == 40 ||
           (headers == BitmapHeaders::kWithLaterVersions && IsLaterHeader(headerSize));
}

void CheckLoaded(const std::uint8_t* data, std::size_t size, BitmapHeaders headers, const BitmapBlock& block,
                 const BitmapDesc& desc) {
    Require(size >= 26);
    const std::uint32_t headerSize = Field32(data, 14);
    Require(IsAcceptedHeader(headerSize, headers));
    const bool core = headerSize == 12;
    if (IsLaterHeader(headerSize))
        Require(desc.compression <= 3);

    const BitmapDesc sentinel = SentinelDesc();
    Require(desc.planes == sentinel.planes);
    Require(desc.xPelsPerMeter == sentinel.xPelsPerMeter);
    Require(desc.yPelsPerMeter == sentinel.yPelsPerMeter);
    if (core)
        Require(desc.compression == 0 && desc.coloursUsed == 0 && desc.coloursImportant == 0);

    const int entries = PaletteEntryCount(desc.bitCount, desc.compression, desc.coloursUsed);
    Require(desc.paletteBytes == static_cast<std::uint32_t>(entries) * 4);
    Require(desc.paletteBytes <= 1024);
    Require(block.Capacity() >= std::size_t{desc.paletteBytes} + desc.pixelBytes);
    const std::uint8_t* const palette = block.Data();
    const std::uint8_t* const pixels = block.Data() + desc.paletteBytes;
    // Bit-field masks sit behind the first 40 bytes of any header.
    const bool masks = desc.compression == 3 && (desc.bitCount == 16 || desc.bitCount == 32);
    const std::size_t paletteAt = 14 + (masks ? 40 : headerSize);
    const std::size_t storedEntryBytes = core ? 3 : 4;
    Require(entries == 0 || paletteAt + entries * storedEntryBytes <= size);
    for (int entry = 0; entry < entries; ++entry) {
        const std::uint8_t* got = palette + entry * 4;
        const std::uint8_t* stored = data + paletteAt + entry * storedEntryBytes;
        Require(std::memcmp(got, stored, storedEntryBytes) == 0);
        if (core)
            Require(got[3] == 0);
    }

    const std::int64_t behindOffset = std::int64_t{Field32(data, 2)} - Field32(data, 10);
    const __int128 needed = NeededBytes(desc);
    const bool runLength = desc.compression == 1 || desc.compression == 2;
    if (runLength && needed > 0)
        Require(desc.pixelBytes == behindOffset);
    else
        Require(desc.pixelBytes == (needed < behindOffset ? needed : behindOffset));
    if (desc.pixelBytes > 0) {
        const std::size_t bitsOffset = Field32(data, 10);
        Require(bitsOffset + desc.pixelBytes <= size);
        Require(std::memcmp(pixels, data + bitsOffset, desc.pixelBytes) == 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (const BitmapHeaders headers : {BitmapHeaders::kClassic, BitmapHeaders::kWithLaterVersions}) {
        BytesInMemory bytes(data, size);
        BitmapBlock block;
        BitmapDesc desc = SentinelDesc();
        const int result = ReadBitmapInto(bytes, block, desc, headers);
        if (result == kBitmapLoaded) {
            CheckLoaded(data, size, headers, block, desc);
            continue;
        }
        Require(result == kBitmapBadHeader || result == kBitmapUnknownHeaderSize ||
                result == kBitmapBadPixels);
        if (result == kBitmapUnknownHeaderSize) {
            Require(size >= 18);
            const std::uint32_t headerSize = Field32(data, 14);
            // A later header is refused for its kind or, read in full, its compression.
            Require(!IsAcceptedHeader(headerSize, headers) ||
                    (IsLaterHeader(headerSize) && size >= 54 && Field32(data, 30) > 3));
        }
        Require(SameDesc(desc, SentinelDesc()));
    }
    return 0;
}
