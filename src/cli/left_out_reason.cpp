#include "cli/left_out_reason.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "bitmap/bitmap_file_start.h"
#include "bitmap/bitmap_layout.h"
#include "bitmap/known_file_start.h"

namespace {

constexpr const char kNoMemory[] = "not enough memory to pack it";

std::string Count(const char* what, std::uint64_t got, std::uint64_t needed) {
    return std::string(what) + " is cut short (" + std::to_string(got) + " of " +
           std::to_string(needed) + " bytes)";
}

// The header fields the reader acts on, from either header kind; the start
// holds the whole header (the first 40 bytes of a later one).
struct Fields {
    BitmapFileHeader file;
    std::uint32_t headerSize = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;
};

Fields ReadFields(const BitmapFileStart& start) {
    Fields fields;
    fields.file = start.FileHeader();
    fields.headerSize = start.HeaderSize();
    if (fields.headerSize == kCoreHeaderSize) {
        const BitmapCoreHeader core = DecodeCoreHeader(start.InfoHeaderBytes());
        fields.width = core.width;
        fields.height = core.height;
        fields.bitCount = core.bitCount;
        return fields;
    }
    const BitmapInfoHeader info = DecodeInfoHeader(start.InfoHeaderBytes());
    fields.width = info.width;
    fields.height = info.height;
    fields.bitCount = info.bitCount;
    fields.compression = info.compression;
    fields.coloursUsed = info.coloursUsed;
    return fields;
}

// A file that is no bitmap at all, or whose header ends too soon; empty
// when the headers are whole.
std::string ShortOrForeign(const BitmapFileStart& start, BitmapHeaders headers) {
    if (start.count == 0)
        return "not a BMP file (it is empty)";
    if (!start.Holds(2) || start.FileHeader().type != kBitmapType) {
        if (const KnownFileStart* known = FindKnownFileStart(start.bytes, start.count))
            return std::string("not a BMP file (it is ") + known->guess + ")";
        const std::size_t shown = std::min<std::size_t>(start.count, 4);
        return "not a BMP file (it starts with " + HexBytes(start.bytes, shown) + ")";
    }
    const std::size_t sizeEnd = kFileHeaderBytes + kHeaderSizeField.width;
    if (!start.Holds(sizeEnd))
        return Count("the header", start.count, sizeEnd);
    const std::uint32_t size = start.HeaderSize();
    const bool taken = size == kCoreHeaderSize || size == kInfoHeaderSize ||
                       (IsLaterVersionHeader(size) && headers == BitmapHeaders::kWithLaterVersions);
    // Of a later header the reader needs only the first 40 bytes.
    const std::size_t headerEnd =
        kFileHeaderBytes + (size == kCoreHeaderSize ? kCoreHeaderSize : kInfoHeaderSize);
    if (taken && !start.Holds(headerEnd))
        return Count("the header", start.count, headerEnd);
    return "";
}

std::string UnknownHeader(const Fields& fields, BitmapHeaders headers) {
    const std::string size = std::to_string(fields.headerSize);
    if (IsLaterVersionHeader(fields.headerSize) && headers == BitmapHeaders::kClassic)
        return "the " + size + "-byte header is taken only without --classic-headers";
    if (IsLaterVersionHeader(fields.headerSize)) {
        const char* const kind = fields.compression == 4   ? " (JPEG)"
                                 : fields.compression == 5 ? " (PNG)"
                                 : fields.compression == 6 ? " (bit fields with alpha)"
                                                           : "";
        return "compression " + std::to_string(fields.compression) + kind + " cannot be packed";
    }
    return "a " + size +
           "-byte header is of no kind taken (12 or 40 bytes; 108 or 124 without --classic-headers)";
}

// The palette (or a bit-field image's masks) behind the header.
std::string ShortPalette(const Fields& fields, std::uint64_t fileBytes) {
    const int entries = PaletteEntryCount(fields.bitCount, fields.compression, fields.coloursUsed);
    const bool core = fields.headerSize == kCoreHeaderSize;
    const bool masks =
        fields.compression == kCompressionBitFields && (fields.bitCount == 16 || fields.bitCount == 32);
    const std::uint64_t offset = kFileHeaderBytes + (masks ? kChannelMasksOffset : fields.headerSize);
    const std::uint64_t needed = static_cast<std::uint64_t>(entries) * (core ? 3 : 4);
    const std::uint64_t there = fileBytes > offset ? fileBytes - offset : 0;
    if (entries == 0 || there >= needed)
        return "";
    return Count(masks ? "the channel masks" : "the palette", there, needed);
}

std::string BadPixels(const Fields& fields, std::uint64_t fileBytes) {
    const std::int64_t behindOffset =
        std::int64_t{fields.file.fileSize} - std::int64_t{fields.file.bitsOffset};
    const std::int64_t needed = bitmap_layout::SaturatingProduct(
        bitmap_layout::RowBytes(fields.width, fields.bitCount), fields.height);
    const std::int64_t pixels = IsRunLength(fields.compression) && needed > 0 ? behindOffset
                                : needed < behindOffset                       ? needed
                                                                              : behindOffset;
    if (fields.width < 0)
        return "a negative width (" + std::to_string(fields.width) + ") is not taken";
    if (fields.height < 0)
        return "a negative height (" + std::to_string(fields.height) + ", rows stored top down) is not taken";
    if (pixels < 0)
        return "its file header gives a size (" + std::to_string(fields.file.fileSize) +
               ") below the offset of its pixel data (" + std::to_string(fields.file.bitsOffset) + ")";
    if (pixels > std::numeric_limits<std::int32_t>::max())
        return "the pixel data is too large (" + std::to_string(pixels) + " bytes)";
    const std::uint64_t there = fileBytes > fields.file.bitsOffset ? fileBytes - fields.file.bitsOffset : 0;
    if (static_cast<std::uint64_t>(pixels) > there)
        return Count("the pixel data", there, static_cast<std::uint64_t>(pixels));
    return kNoMemory;
}

}  // namespace

std::string LeftOutReason(const wchar_t* path, int readResult, BitmapHeaders headers) {
    if (readResult == kBitmapLoaded)
        return kNoMemory;
    BitmapFileStart start;
    std::string reason;
    if (!ReadBitmapFileStart(path, start, reason))
        return "cannot open: " + reason;
    if (readResult == kBitmapCannotOpen)
        return "cannot open (it opens now; it may have changed meanwhile)";
    const std::string foreign = ShortOrForeign(start, headers);
    if (!foreign.empty())
        return foreign;
    const Fields fields = ReadFields(start);
    if (readResult == kBitmapUnknownHeaderSize)
        return UnknownHeader(fields, headers);
    const std::string palette = ShortPalette(fields, start.fileBytes);
    if (!palette.empty())
        return palette;
    if (readResult == kBitmapBadPixels)
        return BadPixels(fields, start.fileBytes);
    return "it could not be read (it may have changed meanwhile)";
}
