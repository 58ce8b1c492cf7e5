// Encoding and decoding of the BMP headers, field by field through the
// tables of bitmap_header_format.h.
#include "bitmap/bitmap_header_format.h"

// Each field goes to its own offset in the table, not by copying the struct, whose padding would
// move fileSize from byte 2 to byte 4. The fields fill the record, so no byte of the array keeps
// its old value.
void EncodeFileHeader(const BitmapFileHeader& header, std::uint8_t (&bytes)[kFileHeaderBytes]) {
    using namespace bmp_file_header;
    PutField(bytes, kType, header.type);
    PutField(bytes, kFileSize, header.fileSize);
    PutField(bytes, kReserved1, header.reserved1);
    PutField(bytes, kReserved2, header.reserved2);
    PutField(bytes, kBitsOffset, header.bitsOffset);
}

// Width and height are unsigned 16-bit here, so this header cannot mark rows as top-down by a
// negative height. The size is written as given; the caller sets it to kCoreHeaderSize.
void EncodeCoreHeader(const BitmapCoreHeader& header, std::uint8_t (&bytes)[kCoreHeaderSize]) {
    using namespace bmp_core_header;
    PutField(bytes, kSize, header.size);
    PutField(bytes, kWidth, header.width);
    PutField(bytes, kHeight, header.height);
    PutField(bytes, kPlanes, header.planes);
    PutField(bytes, kBitCount, header.bitCount);
}

// Width, height and the two resolutions go through the signed writer, so a height of -5 keeps its
// sign, which marks top-down rows. The size field is written as given, not filled in here.
void EncodeInfoHeader(const BitmapInfoHeader& header, std::uint8_t (&bytes)[kInfoHeaderSize]) {
    using namespace bmp_info_header;
    PutField(bytes, kSize, header.size);
    PutSignedField(bytes, kWidth, header.width);
    PutSignedField(bytes, kHeight, header.height);
    PutField(bytes, kPlanes, header.planes);
    PutField(bytes, kBitCount, header.bitCount);
    PutField(bytes, kCompression, header.compression);
    PutField(bytes, kImageSize, header.imageSize);
    PutSignedField(bytes, kXPelsPerMeter, header.xPelsPerMeter);
    PutSignedField(bytes, kYPelsPerMeter, header.yPelsPerMeter);
    PutField(bytes, kColoursUsed, header.coloursUsed);
    PutField(bytes, kColoursImportant, header.coloursImportant);
}

// Writes the three masks alone, counted from the start of `bytes`; the caller places them at
// kChannelMasksOffset behind the header's start. No alpha mask is written.
void EncodeChannelMasks(const BitmapChannelMasks& masks, std::uint8_t (&bytes)[kChannelMasksBytes]) {
    using namespace bmp_channel_masks;
    PutField(bytes, kRed, masks.red);
    PutField(bytes, kGreen, masks.green);
    PutField(bytes, kBlue, masks.blue);
}

// The pointer carries no length, so the caller first makes sure that 14 bytes are there. The type
// is not checked: bytes 0x42 0x4D give 0x4D42, which the caller compares with kBitmapType.
BitmapFileHeader DecodeFileHeader(const std::uint8_t* bytes) {
    using namespace bmp_file_header;
    BitmapFileHeader header;
    header.type = GetField16(bytes, kType);
    header.fileSize = GetField(bytes, kFileSize);
    header.reserved1 = GetField16(bytes, kReserved1);
    header.reserved2 = GetField16(bytes, kReserved2);
    header.bitsOffset = GetField(bytes, kBitsOffset);
    return header;
}

// The caller has already read the size field to choose this decoder; it is decoded again here but
// not checked.
BitmapCoreHeader DecodeCoreHeader(const std::uint8_t* bytes) {
    using namespace bmp_core_header;
    BitmapCoreHeader header;
    header.size = GetField(bytes, kSize);
    header.width = GetField16(bytes, kWidth);
    header.height = GetField16(bytes, kHeight);
    header.planes = GetField16(bytes, kPlanes);
    header.bitCount = GetField16(bytes, kBitCount);
    return header;
}

// Serves a later header too, as that begins with the same 40 bytes; `size` then still says 108 or
// 124.
BitmapInfoHeader DecodeInfoHeader(const std::uint8_t* bytes) {
    using namespace bmp_info_header;
    BitmapInfoHeader header;
    header.size = GetField(bytes, kSize);
    header.width = GetSignedField(bytes, kWidth);
    header.height = GetSignedField(bytes, kHeight);
    header.planes = GetField16(bytes, kPlanes);
    header.bitCount = GetField16(bytes, kBitCount);
    header.compression = GetField(bytes, kCompression);
    header.imageSize = GetField(bytes, kImageSize);
    header.xPelsPerMeter = GetSignedField(bytes, kXPelsPerMeter);
    header.yPelsPerMeter = GetSignedField(bytes, kYPelsPerMeter);
    header.coloursUsed = GetField(bytes, kColoursUsed);
    header.coloursImportant = GetField(bytes, kColoursImportant);
    return header;
}

// `bytes` points at the red mask, not at the header's start.
BitmapChannelMasks DecodeChannelMasks(const std::uint8_t* bytes) {
    using namespace bmp_channel_masks;
    BitmapChannelMasks masks;
    masks.red = GetField(bytes, kRed);
    masks.green = GetField(bytes, kGreen);
    masks.blue = GetField(bytes, kBlue);
    return masks;
}
