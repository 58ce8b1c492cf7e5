#include "bitmap/png_reader.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "bitmap/bitmap_layout.h"
#include "bitmap/libpng_messages.h"
#include "os/files.h"
#include "os/reasons.h"

namespace {

using libpng_messages::kMessageBytes;

void ReadFromFile(png_structp png, png_bytep into, std::size_t count) {
    if (std::fread(into, 1, count, static_cast<std::FILE*>(png_get_io_ptr(png))) != count)
        png_error(png, "the file is cut short");
}

struct Header {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    int interlace = 0;
    int channels = 0;  // as stored
    png_colorp palette = nullptr;
    int paletteEntries = 0;
    bool transparentColours = false;
    std::size_t rowBytes = 0;  // of a decoded row, before any widening
};

// The chunks up to the pixels, and the transformations that give the rows
// as the pack stores them: 8-bit samples, no alpha, blue first.
bool ReadHeader(png_structp png, png_infop info, Header& header) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    png_get_IHDR(png, info, &header.width, &header.height, &header.bitDepth, &header.colourType,
                 &header.interlace, nullptr, nullptr);
    if (header.colourType == PNG_COLOR_TYPE_PALETTE)
        png_get_PLTE(png, info, &header.palette, &header.paletteEntries);
    header.transparentColours = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    header.channels = png_get_channels(png, info);
    if (header.bitDepth == 16)
        png_set_scale_16(png);
    if (header.colourType & PNG_COLOR_MASK_ALPHA)
        png_set_strip_alpha(png);
    if (header.colourType & PNG_COLOR_MASK_COLOR)
        png_set_bgr(png);
    if (header.interlace != PNG_INTERLACE_NONE)
        png_set_interlace_handling(png);
    png_read_update_info(png, info);
    header.rowBytes = png_get_rowbytes(png, info);
    return true;
}

bool ReadRowsInOrder(png_structp png, std::uint8_t* lastRow, std::size_t stride, png_uint_32 height) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    for (png_uint_32 y = 0; y < height; ++y)
        png_read_row(png, lastRow - y * stride, nullptr);
    return true;
}

bool ReadInterlacedRows(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    return true;
}

// The chunks behind the pixels, with their checksums.
bool ReadEnd(png_structp png) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_end(png, nullptr);
    return true;
}

// Whether a file of `fileLength` bytes can hold the pixels the header
// claims: deflate makes at most 1032 bytes of one, and the stored rows are at
// least a filter byte and the samples of each row. What cannot be delivered
// is refused before the memory is asked for.
bool CanHold(std::uint64_t fileLength, const Header& header) {
    constexpr std::uint64_t kMostInflated = 1032;
    const std::uint64_t rowBits = std::uint64_t{header.width} * header.bitDepth * header.channels;
    const std::uint64_t rows = std::uint64_t{header.height} * (1 + (rowBits + 7) / 8);
    return rows / kMostInflated <= fileLength;
}

// The bitmap's depth: 24 bits for colour; for palette and greyscale samples
// their own, but 2-bit ones widen to 4 and 16-bit ones are scaled to 8.
std::uint16_t BitmapDepth(const Header& header) {
    if (header.colourType & PNG_COLOR_MASK_COLOR && header.colourType != PNG_COLOR_TYPE_PALETTE)
        return 24;
    switch (header.bitDepth) {
    case 1: return 1;
    case 2:
    case 4: return 4;
    default: return 8;
    }
}

// 2-bit pixels spread to 4 bits each, within their own row, from its end on
// so that no pixel is overwritten before it is read.
void WidenTwoBitRow(std::uint8_t* row, png_uint_32 width) {
    const auto pixel = [row](png_uint_32 x) { return row[x / 4] >> (6 - 2 * (x % 4)) & 3; };
    for (png_uint_32 byte = (width + 1) / 2; byte-- > 0;) {
        const png_uint_32 left = 2 * byte;
        const int right = left + 1 < width ? pixel(left + 1) : 0;
        row[byte] = static_cast<std::uint8_t>(pixel(left) << 4 | right);
    }
}

// The row's bytes that decoding leaves as they are: the bits behind the last
// pixel and the padding. Cleared, so the block depends on the file alone.
void ClearRowEnd(std::uint8_t* row, std::size_t rowBytes, std::size_t stride) {
    const std::size_t from = rowBytes > 0 ? rowBytes - 1 : 0;
    std::memset(row + from, 0, stride - from);
}

}  // namespace

struct PngReading::Library {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    char message[kMessageBytes] = {};
    Header header;
    std::uint8_t* pixels = nullptr;
    std::size_t stride = 0;
    bool widen = false;

    void Close() {
        png_destroy_read_struct(&png, &info, nullptr);
        if (file)
            std::fclose(file);
        file = nullptr;
    }
};

PngReading::PngReading() : library(std::make_unique<Library>()) {}

PngReading::~PngReading() {
    library->Close();
}

namespace {

int Refuse(BitmapFindings& found, int result, BitmapRefusal refusal) {
    found.refusal = refusal;
    return result;
}

int RefuseAsInvalid(BitmapFindings& found, const char* message) {
    found.libraryMessage = message;
    return Refuse(found, kBitmapBadHeader, BitmapRefusal::kInvalidPng);
}

// Colour has no palette; greyscale one grey for each value of its depth.
std::uint32_t PaletteEntries(const Header& header) {
    if (header.colourType == PNG_COLOR_TYPE_PALETTE)
        return static_cast<std::uint32_t>(header.paletteEntries);
    if (header.colourType & PNG_COLOR_MASK_COLOR)
        return 0;
    return 1u << (header.bitDepth == 16 ? 8 : header.bitDepth);
}

// The palette block: the PNG's own palette entry for entry, or the greys of
// the depth (none for colour), blue, green, red and a zero each.
void PutPalette(const Header& header, std::uint8_t* block) {
    if (header.colourType == PNG_COLOR_TYPE_PALETTE) {
        for (int entry = 0; entry < header.paletteEntries; ++entry) {
            const png_color& colour = header.palette[entry];
            std::uint8_t* const at = block + 4 * entry;
            at[0] = colour.blue;
            at[1] = colour.green;
            at[2] = colour.red;
            at[3] = 0;
        }
        return;
    }
    const int greys = static_cast<int>(PaletteEntries(header));
    for (int value = 0; value < greys; ++value) {
        const auto grey = static_cast<std::uint8_t>((value * 255 + (greys - 1) / 2) / (greys - 1));
        std::uint8_t* const at = block + 4 * value;
        at[0] = at[1] = at[2] = grey;
        at[3] = 0;
    }
}

}  // namespace

int PngReading::Begin(const wchar_t* path, BitmapBlock& block, BitmapDesc& desc, BitmapFindings& found) {
    found = BitmapFindings();
    Library& lib = *library;
    lib.Close();
    std::uint64_t fileLength = 0;
    lib.file = os::OpenForReading(path, &found.openedKind, &fileLength);
    if (!lib.file) {
        if (found.openedKind == os::FileKind::kUnknown)
            found.systemReason = os::LastFailureText();
        return Refuse(found, kBitmapCannotOpen, BitmapRefusal::kCannotOpen);
    }
    // Enough of the start to tell what a file that is no PNG is instead.
    found.firstByteCount = std::fread(found.firstBytes, 1, sizeof found.firstBytes, lib.file);
    std::rewind(lib.file);
    lib.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, lib.message,
                                 libpng_messages::KeepAndJump, libpng_messages::Ignore);
    if (lib.png)
        lib.info = png_create_info_struct(lib.png);
    if (!lib.info)
        return Refuse(found, kBitmapBadPixels, BitmapRefusal::kNoMemory);
    png_set_read_fn(lib.png, lib.file, ReadFromFile);
    Header& header = lib.header;
    header = Header();
    if (!ReadHeader(lib.png, lib.info, header))
        return RefuseAsInvalid(found, lib.message);

    const std::uint16_t bitCount = BitmapDepth(header);
    const std::uint32_t entries = PaletteEntries(header);
    const std::int64_t stride = bitmap_layout::RowBytes(header.width, bitCount);
    const std::int64_t pixelBytes = bitmap_layout::SaturatingProduct(stride, header.height);
    found.width = static_cast<std::int32_t>(header.width);
    found.height = static_cast<std::int32_t>(header.height);
    found.pixelBytes = pixelBytes;
    if (pixelBytes > std::numeric_limits<std::int32_t>::max())
        return Refuse(found, kBitmapBadPixels, BitmapRefusal::kPixelsTooLarge);
    if (!CanHold(fileLength, header))
        return RefuseAsInvalid(found, "the file is too short to hold its pixels");
    const std::size_t paletteBytes = std::size_t{entries} * 4;
    if (!block.Reserve(paletteBytes + static_cast<std::size_t>(pixelBytes)))
        return Refuse(found, kBitmapBadPixels, BitmapRefusal::kNoMemory);
    PutPalette(header, block.Data());

    found.precisionReduced = header.bitDepth == 16;
    if (header.colourType & PNG_COLOR_MASK_ALPHA)
        found.pngTransparency = PngTransparency::kAlphaChannel;
    else if (header.transparentColours)
        found.pngTransparency = PngTransparency::kTransparentColours;

    lib.pixels = block.Data() + paletteBytes;
    lib.stride = static_cast<std::size_t>(stride);
    lib.widen = header.bitDepth == 2;
    desc = BitmapDesc();
    desc.paletteBytes = static_cast<std::uint32_t>(paletteBytes);
    desc.width = static_cast<std::int32_t>(header.width);
    desc.height = static_cast<std::int32_t>(header.height);
    desc.planes = 1;
    desc.bitCount = bitCount;
    desc.pixelBytes = static_cast<std::uint32_t>(pixelBytes);
    desc.coloursUsed = entries;
    return kBitmapLoaded;
}

bool PngReading::DecodePixels(BitmapFindings& found) {
    Library& lib = *library;
    const Header& header = lib.header;
    // Rows are stored bottom-up: the first decoded row is the block's last.
    std::uint8_t* const lastRow = lib.pixels + (header.height - std::size_t{1}) * lib.stride;
    bool decoded = false;
    if (header.interlace == PNG_INTERLACE_NONE) {
        for (png_uint_32 y = 0; y < header.height; ++y)
            ClearRowEnd(lastRow - y * lib.stride, header.rowBytes, lib.stride);
        decoded = ReadRowsInOrder(lib.png, lastRow, lib.stride, header.height);
    } else {
        std::vector<png_bytep> rows;
        try {
            rows.resize(header.height);
        } catch (const std::bad_alloc&) {
            lib.Close();
            found.refusal = BitmapRefusal::kNoMemory;
            return false;
        }
        for (png_uint_32 y = 0; y < header.height; ++y) {
            rows[y] = lastRow - y * lib.stride;
            ClearRowEnd(rows[y], header.rowBytes, lib.stride);
        }
        decoded = ReadInterlacedRows(lib.png, rows.data());
    }
    decoded = decoded && ReadEnd(lib.png);
    if (!decoded) {
        found.refusal = BitmapRefusal::kInvalidPng;
        found.libraryMessage = lib.message;
    }
    lib.Close();
    if (decoded && lib.widen)
        for (png_uint_32 y = 0; y < header.height; ++y)
            WidenTwoBitRow(lastRow - y * lib.stride, header.width);
    return decoded;
}

int ReadPngInto(const wchar_t* path, BitmapBlock& block, BitmapDesc& desc, BitmapFindings& findings) {
    PngReading reading;
    BitmapDesc read;
    const int result = reading.Begin(path, block, read, findings);
    if (result != kBitmapLoaded)
        return result;
    if (!reading.DecodePixels(findings))
        return kBitmapBadPixels;
    desc = read;
    return kBitmapLoaded;
}
