// What the reader found in a file beside its result: for a file refused, the
// rule it broke, with the numbers that tell by how much; for a file taken,
// what it holds that a pack does not keep. Callers put it in their own words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "os/files.h"

enum class BitmapRefusal {
    kNone,
    kCannotOpen,           // openedKind, systemReason
    kCannotRead,           // systemReason: opened, then a read failed
    kEmpty,
    kNotBitmap,            // firstBytes: the file does not start with "BM"
    kShortHeader,          // got of needed bytes
    kLaterHeaderNotTaken,  // headerSize: a later header, with the classic headers asked for
    kCompressionNotTaken,  // compression: JPEG, PNG or alpha bit fields behind a later header
    kUnknownHeader,        // headerSize
    kShortPalette,         // got of needed bytes
    kShortChannelMasks,    // got of needed bytes
    kNegativeWidth,        // width
    kNegativeHeight,       // height
    kSizeBelowOffset,      // fileSize, bitsOffset: the file header's own numbers
    kPixelsTooLarge,       // pixelBytes
    kShortPixels,          // got of needed bytes
    kNoMemory,
    kInvalidPng,           // libraryMessage: what libpng refused
};

// What a PNG taken holds of transparency, which the pack cannot keep.
enum class PngTransparency { kNone, kAlphaChannel, kTransparentColours };

struct BitmapFindings {
    BitmapRefusal refusal = BitmapRefusal::kNone;

    // A name that could not be opened: what it is, or the system's reason;
    // for a file that could not be read, why.
    os::FileKind openedKind = os::FileKind::kUnknown;
    std::string systemReason;
    // libpng's own words for a PNG it refused.
    std::string libraryMessage;
    // The first bytes of a file that is no bitmap (or no PNG image), enough
    // to tell a known format.
    std::uint8_t firstBytes[4] = {};
    std::size_t firstByteCount = 0;

    std::uint64_t got = 0;
    std::uint64_t needed = 0;
    std::uint32_t headerSize = 0;
    std::uint32_t compression = 0;
    std::uint32_t fileSize = 0;
    std::uint32_t bitsOffset = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int64_t pixelBytes = 0;

    // Of a file taken: a later header (headerSize tells which), read as the
    // 40-byte one it begins with, and in it an alpha mask that a pack,
    // keeping three masks, drops.
    bool laterHeader = false;
    bool alphaMask = false;
    // Of a PNG taken: its transparency, dropped, and 16-bit samples, which
    // become 8 bits.
    PngTransparency pngTransparency = PngTransparency::kNone;
    bool precisionReduced = false;
    // Of a PNG taken: its ancillary chunks (tRNS, gAMA, tEXt, ...) with a bad
    // checksum, by name, which were ignored.
    std::vector<std::string> damagedChunks;
};
