// Loads one BMP file (12-byte core or 40-byte information header, and on
// request the 108- and 124-byte headers of later versions) into its palette
// block, its pixel block exactly as stored, and a BitmapDesc; or both, palette
// first, into one block that the caller reuses from file to file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "bitmap/bitmap_fields.h"
#include "bitmap/bitmap_findings.h"
#include "os/files.h"

class ByteSource;

// The 40-byte information header's fields as the reader reports them: the
// image's fields that a pack entry keeps (with the palette's size for the
// header's own), then the rest, the image size being the size of the pixel
// block delivered.
struct BitmapDesc : BitmapFields {
    std::uint16_t planes = 0;
    std::uint32_t pixelBytes = 0;
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    std::uint32_t coloursImportant = 0;
};

using ByteBlock = std::unique_ptr<std::uint8_t[]>;

// Results of ReadBitmapFile.
enum BitmapResult : int {
    kBitmapLoaded = 1,
    kBitmapCannotOpen = -1,
    kBitmapBadHeader = -2,         // short header or palette, or not "BM"
    kBitmapUnknownHeaderSize = 2,  // neither 12 nor 40 (nor an accepted later header)
    kBitmapBadPixels = -3,         // short pixel data, negative or over 2^31 - 1, no memory
};

// Which information headers the reader takes. The Windows program takes the
// classic two only; the native packer also takes the 108-byte (version 4)
// and 124-byte (version 5) headers that today's image editors write, read as
// the 40-byte header they begin with, with compressions 0 to 3 only.
enum class BitmapHeaders { kClassic, kWithLaterVersions };

// On kBitmapLoaded stores the pixel block, the palette block (only when the
// image has one) and fills `desc`; on any other result touches none of them.
// The described entry point: ReadBitmapInto's reading, parted into two blocks.
int ReadBitmapFile(const wchar_t* path, ByteBlock& pixels, ByteBlock& palette, BitmapDesc& desc,
                   BitmapHeaders headers = BitmapHeaders::kClassic);

// A block that reads go into one after another: it grows to the largest image
// it has held and keeps that memory for the next. Grown memory is written
// once before any read fills it: under Wine a read into untouched pages is
// slow while other threads of the process run.
class BitmapBlock {
public:
    // Room for `size` bytes, the content lost when it grows; false, and no
    // room at all, when the memory cannot be had.
    bool Reserve(std::size_t size);
    std::uint8_t* Data() const { return bytes.get(); }
    std::size_t Capacity() const { return capacity; }
    // Gives the memory back; the next Reserve grows it anew.
    void Release() {
        bytes.reset();
        capacity = 0;
    }

private:
    ByteBlock bytes;
    std::size_t capacity = 0;
};

// Reads as ReadBitmapFile does, with the same checks and results, but puts
// the palette and right behind it the pixels into `block`, grown when too
// small: desc.paletteBytes + desc.pixelBytes bytes. On any result other than
// kBitmapLoaded `desc` is untouched and the block's content undefined.
// `findings`, where given, receives what the reader found: why it refused
// the file, or what of a file taken a pack does not keep. The file's bytes
// are read in at most three reads: its start, its palette, its pixels.
int ReadBitmapInto(ByteSource& bytes, BitmapBlock& block, BitmapDesc& desc,
                   BitmapHeaders headers = BitmapHeaders::kClassic, BitmapFindings* findings = nullptr);
// The same from the file at `path`, which a directory listing found to be
// `listed` (OpenImageFile).
int ReadBitmapInto(const wchar_t* path, BitmapBlock& block, BitmapDesc& desc,
                   BitmapHeaders headers = BitmapHeaders::kClassic, BitmapFindings* findings = nullptr,
                   os::FileKind listed = os::FileKind::kUnknown);
