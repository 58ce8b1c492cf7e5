/*
 * Turns what the reader found about one refused image into the phrase that the conversion prints
 * behind the image's path. LeftOutReason picks the wording by the refusal, and the helpers above
 * it build the phrases that need byte counts, a file kind or a guess from the first bytes.
 * Everything comes from the findings, so no file is opened again here. The phrases carry no path
 * and no line end, which the caller adds.
 */
#include "cli/left_out_reason.h"

#include <cstring>

#include "bitmap/known_file_start.h"

namespace {

// Serves four refusals, so `got` and `needed` must count the bytes of the part that `what` names:
// 12 and 64 with "the palette" give "the palette is cut short (12 of 64 bytes)".
std::string CutShort(const char* what, const BitmapFindings& found) {
    return std::string(what) + " is cut short (" + std::to_string(found.got) + " of " +
           std::to_string(found.needed) + " bytes)";
}

// What a name that is no regular file is, as the reader's open refused it.
const char* KindText(os::FileKind kind) {
    switch (kind) {
    case os::FileKind::kDirectory: return "it is a directory";
    case os::FileKind::kDevice: return "it is a device, not a file";
    case os::FileKind::kFifo: return "it is a FIFO, not a file";
    case os::FileKind::kOther: return "it is not a regular file";
    case os::FileKind::kRegular:
    case os::FileKind::kUnknown: break;
    }
    // Null for a regular or unknown kind, which explains no failure: the caller then gives the
    // system's reason.
    return nullptr;
}

// Whether the file starts with the `count` bytes of `start`.
bool StartsWith(const BitmapFindings& found, const char* start, std::size_t count) {
    // The count is tested first, so that a file of one byte is never compared beyond what was read
    // of it.
    return found.firstByteCount >= count && std::memcmp(found.firstBytes, start, count) == 0;
}

// Callers pass 4 and 2 as the lengths, without the terminating zero of the literals.
constexpr char kPngStart[] = "\x89PNG";
constexpr char kBitmapStart[] = "BM";

std::string NotABitmap(const BitmapFindings& found, ImageFiles taken) {
    if (const KnownFileStart* known = FindKnownFileStart(found.firstBytes, found.firstByteCount)) {
        const std::string reason = std::string("not a BMP file (it is ") + known->guess + ")";
        if (!StartsWith(found, kPngStart, 4))
            return reason;
        // Under --classic-headers a new name alone would not help, since PNG files are not taken
        // then.
        return reason + (taken == ImageFiles::kBmpAndPng ? ": name it .png to pack it"
                                                             : ": name it .png to pack it without --classic-headers");
    }
    return "not a BMP file (it starts with " + HexBytes(found.firstBytes, found.firstByteCount) + ")";
}

// libpng's words, and for a file of another known kind what it is.
std::string NotAValidPng(const BitmapFindings& found) {
    const std::string reason = "not a valid PNG: " + found.libraryMessage;
    const KnownFileStart* known = FindKnownFileStart(found.firstBytes, found.firstByteCount);
    // A file that does start like a PNG is a broken one: to add that it is a PNG would contradict
    // the reason.
    if (!known || StartsWith(found, kPngStart, 4))
        return reason;
    return reason + " (it is " + known->guess + (StartsWith(found, kBitmapStart, 2) ? ": name it .bmp)" : ")");
}

// The caller prints the number itself, so an unlisted value needs no text: 5 gives "compression 5
// (PNG) cannot be packed", 9 gives "compression 9 cannot be packed".
const char* CompressionKind(std::uint32_t compression) {
    switch (compression) {
    case 4: return " (JPEG)";
    case 5: return " (PNG)";
    case 6: return " (bit fields with alpha)";
    default: return "";
    }
}

}  // namespace

std::string LeftOutReason(const BitmapFindings& found, ImageFiles taken) {
    const std::string headerSize = std::to_string(found.headerSize);
    switch (found.refusal) {
    // The braces keep `kind` local: without them the later case labels would jump past its
    // initialization, which C++ forbids.
    case BitmapRefusal::kCannotOpen: {
        const char* const kind = KindText(found.openedKind);
        return "cannot open: " + (kind ? std::string(kind) : found.systemReason);
    }
    case BitmapRefusal::kCannotRead: return "cannot read: " + found.systemReason;
    case BitmapRefusal::kEmpty: return "not a BMP file (it is empty)";
    case BitmapRefusal::kNotBitmap: return NotABitmap(found, taken);
    case BitmapRefusal::kShortHeader: return CutShort("the header", found);
    case BitmapRefusal::kLaterHeaderNotTaken:
        return "the " + headerSize + "-byte header is taken only without --classic-headers";
    case BitmapRefusal::kCompressionNotTaken:
        return "compression " + std::to_string(found.compression) + CompressionKind(found.compression) +
               " cannot be packed";
    case BitmapRefusal::kUnknownHeader:
        return "a " + headerSize +
               "-byte header is of no kind taken (12 or 40 bytes; 108 or 124 without --classic-headers)";
    case BitmapRefusal::kShortPalette: return CutShort("the palette", found);
    case BitmapRefusal::kShortChannelMasks: return CutShort("the channel masks", found);
    case BitmapRefusal::kNegativeWidth:
        return "a negative width (" + std::to_string(found.width) + ") is not taken";
    case BitmapRefusal::kNegativeHeight:
        return "a negative height (" + std::to_string(found.height) + ", rows stored top down) is not taken";
    case BitmapRefusal::kSizeBelowOffset:
        return "its file header gives a size (" + std::to_string(found.fileSize) +
               ") below the offset of its pixel data (" + std::to_string(found.bitsOffset) + ")";
    case BitmapRefusal::kPixelsTooLarge:
        return "the pixel data is too large (" + std::to_string(found.pixelBytes) + " bytes)";
    case BitmapRefusal::kShortPixels: return CutShort("the pixel data", found);
    case BitmapRefusal::kInvalidPng: return NotAValidPng(found);
    case BitmapRefusal::kNoMemory:
    case BitmapRefusal::kNone: break;
    }
    // Every other case returns inside the switch. A refusal added without a case of its own would
    // end up here and be told as a lack of memory.
    return "not enough memory to pack it";
}
