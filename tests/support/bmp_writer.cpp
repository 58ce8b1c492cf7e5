/*
 * Turns a BmpSpec into file bytes: the information header is encoded first, then palette and
 * pixels are taken from the spec or generated, and the file header is filled in from their sizes
 * before all four are joined in file order. One predicate decides whether channel masks sit inside
 * the header or behind it, and the header, the palette offset and the joined file all follow it,
 * so they agree on the layout. Generated content depends on the spec alone, so a test can compute
 * the same bytes again for comparison.
 */
#include "bmp_writer.h"

#include <algorithm>
#include <fstream>

namespace {

template <std::size_t size>
Bytes Record(const std::uint8_t (&bytes)[size]) {
    return Bytes(bytes, bytes + size);
}

// A core header has no compression field, so it never counts, whatever the spec says; nor does a
// 24-bit image with compression 3.
bool IsBitFieldImage(const BmpSpec& bmp) {
    return bmp.headerSize != kCoreHeaderSize && bmp.compression == kBitFields &&
           (bmp.bitCount == 16 || bmp.bitCount == 32);
}

bool MasksInsideHeader(const BmpSpec& bmp) {
    return bmp.headerSize >= kVersion4HeaderSize && IsBitFieldImage(bmp);
}

// Colours used can only lower the count: at 8 bits, 3 gives 3 entries, while 0 or 300 gives 256. A
// core header has no such field and gets the full palette.
std::size_t DefaultEntryCount(const BmpSpec& bmp) {
    if (bmp.bitCount != 1 && bmp.bitCount != 2 && bmp.bitCount != 4 && bmp.bitCount != 8)
        return 0;
    const std::size_t full = std::size_t{1} << bmp.bitCount;
    const bool clamped = bmp.headerSize != kCoreHeaderSize && bmp.coloursUsed != 0 && bmp.coloursUsed < full;
    return clamped ? bmp.coloursUsed : full;
}

// The information header proper: the fields of its kind, the size field
// as stated, cut or zero-padded to the declared size; a later header's masks
// inside it.
Bytes InformationHeader(const BmpSpec& bmp, const Bytes& palette) {
    if (bmp.headerSize == kCoreHeaderSize) {
        BitmapCoreHeader core;
        core.size = bmp.headerSize;
        core.width = static_cast<std::uint16_t>(bmp.width);
        core.height = static_cast<std::uint16_t>(bmp.height);
        core.planes = bmp.planes;
        core.bitCount = bmp.bitCount;
        std::uint8_t bytes[kCoreHeaderSize];
        EncodeCoreHeader(core, bytes);
        return Record(bytes);
    }
    BitmapInfoHeader info;
    info.size = bmp.headerSize;
    info.width = bmp.width;
    info.height = bmp.height;
    info.planes = bmp.planes;
    info.bitCount = bmp.bitCount;
    info.compression = bmp.compression;
    info.imageSize = bmp.imageSize;
    info.xPelsPerMeter = 2835;  // 72 dpi, both ways
    info.yPelsPerMeter = 2835;
    info.coloursUsed = bmp.coloursUsed;
    info.coloursImportant = bmp.coloursImportant;
    std::uint8_t bytes[kInfoHeaderSize];
    EncodeInfoHeader(info, bytes);
    Bytes header = Record(bytes);
    // The size field survives even when the declared size is smaller than the field itself, so a
    // reader can still be shown a size such as 0. Otherwise the 40 encoded bytes are cut or
    // extended to the declared size.
    header.resize(std::max<std::size_t>(bmp.headerSize, kHeaderSizeField.width), 0);
    if (MasksInsideHeader(bmp)) {
        // As many of the four masks, alpha too, as the test states.
        constexpr ByteField kAlpha = bmp_channel_masks::kAlpha;
        // Bounds the copy by both sides: 12 stated bytes fill red, green and blue and leave alpha
        // zero, 16 fill all four, and further bytes are dropped.
        const std::size_t masks = std::min(palette.size(), kAlpha.offset + kAlpha.width);
        std::copy_n(palette.begin(), masks, header.begin() + kChannelMasksOffset);
    }
    return header;
}

}  // namespace

std::size_t PaddedRowBytes(std::int64_t width, std::uint16_t bitCount) {
    const std::int64_t bits = width * bitCount;
    // Rounds up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
    // units, 16 bytes. A zero or negative width gives 0.
    return bits <= 0 ? 0 : static_cast<std::size_t>((bits + 31) / 32 * 4);
}

Bytes ChannelMasks(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    std::uint8_t bytes[kChannelMasksBytes];
    EncodeChannelMasks({red, green, blue}, bytes);
    return Record(bytes);
}

Bytes DefaultPalette(const BmpSpec& bmp) {
    // Masks take the palette's place, so this comes before the entry count, which is 0 for these
    // depths.
    if (IsBitFieldImage(bmp))
        return bmp.bitCount == 16 ? ChannelMasks(0xF800, 0x07E0, 0x001F)
                                   : ChannelMasks(0xFF0000, 0x00FF00, 0x0000FF);
    const std::size_t entryBytes = bmp.headerSize == kCoreHeaderSize ? 3 : 4;
    Bytes palette;
    for (std::size_t entry = 0; entry < DefaultEntryCount(bmp); ++entry) {
        // Distinct blue, green and red per entry, so a shifted read shows.
        palette.push_back(static_cast<std::uint8_t>(entry));
        palette.push_back(static_cast<std::uint8_t>(entry * 3 + 1));
        palette.push_back(static_cast<std::uint8_t>(255 - entry));
        // The fourth byte is filled too, so a reader that takes it for a colour is noticed: entry
        // 1 is 1, 4, 254, 0x5B.
        if (entryBytes == 4)
            palette.push_back(static_cast<std::uint8_t>(entry ^ 0x5A));
    }
    return palette;
}

Bytes DefaultPixels(const BmpSpec& bmp) {
    const std::size_t rowBytes = PaddedRowBytes(bmp.width, bmp.bitCount);
    // Widened before the sign is dropped, since the lowest 32-bit height has no positive
    // counterpart in 32 bits.
    const std::int64_t height = bmp.height;
    const std::size_t rows = static_cast<std::size_t>(height < 0 ? -height : height);
    Bytes pixels(rowBytes * rows);
    // The row number enters the value, so swapped rows differ: with 12-byte rows, byte 0 is 1 and
    // byte 12 is 84 + 31 + 1 = 116. When rows are empty the loop does not run, so nothing is
    // divided by zero.
    for (std::size_t at = 0; at < pixels.size(); ++at)
        pixels[at] = static_cast<std::uint8_t>(at * 7 + at / rowBytes * 31 + 1);
    return pixels;
}

std::size_t PaletteOffset(const BmpSpec& bmp) {
    // The header's length does not depend on the palette, so an empty one will do for measuring
    // it.
    return kFileHeaderBytes +
           (MasksInsideHeader(bmp) ? kChannelMasksOffset : InformationHeader(bmp, {}).size());
}

Bytes BuildBmp(const BmpSpec& bmp) {
    const Bytes stated = bmp.palette ? *bmp.palette : DefaultPalette(bmp);
    const Bytes header = InformationHeader(bmp, stated);
    // Masks already written into the header must not follow it a second time, or the pixels would
    // start too late.
    const Bytes palette = MasksInsideHeader(bmp) ? Bytes() : stated;
    const Bytes pixels = bmp.pixels ? *bmp.pixels : DefaultPixels(bmp);
    const std::size_t naturalBitsOffset = kFileHeaderBytes + header.size() + palette.size();
    const std::size_t naturalSize = naturalBitsOffset + pixels.size();

    BitmapFileHeader fileHeader;
    fileHeader.type = bmp.type;
    // An override changes only the stated number; the bytes stay where they are.
    fileHeader.fileSize = bmp.fileSizeField.value_or(static_cast<std::uint32_t>(naturalSize));
    fileHeader.bitsOffset = bmp.bitsOffsetField.value_or(static_cast<std::uint32_t>(naturalBitsOffset));
    std::uint8_t fileHeaderBytes[kFileHeaderBytes];
    EncodeFileHeader(fileHeader, fileHeaderBytes);
    Bytes file = Record(fileHeaderBytes);
    file.reserve(naturalSize);  // the whole file in one allocation
    file.insert(file.end(), header.begin(), header.end());
    file.insert(file.end(), palette.begin(), palette.end());
    file.insert(file.end(), pixels.begin(), pixels.end());
    // Cutting comes last, so the header fields still describe the full file. A limit beyond the
    // end changes nothing.
    if (bmp.truncateTo && *bmp.truncateTo < file.size())
        file.resize(*bmp.truncateTo);
    return file;
}

bool WriteFileBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is buffered, so the check after it also catches a write that fails only
    // then.
    file.close();
    return !file.fail();
}

Bytes ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool WriteBmp(const std::filesystem::path& path, const BmpSpec& bmp) {
    return WriteFileBytes(path, BuildBmp(bmp));
}

bool WriteTestBitmap(const std::filesystem::path& path, std::int32_t width, std::int32_t height,
                     std::uint16_t bitCount) {
    BmpSpec bmp;
    bmp.width = width;
    bmp.height = height;
    bmp.bitCount = bitCount;
    return WriteBmp(path, bmp);
}
