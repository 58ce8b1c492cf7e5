#include "bitmap_reader.h"

#include <cstdio>
#include <limits>
#include <new>

#include "bitmap/bitmap_layout.h"
#include "os/os.h"

namespace {

constexpr std::uint16_t kBitmapType = 0x4D42;  // "BM"
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kVersion4HeaderSize = 108;
constexpr std::uint32_t kVersion5HeaderSize = 124;
constexpr std::size_t kFileHeaderBytes = 14;
// Callers add the palette to the pixel block and count the sum in 32 bits,
// so a pixel block is held to the signed 32-bit range; a larger one counts as
// memory that cannot be obtained.
constexpr std::int64_t kLargestPixelBlock = std::numeric_limits<std::int32_t>::max();

// Closes the file on every way out of the reader.
class OpenedFile {
public:
    explicit OpenedFile(std::FILE* file) : file(file) {}
    ~OpenedFile() {
        if (file)
            std::fclose(file);
    }
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;

    std::FILE* get() const { return file; }

private:
    std::FILE* file;
};

std::uint16_t Little16(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

std::uint32_t Little32(const std::uint8_t* bytes) {
    return Little16(bytes) | static_cast<std::uint32_t>(Little16(bytes + 2)) << 16;
}

bool ReadExactly(std::FILE* file, void* into, std::size_t count) {
    return std::fread(into, 1, count, file) == count;
}

// The header fields the reader acts on, from either header kind.
struct HeaderFields {
    std::uint32_t fileSize = 0;
    std::uint32_t bitsOffset = 0;
    std::uint32_t headerSize = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;
    std::uint32_t coloursImportant = 0;
};

bool IsLaterVersionHeader(std::uint32_t headerSize) {
    return headerSize == kVersion4HeaderSize || headerSize == kVersion5HeaderSize;
}

int ReadHeaders(std::FILE* file, BitmapHeaders headers, HeaderFields& fields) {
    std::uint8_t fileHeader[kFileHeaderBytes];
    if (!ReadExactly(file, fileHeader, sizeof fileHeader) || Little16(fileHeader) != kBitmapType)
        return kBitmapBadHeader;
    fields.fileSize = Little32(fileHeader + 2);
    fields.bitsOffset = Little32(fileHeader + 10);

    std::uint8_t sizeField[4];
    if (!ReadExactly(file, sizeField, sizeof sizeField))
        return kBitmapBadHeader;
    fields.headerSize = Little32(sizeField);

    if (fields.headerSize == kCoreHeaderSize) {
        std::uint8_t core[kCoreHeaderSize - 4];
        if (!ReadExactly(file, core, sizeof core))
            return kBitmapBadHeader;
        fields.width = Little16(core);
        fields.height = Little16(core + 2);
        fields.bitCount = Little16(core + 6);
        return kBitmapLoaded;
    }
    const bool laterVersion =
        headers == BitmapHeaders::kWithLaterVersions && IsLaterVersionHeader(fields.headerSize);
    if (fields.headerSize == kInfoHeaderSize || laterVersion) {
        // A later header begins with the 40-byte one; only that part is read.
        std::uint8_t info[kInfoHeaderSize - 4];
        if (!ReadExactly(file, info, sizeof info))
            return kBitmapBadHeader;
        fields.width = static_cast<std::int32_t>(Little32(info));
        fields.height = static_cast<std::int32_t>(Little32(info + 4));
        fields.bitCount = Little16(info + 10);
        fields.compression = Little32(info + 12);
        fields.coloursUsed = Little32(info + 28);
        fields.coloursImportant = Little32(info + 32);
        // JPEG, PNG and alpha bit fields need more than the pack can carry.
        if (laterVersion && fields.compression > kCompressionBitFields)
            return kBitmapUnknownHeaderSize;
        return kBitmapLoaded;
    }
    return kBitmapUnknownHeaderSize;
}

// Reads `entries` palette entries from the current position into 4-byte
// entries; a core header stores 3 bytes each, the fourth becomes 0.
bool ReadPalette(std::FILE* file, bool core, int entries, std::uint8_t* block) {
    if (!core)
        return ReadExactly(file, block, static_cast<std::size_t>(entries) * 4);
    for (int entry = 0; entry < entries; ++entry) {
        std::uint8_t* at = block + entry * 4;
        if (!ReadExactly(file, at, 3))
            return false;
        at[3] = 0;
    }
    return true;
}

// Where the palette starts: behind the whole header, except that the masks
// of a bit-field image lie inside a later header, right behind its first 40
// bytes, where a 40-byte header's masks would be too.
std::uint32_t PaletteOffset(const HeaderFields& fields) {
    const bool masks =
        fields.compression == kCompressionBitFields && (fields.bitCount == 16 || fields.bitCount == 32);
    return kFileHeaderBytes + (masks ? kInfoHeaderSize : fields.headerSize);
}

// The smaller of what the file header places behind the bits offset and
// what the dimensions need; may be negative. A run-length stream can be
// longer than the raw rows it encodes, so for one the whole stream counts.
std::int64_t PixelSize(const HeaderFields& fields) {
    const std::int64_t behindOffset = std::int64_t{fields.fileSize} - std::int64_t{fields.bitsOffset};
    const std::int64_t needed = bitmap_layout::SaturatingProduct(
        bitmap_layout::RowBytes(fields.width, fields.bitCount), fields.height);
    if (IsRunLength(fields.compression) && needed > 0)
        return behindOffset;
    return needed < behindOffset ? needed : behindOffset;
}

// Bytes the file really holds from `offset` on; a file too large for the
// C library's offsets to tell counts as holding everything asked of it.
std::int64_t BytesFrom(std::FILE* file, std::uint32_t offset) {
    if (std::fseek(file, 0, SEEK_END) != 0)
        return std::numeric_limits<std::int64_t>::max();
    const long end = std::ftell(file);
    if (end < 0)
        return std::numeric_limits<std::int64_t>::max();
    return end > std::int64_t{offset} ? end - std::int64_t{offset} : 0;
}

bool SeekFromStart(std::FILE* file, std::uint32_t offset) {
    if (offset > static_cast<std::uint32_t>(std::numeric_limits<long>::max()))
        return false;
    return std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0;
}

}  // namespace

int ReadBitmapFile(const wchar_t* path, ByteBlock& pixels, ByteBlock& palette, BitmapDesc& desc,
                   BitmapHeaders headers) {
    const OpenedFile opened(os::OpenForReading(path));
    std::FILE* const file = opened.get();
    if (!file)
        return kBitmapCannotOpen;

    HeaderFields fields;
    const int headerResult = ReadHeaders(file, headers, fields);
    if (headerResult != kBitmapLoaded)
        return headerResult;
    const bool core = fields.headerSize == kCoreHeaderSize;

    const int entries = PaletteEntryCount(fields.bitCount, fields.compression, fields.coloursUsed);
    ByteBlock paletteBlock;
    if (entries > 0) {
        paletteBlock.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(entries) * 4]);
        if (!paletteBlock)
            return kBitmapBadPixels;
        // Reading stopped 40 bytes into a later header; its palette may lie
        // behind the rest of it.
        const bool laterVersion = fields.headerSize > kInfoHeaderSize;
        if ((laterVersion && !SeekFromStart(file, PaletteOffset(fields))) ||
            !ReadPalette(file, core, entries, paletteBlock.get()))
            return kBitmapBadHeader;
    }

    const std::int64_t pixelSize = PixelSize(fields);
    if (pixelSize < 0 || pixelSize > kLargestPixelBlock)
        return kBitmapBadPixels;
    // A block larger than the file can deliver would only be filled short:
    // refuse it before asking for the memory.
    if (pixelSize > 0 && pixelSize > BytesFrom(file, fields.bitsOffset))
        return kBitmapBadPixels;
    const std::size_t pixelCount = static_cast<std::size_t>(pixelSize);
    ByteBlock pixelBlock(new (std::nothrow) std::uint8_t[pixelCount]);
    if (!pixelBlock)
        return kBitmapBadPixels;
    if (pixelCount > 0 &&
        (!SeekFromStart(file, fields.bitsOffset) || !ReadExactly(file, pixelBlock.get(), pixelCount)))
        return kBitmapBadPixels;

    desc.paletteBytes = static_cast<std::uint32_t>(entries) * 4;
    desc.width = fields.width;
    desc.height = fields.height;
    desc.bitCount = fields.bitCount;
    desc.compression = fields.compression;
    desc.pixelBytes = static_cast<std::uint32_t>(pixelSize);
    desc.coloursUsed = fields.coloursUsed;
    desc.coloursImportant = fields.coloursImportant;
    pixels = std::move(pixelBlock);
    if (paletteBlock)
        palette = std::move(paletteBlock);
    return kBitmapLoaded;
}
