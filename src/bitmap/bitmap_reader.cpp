#include "bitmap_reader.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include "bitmap/bitmap_header_format.h"
#include "bitmap/bitmap_layout.h"
#include "os/os.h"

namespace {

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

int ReadHeaders(std::FILE* file, BitmapHeaders headers, HeaderFields& fields) {
    std::uint8_t fileHeaderBytes[kFileHeaderBytes];
    if (!ReadExactly(file, fileHeaderBytes, sizeof fileHeaderBytes))
        return kBitmapBadHeader;
    const BitmapFileHeader fileHeader = DecodeFileHeader(fileHeaderBytes);
    if (fileHeader.type != kBitmapType)
        return kBitmapBadHeader;
    fields.fileSize = fileHeader.fileSize;
    fields.bitsOffset = fileHeader.bitsOffset;

    // The size field comes first and tells how much more of the header to read.
    std::uint8_t header[kInfoHeaderSize];
    const std::size_t sizeBytes = kHeaderSizeField.width;
    if (!ReadExactly(file, header, sizeBytes))
        return kBitmapBadHeader;
    fields.headerSize = GetField(header, kHeaderSizeField);

    if (fields.headerSize == kCoreHeaderSize) {
        if (!ReadExactly(file, header + sizeBytes, kCoreHeaderSize - sizeBytes))
            return kBitmapBadHeader;
        const BitmapCoreHeader core = DecodeCoreHeader(header);
        fields.width = core.width;
        fields.height = core.height;
        fields.bitCount = core.bitCount;
        return kBitmapLoaded;
    }
    const bool laterVersion =
        headers == BitmapHeaders::kWithLaterVersions && IsLaterVersionHeader(fields.headerSize);
    if (fields.headerSize == kInfoHeaderSize || laterVersion) {
        // A later header begins with the 40-byte one; only that part is read.
        if (!ReadExactly(file, header + sizeBytes, kInfoHeaderSize - sizeBytes))
            return kBitmapBadHeader;
        const BitmapInfoHeader info = DecodeInfoHeader(header);
        fields.width = info.width;
        fields.height = info.height;
        fields.bitCount = info.bitCount;
        fields.compression = info.compression;
        fields.coloursUsed = info.coloursUsed;
        fields.coloursImportant = info.coloursImportant;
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
    return static_cast<std::uint32_t>(kFileHeaderBytes + (masks ? kChannelMasksOffset : fields.headerSize));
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

// The largest palette: 256 entries of 4 bytes.
constexpr std::size_t kMostPaletteBytes = 256 * 4;

// What lies between the headers and the pixels: reads the palette's
// `entries` into `palette` and sizes the pixel block against the file.
int ReadPaletteAndSizePixels(std::FILE* file, const HeaderFields& fields, int entries,
                             std::uint8_t* palette, std::size_t& pixelCount) {
    if (entries > 0) {
        // Reading stopped 40 bytes into a later header; its palette may lie
        // behind the rest of it.
        const bool laterVersion = fields.headerSize > kInfoHeaderSize;
        if ((laterVersion && !SeekFromStart(file, PaletteOffset(fields))) ||
            !ReadPalette(file, fields.headerSize == kCoreHeaderSize, entries, palette))
            return kBitmapBadHeader;
    }
    const std::int64_t pixelSize = PixelSize(fields);
    if (pixelSize < 0 || pixelSize > kLargestPixelBlock)
        return kBitmapBadPixels;
    // A block larger than the file can deliver would only be filled short:
    // refuse it before asking for the memory.
    if (pixelSize > 0 && pixelSize > BytesFrom(file, fields.bitsOffset))
        return kBitmapBadPixels;
    pixelCount = static_cast<std::size_t>(pixelSize);
    return kBitmapLoaded;
}

bool ReadPixels(std::FILE* file, const HeaderFields& fields, std::uint8_t* into, std::size_t count) {
    return count == 0 || (SeekFromStart(file, fields.bitsOffset) && ReadExactly(file, into, count));
}

void FillDesc(const HeaderFields& fields, int entries, std::size_t pixelCount, BitmapDesc& desc) {
    desc.paletteBytes = static_cast<std::uint32_t>(entries) * 4;
    desc.width = fields.width;
    desc.height = fields.height;
    desc.bitCount = fields.bitCount;
    desc.compression = fields.compression;
    desc.pixelBytes = static_cast<std::uint32_t>(pixelCount);
    desc.coloursUsed = fields.coloursUsed;
    desc.coloursImportant = fields.coloursImportant;
}

}  // namespace

bool BitmapBlock::Reserve(std::size_t size) {
    if (size <= capacity)
        return true;
    bytes.reset();  // the old content is not needed, and both at once may not fit
    capacity = 0;
    bytes.reset(new (std::nothrow) std::uint8_t[size]);
    if (!bytes)
        return false;
    std::memset(bytes.get(), 0, size);
    capacity = size;
    return true;
}

int ReadBitmapFile(const wchar_t* path, ByteBlock& pixels, ByteBlock& palette, BitmapDesc& desc,
                   BitmapHeaders headers) {
    const OpenedFile opened(os::OpenForReading(path));
    std::FILE* const file = opened.get();
    if (!file)
        return kBitmapCannotOpen;
    HeaderFields fields;
    int result = ReadHeaders(file, headers, fields);
    if (result != kBitmapLoaded)
        return result;

    const int entries = PaletteEntryCount(fields.bitCount, fields.compression, fields.coloursUsed);
    ByteBlock paletteBlock;
    if (entries > 0) {
        paletteBlock.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(entries) * 4]);
        if (!paletteBlock)
            return kBitmapBadPixels;
    }
    std::size_t pixelCount = 0;
    result = ReadPaletteAndSizePixels(file, fields, entries, paletteBlock.get(), pixelCount);
    if (result != kBitmapLoaded)
        return result;
    ByteBlock pixelBlock(new (std::nothrow) std::uint8_t[pixelCount]);
    if (!pixelBlock || !ReadPixels(file, fields, pixelBlock.get(), pixelCount))
        return kBitmapBadPixels;

    FillDesc(fields, entries, pixelCount, desc);
    pixels = std::move(pixelBlock);
    if (paletteBlock)
        palette = std::move(paletteBlock);
    return kBitmapLoaded;
}

int ReadBitmapInto(const wchar_t* path, BitmapBlock& block, BitmapDesc& desc, BitmapHeaders headers) {
    const OpenedFile opened(os::OpenForReading(path));
    std::FILE* const file = opened.get();
    if (!file)
        return kBitmapCannotOpen;
    HeaderFields fields;
    int result = ReadHeaders(file, headers, fields);
    if (result != kBitmapLoaded)
        return result;

    // The palette waits here until the pixels' size tells how large a block
    // the two need.
    const int entries = PaletteEntryCount(fields.bitCount, fields.compression, fields.coloursUsed);
    std::uint8_t palette[kMostPaletteBytes];
    std::size_t pixelCount = 0;
    result = ReadPaletteAndSizePixels(file, fields, entries, palette, pixelCount);
    if (result != kBitmapLoaded)
        return result;
    const std::size_t paletteBytes = static_cast<std::size_t>(entries) * 4;
    if (!block.Reserve(paletteBytes + pixelCount))
        return kBitmapBadPixels;
    if (paletteBytes > 0)
        std::memcpy(block.Data(), palette, paletteBytes);  // an empty block has no memory at all
    if (!ReadPixels(file, fields, block.Data() + paletteBytes, pixelCount))
        return kBitmapBadPixels;

    FillDesc(fields, entries, pixelCount, desc);
    return kBitmapLoaded;
}
