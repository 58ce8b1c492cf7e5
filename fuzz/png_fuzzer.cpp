// Any bytes as a PNG file, read from memory as the conversion reads a file:
// the reader must take it or refuse it with its reason; a picture taken must
// be a classic bitmap whose sizes agree, and written back as a PNG the way
// --extract --png writes it, it must read back to the same pixels. Each input is read
// as it is and with its chunks' checksums made right, so that mutations reach
// past libpng's checks into the pixels.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include <zlib.h>

#include "base/byte_source.h"
#include "bitmap/bitmap_layout.h"
#include "bitmap/extracted_png.h"
#include "bitmap/png_reader.h"
#include "fuzz_require.h"
#include "os/files.h"
#include "support/bmp_writer.h"
#include "support/temp_directory.h"
#include "support/wide_path.h"

namespace {

BitmapFields FieldsOf(const BitmapDesc& desc) {
    BitmapFields fields;
    fields.width = desc.width;
    fields.height = desc.height;
    fields.bitCount = desc.bitCount;
    fields.paletteBytes = desc.paletteBytes;
    fields.coloursUsed = desc.coloursUsed;
    fields.compression = desc.compression;
    return fields;
}

void CheckTaken(const BitmapDesc& desc, const BitmapBlock& block) {
    FUZZ_REQUIRE(desc.bitCount == 1 || desc.bitCount == 4 || desc.bitCount == 8 || desc.bitCount == 24);
    FUZZ_REQUIRE(desc.compression == 0 && desc.planes == 1);
    FUZZ_REQUIRE(desc.width > 0 && desc.height > 0);
    FUZZ_REQUIRE(desc.paletteBytes == desc.coloursUsed * 4);
    FUZZ_REQUIRE((desc.bitCount == 24) == (desc.coloursUsed == 0));
    FUZZ_REQUIRE(desc.coloursUsed <= (desc.bitCount == 24 ? 0u : 1u << desc.bitCount));
    FUZZ_REQUIRE(desc.pixelBytes == bitmap_layout::RowBytes(desc.width, desc.bitCount) * desc.height);
    FUZZ_REQUIRE(block.Capacity() >= std::size_t{desc.paletteBytes} + desc.pixelBytes);
}

// The bytes with the checksum of every whole chunk behind the signature
// made to match the chunk.
Bytes WithRightChecksums(const std::uint8_t* data, std::size_t size) {
    Bytes bytes(data, data + size);
    std::size_t at = 8;
    while (at + 12 <= bytes.size()) {
        const std::uint32_t length = std::uint32_t{bytes[at]} << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 |
                                     bytes[at + 3];
        if (length > bytes.size() - at - 12)
            break;
        const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, bytes.data() + at + 4, length + 4));
        for (int i = 0; i < 4; ++i)
            bytes[at + 8 + length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
        at += 12 + length;
    }
    return bytes;
}

void ReadAndWriteBack(const Bytes& bytes) {
    static const TempDirectory directory{L"vantrel png fuzz"};
    static const std::filesystem::path output = directory.Child(L"again.png");

    BitmapBlock block;
    BitmapDesc desc;
    BitmapFindings findings;
    BytesInMemory input(bytes.data(), bytes.size());
    const int result = ReadPngInto(input, block, desc, findings);
    if (result != kBitmapLoaded) {
        FUZZ_REQUIRE(findings.refusal == BitmapRefusal::kInvalidPng || findings.refusal == BitmapRefusal::kNoMemory ||
                     findings.refusal == BitmapRefusal::kPixelsTooLarge);
        FUZZ_REQUIRE(findings.refusal != BitmapRefusal::kInvalidPng || !findings.libraryMessage.empty());
        return;
    }
    CheckTaken(desc, block);

    const std::size_t blockBytes = std::size_t{desc.paletteBytes} + desc.pixelBytes;
    const std::wstring again = PathText(output);
    const os::FileHandle file = os::CreateForWriting(again.c_str());
    FUZZ_REQUIRE(file != os::kNoFile);
    std::string problem;
    const BitmapFields fields = FieldsOf(desc);
    FUZZ_REQUIRE(ExtractedPngRefusal(fields, blockBytes).empty());
    const auto read = [&](unsigned long long from, std::uint8_t* bytes, std::size_t count) {
        FUZZ_REQUIRE(from <= blockBytes && count <= blockBytes - from);
        if (count > 0)
            std::memcpy(bytes, block.Data() + from, count);
        return true;
    };
    const PngExtraction written = WriteExtractedPng(file, fields, blockBytes, read, problem);
    os::CloseFile(file);
    FUZZ_REQUIRE(written == PngExtraction::kWritten && problem.empty());

    BitmapBlock back;
    BitmapDesc backDesc;
    FUZZ_REQUIRE(ReadPngInto(again.c_str(), back, backDesc, findings) == kBitmapLoaded);
    FUZZ_REQUIRE(backDesc.bitCount == desc.bitCount && backDesc.width == desc.width &&
                 backDesc.height == desc.height);
    // The palette may grow by black entries up to the highest index used.
    FUZZ_REQUIRE(backDesc.paletteBytes >= desc.paletteBytes);
    FUZZ_REQUIRE(std::memcmp(back.Data(), block.Data(), desc.paletteBytes) == 0);
    FUZZ_REQUIRE(std::memcmp(back.Data() + backDesc.paletteBytes, block.Data() + desc.paletteBytes,
                             desc.pixelBytes) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ReadAndWriteBack(Bytes(data, data + size));
    ReadAndWriteBack(WithRightChecksums(data, size));
    return 0;
}
