/*
 * Runs the bitmap reader on a file and checks what it leaves behind. Bytes are first written to
 * the fixture's path, then read with every output preset to a known value. The same file is read
 * again into a single block, and the two results must agree. Only then are the open descriptors
 * counted again and the file created anew, so a handle left by either read shows up.
 */
#include "bitmap_read_fixture.h"

#include "os/files.h"
#include "os/types.h"
#include "support/same_desc.h"
#include "support/wide_path.h"

namespace {

// Descriptors this process holds open, where the system lists them.
long OpenDescriptorCount() {
#ifdef _WIN32
    return -1;
#else
    const std::filesystem::path listing = "/proc/self/fd";
    std::error_code error;
    long count = 0;
    // The listing's own descriptor is counted too, but equally in both counts, so it cancels out.
    // An error ends the loop and gives -1.
    for (std::filesystem::directory_iterator it(listing, error), end; !error && it != end; it.increment(error))
        ++count;
    return error ? -1 : count;
#endif
}

}  // namespace

BitmapDesc SentinelDesc() {
    BitmapDesc desc;
    desc.paletteBytes = 0xA1A1A1A1;
    desc.width = 0x0B0B0B0B;
    desc.height = 0x0C0C0C0C;
    desc.planes = 0xD1D1;
    desc.bitCount = 0xE1E1;
    desc.compression = 0xF1F1F1F1;
    desc.pixelBytes = 0xA2A2A2A2;
    desc.xPelsPerMeter = 0x0B2B2B2B;
    desc.yPelsPerMeter = 0x0C2C2C2C;
    desc.coloursUsed = 0xD2D2D2D2;
    desc.coloursImportant = 0xE2E2E2E2;
    return desc;
}

ReadOutcome BitmapReadTest::ReadBytes(const Bytes& file) {
    // ASSERT_TRUE would not compile here, since it returns without a value.
    EXPECT_TRUE(WriteFileBytes(bitmapPath, file));
    return ReadPath(bitmapPath);
}

ReadOutcome BitmapReadTest::ReadPath(const std::filesystem::path& path) {
    ReadOutcome outcome;
    // One-byte blocks give each pointer a non-null address that ExpectUntouched can compare later.
    outcome.pixels.reset(new std::uint8_t[1]);
    outcome.palette.reset(new std::uint8_t[1]);
    outcome.pixelsBefore = outcome.pixels.get();
    outcome.paletteBefore = outcome.palette.get();
    outcome.desc = SentinelDesc();

    const long descriptorsBefore = OpenDescriptorCount();
    const std::wstring text = PathText(path);
    outcome.result = ReadBitmapFile(text.c_str(), outcome.pixels, outcome.palette, outcome.desc, headers);
    ExpectSameReadIntoOneBlock(text, outcome);
    EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore) << "the reader left a file open";
    // Exclusive creation fails on Windows while any handle to the file is open.
    const os::FileHandle rewritten = os::CreateForWriting(text.c_str());
    EXPECT_NE(rewritten, os::kNoFile) << "the file cannot be opened for writing again";
    os::CloseFile(rewritten);
    return outcome;
}

// Every file is also read as the conversion reads it, into one block: the
// same result and description, and the palette with the pixels behind it.
void BitmapReadTest::ExpectSameReadIntoOneBlock(const std::wstring& path, const ReadOutcome& outcome) {
    BitmapBlock block;
    BitmapDesc desc = SentinelDesc();
    const int result = ReadBitmapInto(path.c_str(), block, desc, headers);
    EXPECT_EQ(outcome.result, result) << "read into one block";
    EXPECT_TRUE(SameDesc(outcome.desc, desc)) << "read into one block";
    // After a failed read the description still holds the sentinel sizes, and copying that many
    // bytes would run far past the one-byte blocks.
    if (result != kBitmapLoaded || outcome.result != kBitmapLoaded)
        return;
    Bytes joined = outcome.PaletteBytes();
    const Bytes pixels = outcome.PixelBytes();
    joined.insert(joined.end(), pixels.begin(), pixels.end());
    // Stops here if the block is too small, as the next line would read beyond it.
    ASSERT_GE(block.Capacity(), joined.size());
    EXPECT_EQ(joined, Bytes(block.Data(), block.Data() + joined.size())) << "read into one block";
}

void BitmapReadTest::ExpectUntouched(const ReadOutcome& outcome) {
    EXPECT_EQ(outcome.pixels.get(), outcome.pixelsBefore);
    EXPECT_EQ(outcome.palette.get(), outcome.paletteBefore);
    EXPECT_TRUE(SameDesc(outcome.desc, SentinelDesc()));
}
