#include "bitmap/bitmap_reader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "base/byte_source.h"
#include "base/file_bytes.h"
#include "bitmap/bitmap_findings.h"
#include "bitmap/bitmap_header_format.h"
#include "bitmap/bitmap_layout.h"
#include "bitmap/image_file.h"

namespace {

// Callers add the palette to the pixel block and count the sum in 32 bits,
// so a pixel block is held to the signed 32-bit range; a larger one counts as
// memory that cannot be obtained.
constexpr std::int64_t kLargestPixelBlock = std::numeric_limits<std::int32_t>::max();

// The file's first bytes, read at once: the file header and as much of the
// information header as the reader and its notes look at, up to the alpha
// mask of a later header.
constexpr std::size_t kStartBytes = kFileHeaderBytes + kChannelMasksOffset +
                                    bmp_channel_masks::kAlpha.offset + bmp_channel_masks::kAlpha.width;

// The header fields the reader acts on, from either header kind: the
// image's, which the description takes whole, and the file's layout.
struct HeaderFields : BitmapFields {
    std::uint32_t fileSize = 0;
    std::uint32_t bitsOffset = 0;
    std::uint32_t headerSize = 0;
    std::uint32_t coloursImportant = 0;
};

int Refuse(BitmapFindings& found, int result, BitmapRefusal refusal) {
    found.refusal = refusal;
    return result;
}

// A read that failed: the file could be opened, and then not read (an I/O
// error, or the file cut while it was read).
int RefuseUnread(BitmapFindings& found, const ByteSource& bytes) {
    found.systemReason = bytes.FailureText();
    return Refuse(found, kBitmapCannotOpen, BitmapRefusal::kCannotRead);
}

int RefuseShort(BitmapFindings& found, int result, BitmapRefusal refusal, std::uint64_t got,
                std::uint64_t needed) {
    found.got = got;
    found.needed = needed;
    return Refuse(found, result, refusal);
}

// What the file's start holds that a pack does not keep: a later header, and
// in a bit-field one an alpha mask.
void NoteWhatIsLost(const std::uint8_t* info, std::size_t infoBytes, const HeaderFields& fields,
                    BitmapFindings& found) {
    found.laterHeader = true;
    const std::size_t alphaEnd = kChannelMasksOffset + bmp_channel_masks::kAlpha.offset +
                                 bmp_channel_masks::kAlpha.width;
    found.alphaMask = HasChannelMasks(fields.bitCount, fields.compression) && infoBytes >= alphaEnd &&
                      GetField(info + kChannelMasksOffset, bmp_channel_masks::kAlpha) != 0;
}

int ReadHeaders(ByteSource& bytes, BitmapHeaders headers, HeaderFields& fields, BitmapFindings& found) {
    std::uint8_t start[kStartBytes] = {};
    const std::size_t got = static_cast<std::size_t>(std::min<unsigned long long>(bytes.Size(), sizeof start));
    if (got > 0 && !bytes.Read(0, start, got))
        return RefuseUnread(found, bytes);
    if (got == 0)
        return Refuse(found, kBitmapBadHeader, BitmapRefusal::kEmpty);
    const BitmapFileHeader fileHeader = DecodeFileHeader(start);
    if (got < 2 || fileHeader.type != kBitmapType) {
        found.firstByteCount = std::min(got, sizeof found.firstBytes);
        std::memcpy(found.firstBytes, start, found.firstByteCount);
        return Refuse(found, kBitmapBadHeader, BitmapRefusal::kNotBitmap);
    }
    // The size field comes first and tells how much more of the header counts.
    const std::size_t sizeEnd = kFileHeaderBytes + kHeaderSizeField.width;
    if (got < sizeEnd)
        return RefuseShort(found, kBitmapBadHeader, BitmapRefusal::kShortHeader, got, sizeEnd);
    fields.fileSize = fileHeader.fileSize;
    fields.bitsOffset = fileHeader.bitsOffset;
    const std::uint8_t* const header = start + kFileHeaderBytes;
    const std::size_t headerBytes = got - kFileHeaderBytes;
    fields.headerSize = GetField(header, kHeaderSizeField);
    found.headerSize = fields.headerSize;

    if (fields.headerSize == kCoreHeaderSize) {
        if (headerBytes < kCoreHeaderSize)
            return RefuseShort(found, kBitmapBadHeader, BitmapRefusal::kShortHeader, got,
                               kFileHeaderBytes + kCoreHeaderSize);
        const BitmapCoreHeader core = DecodeCoreHeader(header);
        fields.width = core.width;
        fields.height = core.height;
        fields.bitCount = core.bitCount;
        return kBitmapLoaded;
    }
    const bool laterVersion = IsLaterVersionHeader(fields.headerSize);
    if (fields.headerSize != kInfoHeaderSize && !(laterVersion && headers == BitmapHeaders::kWithLaterVersions))
        return Refuse(found, kBitmapUnknownHeaderSize,
                      laterVersion ? BitmapRefusal::kLaterHeaderNotTaken : BitmapRefusal::kUnknownHeader);
    // A later header begins with the 40-byte one; only that part is read.
    if (headerBytes < kInfoHeaderSize)
        return RefuseShort(found, kBitmapBadHeader, BitmapRefusal::kShortHeader, got,
                           kFileHeaderBytes + kInfoHeaderSize);
    const BitmapInfoHeader info = DecodeInfoHeader(header);
    fields.width = info.width;
    fields.height = info.height;
    fields.bitCount = info.bitCount;
    fields.compression = info.compression;
    fields.coloursUsed = info.coloursUsed;
    fields.coloursImportant = info.coloursImportant;
    found.compression = fields.compression;
    if (laterVersion) {
        // JPEG, PNG and alpha bit fields need more than the pack can carry.
        if (fields.compression > kCompressionBitFields)
            return Refuse(found, kBitmapUnknownHeaderSize, BitmapRefusal::kCompressionNotTaken);
        NoteWhatIsLost(header, headerBytes, fields, found);
    }
    return kBitmapLoaded;
}

// Where the palette starts: behind the whole header, except that the masks
// of a bit-field image lie inside a later header, right behind its first 40
// bytes, where a 40-byte header's masks would be too.
std::uint32_t PaletteOffset(const HeaderFields& fields) {
    return static_cast<std::uint32_t>(kFileHeaderBytes +
                                      (HasChannelMasks(fields.bitCount, fields.compression) ? kChannelMasksOffset : fields.headerSize));
}

// Reads `entries` palette entries into 4-byte entries, in one read; a core
// header stores 3 bytes each, the fourth becomes 0.
int ReadPalette(ByteSource& bytes, const HeaderFields& fields, int entries, std::uint8_t* block,
                BitmapFindings& found) {
    const bool core = fields.headerSize == kCoreHeaderSize;
    const std::size_t entryBytes = core ? 3 : 4;
    const std::size_t stored = static_cast<std::size_t>(entries) * entryBytes;
    const std::uint32_t offset = PaletteOffset(fields);
    const std::uint64_t there = bytes.Size() > offset ? bytes.Size() - offset : 0;
    if (there < stored)
        return RefuseShort(found, kBitmapBadHeader,
                           HasChannelMasks(fields.bitCount, fields.compression) ? BitmapRefusal::kShortChannelMasks
                                                                                : BitmapRefusal::kShortPalette,
                           there, stored);
    if (!bytes.Read(offset, block, stored))
        return RefuseUnread(found, bytes);
    // Spread from the last entry on, so that none is overwritten before it is moved.
    for (int entry = core ? entries : 0; entry-- > 0;) {
        std::memmove(block + entry * 4, block + entry * 3, 3);
        block[entry * 4 + 3] = 0;
    }
    return kBitmapLoaded;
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

// Why pixels of `pixelSize` bytes could not be had, the first of the rules
// that applies; memory when none does.
int RefusePixels(const HeaderFields& fields, std::int64_t pixelSize, std::uint64_t fileLength,
                 BitmapFindings& found) {
    found.width = fields.width;
    found.height = fields.height;
    found.fileSize = fields.fileSize;
    found.bitsOffset = fields.bitsOffset;
    found.pixelBytes = pixelSize;
    if (fields.width < 0)
        return Refuse(found, kBitmapBadPixels, BitmapRefusal::kNegativeWidth);
    if (fields.height < 0)
        return Refuse(found, kBitmapBadPixels, BitmapRefusal::kNegativeHeight);
    if (pixelSize < 0)
        return Refuse(found, kBitmapBadPixels, BitmapRefusal::kSizeBelowOffset);
    if (pixelSize > kLargestPixelBlock)
        return Refuse(found, kBitmapBadPixels, BitmapRefusal::kPixelsTooLarge);
    const std::uint64_t there = fileLength > fields.bitsOffset ? fileLength - fields.bitsOffset : 0;
    if (static_cast<std::uint64_t>(pixelSize) > there)
        return RefuseShort(found, kBitmapBadPixels, BitmapRefusal::kShortPixels, there,
                           static_cast<std::uint64_t>(pixelSize));
    return Refuse(found, kBitmapBadPixels, BitmapRefusal::kNoMemory);
}

// The largest palette: 256 entries of 4 bytes.
constexpr std::size_t kMostPaletteBytes = 256 * 4;

// Everything but the pixels: the headers, the palette into `palette` and the
// pixel block's size, checked against the file.
struct HeadRead {
    HeaderFields fields;
    int entries = 0;
    std::uint8_t palette[kMostPaletteBytes];
    std::size_t pixelCount = 0;
};

int ReadHead(ByteSource& bytes, BitmapHeaders headers, HeadRead& head, BitmapFindings& found) {
    int result = ReadHeaders(bytes, headers, head.fields, found);
    if (result != kBitmapLoaded)
        return result;
    const HeaderFields& fields = head.fields;
    head.entries = PaletteEntryCount(fields.bitCount, fields.compression, fields.coloursUsed);
    if (head.entries > 0) {
        result = ReadPalette(bytes, fields, head.entries, head.palette, found);
        if (result != kBitmapLoaded)
            return result;
    }
    const std::int64_t pixelSize = PixelSize(fields);
    // A block larger than the file can deliver would only be filled short:
    // refuse it before asking for the memory.
    const std::uint64_t there = bytes.Size() > fields.bitsOffset ? bytes.Size() - fields.bitsOffset : 0;
    if (pixelSize < 0 || pixelSize > kLargestPixelBlock ||
        (pixelSize > 0 && static_cast<std::uint64_t>(pixelSize) > there))
        return RefusePixels(fields, pixelSize, bytes.Size(), found);
    head.pixelCount = static_cast<std::size_t>(pixelSize);
    return kBitmapLoaded;
}


// The fields of the description that the reader does not fill keep the
// caller's values.
void FillDesc(const HeaderFields& fields, int entries, std::size_t pixelCount, BitmapDesc& desc) {
    static_cast<BitmapFields&>(desc) = fields;
    desc.paletteBytes = static_cast<std::uint32_t>(entries) * 4;
    desc.pixelBytes = static_cast<std::uint32_t>(pixelCount);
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

int ReadBitmapInto(ByteSource& bytes, BitmapBlock& block, BitmapDesc& desc, BitmapHeaders headers,
                   BitmapFindings* findings) {
    BitmapFindings unasked;
    BitmapFindings& found = findings ? *findings : unasked;
    found = BitmapFindings();
    HeadRead head;
    const int result = ReadHead(bytes, headers, head, found);
    if (result != kBitmapLoaded)
        return result;
    const std::size_t paletteBytes = static_cast<std::size_t>(head.entries) * 4;
    if (!block.Reserve(paletteBytes + head.pixelCount))
        return RefusePixels(head.fields, static_cast<std::int64_t>(head.pixelCount), bytes.Size(), found);
    if (head.pixelCount > 0 && !bytes.Read(head.fields.bitsOffset, block.Data() + paletteBytes, head.pixelCount))
        return RefuseUnread(found, bytes);
    if (paletteBytes > 0)
        std::memcpy(block.Data(), head.palette, paletteBytes);  // an empty block has no memory at all
    FillDesc(head.fields, head.entries, head.pixelCount, desc);
    return kBitmapLoaded;
}

int ReadBitmapInto(const wchar_t* path, BitmapBlock& block, BitmapDesc& desc, BitmapHeaders headers,
                   BitmapFindings* findings, os::FileKind listed) {
    BitmapFindings unasked;
    BitmapFindings& found = findings ? *findings : unasked;
    FileBytes file;
    if (!OpenImageFile(path, listed, file, found))
        return kBitmapCannotOpen;
    return ReadBitmapInto(file, block, desc, headers, &found);
}

// The blocks of the pack's one reading, parted into the two that the
// described entry point hands out.
int ReadBitmapFile(const wchar_t* path, ByteBlock& pixels, ByteBlock& palette, BitmapDesc& desc,
                   BitmapHeaders headers) {
    BitmapBlock block;
    BitmapDesc read = desc;  // the fields the reader does not fill stay the caller's
    const int result = ReadBitmapInto(path, block, read, headers);
    if (result != kBitmapLoaded)
        return result;
    ByteBlock paletteBlock;
    if (read.paletteBytes > 0) {
        paletteBlock.reset(new (std::nothrow) std::uint8_t[read.paletteBytes]);
        if (!paletteBlock)
            return kBitmapBadPixels;
        std::memcpy(paletteBlock.get(), block.Data(), read.paletteBytes);
    }
    ByteBlock pixelBlock(new (std::nothrow) std::uint8_t[read.pixelBytes]);
    if (!pixelBlock)
        return kBitmapBadPixels;
    if (read.pixelBytes > 0)
        std::memcpy(pixelBlock.get(), block.Data() + read.paletteBytes, read.pixelBytes);
    desc = read;
    pixels = std::move(pixelBlock);
    if (paletteBlock)
        palette = std::move(paletteBlock);
    return kBitmapLoaded;
}
