// Encoding and decoding of the pack records, field by field through the
// tables of pack_format.h.
#include "pack/pack_format.h"

// The array reference lets the compiler reject a buffer of any other size. The six fields cover
// all 16 bytes, so PackStream::Finish can pass an uninitialised buffer.
void EncodeHeader(const ResourceHeader& header, std::uint8_t (&bytes)[kHeaderBytes]) {
    using namespace pack_header;
    PutField(bytes, kMagic, header.magic);
    PutField(bytes, kVersion, header.version);
    PutField(bytes, kHiRes, header.hiRes);
    PutField(bytes, kCount, header.count);
    PutField(bytes, kReserved, header.reserved);
    PutField(bytes, kDataOffset, header.dataOffset);
}

// Id, width and height go through the signed helper, and DecodeEntry reads the same three back
// through its counterpart, so a negative value survives the round trip.
void EncodeEntry(const ResourceEntry& entry, std::uint8_t (&bytes)[kEntryBytes]) {
    using namespace pack_entry;
    PutSignedField(bytes, kId, entry.id);
    PutField(bytes, kSize, entry.size);
    PutField(bytes, kOffset, entry.offset);
    PutSignedField(bytes, kWidth, entry.width);
    PutSignedField(bytes, kHeight, entry.height);
    PutField(bytes, kBitCount, entry.bitCount);
    PutField(bytes, kReserved, entry.reserved);
    PutField(bytes, kPaletteBytes, entry.paletteBytes);
    PutField(bytes, kColoursUsed, entry.coloursUsed);
    PutField(bytes, kCompression, entry.compression);
}

// Nothing is checked here: a wrong magic or version comes back as it stands, for the caller to
// compare with kPackMagic and kPackVersion.
ResourceHeader DecodeHeader(const std::uint8_t* bytes) {
    using namespace pack_header;
    ResourceHeader header;
    header.magic = GetField(bytes, kMagic);
    header.version = GetField16(bytes, kVersion);
    header.hiRes = GetField16(bytes, kHiRes);
    header.count = GetField16(bytes, kCount);
    header.reserved = GetField16(bytes, kReserved);
    header.dataOffset = GetField(bytes, kDataOffset);
    return header;
}

// The offset comes back relative to the data area. In a pack of 2 images that area starts at 16 +
// 2 * 36 = 88, so an entry with offset 100 has its block at byte 188 of the file.
ResourceEntry DecodeEntry(const std::uint8_t* bytes) {
    using namespace pack_entry;
    ResourceEntry entry;
    entry.id = GetSignedField(bytes, kId);
    entry.size = GetField(bytes, kSize);
    entry.offset = GetField(bytes, kOffset);
    entry.width = GetSignedField(bytes, kWidth);
    entry.height = GetSignedField(bytes, kHeight);
    entry.bitCount = GetField16(bytes, kBitCount);
    entry.reserved = GetField16(bytes, kReserved);
    entry.paletteBytes = GetField(bytes, kPaletteBytes);
    entry.coloursUsed = GetField(bytes, kColoursUsed);
    entry.compression = GetField(bytes, kCompression);
    return entry;
}
