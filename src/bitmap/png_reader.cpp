#include "bitmap/png_reader.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "base/byte_source.h"
#include "base/file_bytes.h"
#include "bitmap/bitmap_layout.h"
#include "bitmap/image_file.h"
#include "bitmap/libpng_messages.h"

namespace {

using libpng_messages::kMessageBytes;

// libpng's many small reads (chunk headers, checksums) served from a window
// of the source read at once; a read larger than the window goes straight
// where it is asked for.
class SourceWindow {
public:
    void Start(ByteSource* source) {
        bytes = source;
        at = 0;
        windowStart = 0;
        windowBytes = 0;
    }
    void Release() {
        window.reset();
        bytes = nullptr;
    }

    // The next `count` bytes; false, with Failure() saying why, when the
    // source ends before them or cannot be read.
    bool Next(std::uint8_t* into, std::size_t count) {
        while (count > 0) {
            if (at >= windowStart && at < windowStart + windowBytes) {
                const std::size_t offset = static_cast<std::size_t>(at - windowStart);
                const std::size_t piece = std::min(count, windowBytes - offset);
                std::memcpy(into, window.get() + offset, piece);
                into += piece;
                at += piece;
                count -= piece;
                continue;
            }
            if (count > bytes->Size() || at > bytes->Size() - count) {
                failure = "the file is cut short";
                return false;
            }
            if (!window && count < kWindowBytes)
                window.reset(new (std::nothrow) std::uint8_t[kWindowBytes]);
            // A large read, or one without the memory for a window, goes
            // straight to its place.
            if (count >= kWindowBytes || !window) {
                if (!ReadAt(at, into, count))
                    return false;
                at += count;
                return true;
            }
            windowStart = at;
            windowBytes = static_cast<std::size_t>(std::min<unsigned long long>(kWindowBytes, bytes->Size() - at));
            if (!ReadAt(at, window.get(), windowBytes)) {
                windowBytes = 0;
                return false;
            }
        }
        return true;
    }

    unsigned long long Position() const { return at; }
    const char* Failure() const { return failure.c_str(); }

private:
    static constexpr std::size_t kWindowBytes = 64 * 1024;

    bool ReadAt(unsigned long long from, std::uint8_t* into, std::size_t count) {
        if (bytes->Read(from, into, count))
            return true;
        failure = bytes->FailureText();
        return false;
    }

    ByteSource* bytes = nullptr;
    unsigned long long at = 0;
    unsigned long long windowStart = 0;
    std::size_t windowBytes = 0;
    std::unique_ptr<std::uint8_t[]> window;
    std::string failure;
};

// What libpng reads from (its io pointer), and what it skipped on the way.
struct LibpngInput {
    SourceWindow bytes;
    // Ancillary chunks with a bad checksum, by name: libpng warns and skips them.
    std::vector<std::string> damagedChunks;
    // Whether libpng (or zlib through it) was refused memory: its error
    // then tells of the machine, not of the file.
    bool memoryShort = false;
};

png_voidp AllocateNotingShortage(png_structp png, png_alloc_size_t size) {
    void* const memory = std::malloc(size);
    if (!memory)
        static_cast<LibpngInput*>(png_get_mem_ptr(png))->memoryShort = true;
    return memory;
}

void Free(png_structp, png_voidp memory) {
    std::free(memory);
}

void ReadFromSource(png_structp png, png_bytep into, std::size_t count) {
    SourceWindow& window = static_cast<LibpngInput*>(png_get_io_ptr(png))->bytes;
    if (!window.Next(into, count))
        png_error(png, window.Failure());
}

// libpng's warning for a damaged chunk it skips is "<name>: CRC error" (a
// damaged critical chunk is an error); every other warning changes nothing
// the reader delivers.
void NoteDamagedChunk(png_structp png, png_const_charp message) {
    static constexpr char kCrcError[] = ": CRC error";
    constexpr std::size_t kCrcErrorLength = sizeof kCrcError - 1;
    const std::size_t length = std::strlen(message);
    if (length <= kCrcErrorLength || std::strcmp(message + length - kCrcErrorLength, kCrcError) != 0)
        return;
    try {
        static_cast<LibpngInput*>(png_get_io_ptr(png))->damagedChunks.emplace_back(message, length - kCrcErrorLength);
    } catch (const std::bad_alloc&) {
        // Only the warning is lost: the chunk is skipped all the same.
    }
}

// The ancillary chunks of text, tables and profiles, which no pack holds:
// skipped as they are read, their checksums still checked. libpng would
// reserve and zero whatever length one claims, beyond the end of the file
// too, before reading a byte of it.
void SkipUnusedChunks(png_structp png) {
    static const png_byte kUnused[] = "iCCP\0sPLT\0tEXt\0zTXt\0iTXt\0pCAL\0sCAL\0eXIf";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kUnused, static_cast<int>(sizeof kUnused / 5));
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

constexpr std::uint8_t kIdat[] = {'I', 'D', 'A', 'T'};

std::uint32_t BigEndian32(const std::uint8_t* at) {
    return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 | at[3];
}

// The bytes of the image's compressed data: the IDAT chunks, which follow
// one another, from the one whose data starts at `firstData` (where
// png_read_info leaves the file), each counted as far as the file holds it.
std::uint64_t CompressedBytes(ByteSource& bytes, std::uint64_t firstData) {
    constexpr std::uint64_t kChunkHead = 8;
    constexpr std::uint64_t kChecksum = 4;
    std::uint64_t total = 0;
    std::uint8_t head[kChunkHead];
    for (std::uint64_t at = firstData - kChunkHead;
         at + kChunkHead <= bytes.Size() && bytes.Read(at, head, kChunkHead) &&
         std::memcmp(head + 4, kIdat, sizeof kIdat) == 0;
         at += kChunkHead + BigEndian32(head) + kChecksum)
        total += std::min<std::uint64_t>(BigEndian32(head), bytes.Size() - at - kChunkHead);
    return total;
}

// Whether `compressed` bytes of image data can hold the pixels the header
// claims: deflate makes at most 1032 bytes of one, and the stored rows are at
// least a filter byte and the samples of each row. What cannot be delivered
// is refused before the memory is asked for.
bool CanHold(std::uint64_t compressed, const Header& header) {
    constexpr std::uint64_t kMostInflated = 1032;
    const std::uint64_t rowBits = std::uint64_t{header.width} * header.bitDepth * header.channels;
    const std::uint64_t rows = std::uint64_t{header.height} * (1 + (rowBits + 7) / 8);
    return rows / kMostInflated <= compressed;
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
    FileBytes file;  // where the reading opened the file itself
    LibpngInput input;
    png_structp png = nullptr;
    png_infop info = nullptr;
    char message[kMessageBytes] = {};
    Header header;
    std::uint8_t* pixels = nullptr;
    std::size_t stride = 0;
    bool widen = false;

    void Close() {
        png_destroy_read_struct(&png, &info, nullptr);
        input.bytes.Release();
        input.damagedChunks.clear();
        input.memoryShort = false;
        file.Close();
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

int PngReading::Begin(const wchar_t* path, os::FileKind listed, BitmapBlock& block, BitmapDesc& desc,
                      BitmapFindings& found) {
    library->Close();
    if (!OpenImageFile(path, listed, library->file, found))
        return kBitmapCannotOpen;
    return BeginReading(library->file, block, desc, found);
}

int PngReading::Begin(ByteSource& bytes, BitmapBlock& block, BitmapDesc& desc, BitmapFindings& found) {
    library->Close();
    return BeginReading(bytes, block, desc, found);
}

int PngReading::BeginReading(ByteSource& bytes, BitmapBlock& block, BitmapDesc& desc, BitmapFindings& found) {
    found = BitmapFindings();
    Library& lib = *library;
    // Enough of the start to tell what a file that is no PNG is instead.
    found.firstByteCount = static_cast<std::size_t>(std::min<unsigned long long>(bytes.Size(), sizeof found.firstBytes));
    if (!bytes.Read(0, found.firstBytes, found.firstByteCount))
        found.firstByteCount = 0;
    lib.input.bytes.Start(&bytes);
    lib.png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, lib.message, libpng_messages::KeepAndJump,
                                       NoteDamagedChunk, &lib.input, AllocateNotingShortage, Free);
    if (lib.png)
        lib.info = png_create_info_struct(lib.png);
    if (!lib.info)
        return Refuse(found, kBitmapBadPixels, BitmapRefusal::kNoMemory);
    png_set_read_fn(lib.png, &lib.input, ReadFromSource);
    SkipUnusedChunks(lib.png);
    Header& header = lib.header;
    header = Header();
    if (!ReadHeader(lib.png, lib.info, header))
        return lib.input.memoryShort ? Refuse(found, kBitmapBadPixels, BitmapRefusal::kNoMemory)
                                     : RefuseAsInvalid(found, lib.message);

    const std::uint16_t bitCount = BitmapDepth(header);
    const std::uint32_t entries = PaletteEntries(header);
    const std::int64_t stride = bitmap_layout::RowBytes(header.width, bitCount);
    const std::int64_t pixelBytes = bitmap_layout::SaturatingProduct(stride, header.height);
    found.width = static_cast<std::int32_t>(header.width);
    found.height = static_cast<std::int32_t>(header.height);
    found.pixelBytes = pixelBytes;
    if (pixelBytes > std::numeric_limits<std::int32_t>::max())
        return Refuse(found, kBitmapBadPixels, BitmapRefusal::kPixelsTooLarge);
    if (!CanHold(CompressedBytes(bytes, lib.input.bytes.Position()), header))
        return RefuseAsInvalid(found, "the image data is too short to hold its pixels");
    const std::size_t paletteBytes = std::size_t{entries} * 4;
    if (!block.Reserve(paletteBytes + static_cast<std::size_t>(pixelBytes)))
        return Refuse(found, kBitmapBadPixels, BitmapRefusal::kNoMemory);
    PutPalette(header, block.Data());

    found.damagedChunks = std::move(lib.input.damagedChunks);
    lib.input.damagedChunks.clear();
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
    if (!decoded && lib.input.memoryShort) {
        found.refusal = BitmapRefusal::kNoMemory;
    } else if (!decoded) {
        found.refusal = BitmapRefusal::kInvalidPng;
        found.libraryMessage = lib.message;
    }
    for (std::string& name : lib.input.damagedChunks)
        found.damagedChunks.push_back(std::move(name));
    lib.Close();
    if (decoded && lib.widen)
        for (png_uint_32 y = 0; y < header.height; ++y)
            WidenTwoBitRow(lastRow - y * lib.stride, header.width);
    return decoded;
}

int ReadPngInto(ByteSource& bytes, BitmapBlock& block, BitmapDesc& desc, BitmapFindings& findings) {
    PngReading reading;
    BitmapDesc read;
    const int result = reading.Begin(bytes, block, read, findings);
    if (result != kBitmapLoaded)
        return result;
    if (!reading.DecodePixels(findings))
        return kBitmapBadPixels;
    desc = read;
    return kBitmapLoaded;
}

int ReadPngInto(const wchar_t* path, BitmapBlock& block, BitmapDesc& desc, BitmapFindings& findings) {
    FileBytes file;
    if (!OpenImageFile(path, os::FileKind::kUnknown, file, findings))
        return kBitmapCannotOpen;
    return ReadPngInto(file, block, desc, findings);
}
