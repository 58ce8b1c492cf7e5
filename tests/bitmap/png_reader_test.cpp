// The PNG reader against pictures that libpng writes from known samples:
// every colour type and depth, interlaced or not, odd sizes, becomes the
// block of the stated classic bitmap; damage is told in libpng's words,
// before the pixels or while they are decoded.
#include <gtest/gtest.h>

#include <png.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <cstring>
#include <string>
#include <vector>

#include <zlib.h>

#include "base/byte_source.h"
#include "bitmap/png_reader.h"
#include "support/bmp_writer.h"
#include "support/png_writer.h"
#include "support/temp_directory.h"
#include "support/wide_path.h"

namespace {

// A 2-bit grey or palette picture becomes one of 4 bits, since classic bitmaps have no 2-bit
// depth. Samples of 16 bits come down to 8, and an alpha channel adds nothing to `bitCount`, so
// RGB with alpha is 24.
struct Kind {
    int colourType;
    int bitDepth;
    std::uint16_t bitCount;  // of the bitmap it becomes
};

const Kind kKinds[] = {
    {PNG_COLOR_TYPE_GRAY, 1, 1},       {PNG_COLOR_TYPE_GRAY, 2, 4},      {PNG_COLOR_TYPE_GRAY, 4, 4},
    {PNG_COLOR_TYPE_GRAY, 8, 8},       {PNG_COLOR_TYPE_GRAY, 16, 8},     {PNG_COLOR_TYPE_RGB, 8, 24},
    {PNG_COLOR_TYPE_RGB, 16, 24},      {PNG_COLOR_TYPE_PALETTE, 1, 1},   {PNG_COLOR_TYPE_PALETTE, 2, 4},
    {PNG_COLOR_TYPE_PALETTE, 4, 4},    {PNG_COLOR_TYPE_PALETTE, 8, 8},   {PNG_COLOR_TYPE_GRAY_ALPHA, 8, 8},
    {PNG_COLOR_TYPE_GRAY_ALPHA, 16, 8}, {PNG_COLOR_TYPE_RGB_ALPHA, 8, 24}, {PNG_COLOR_TYPE_RGB_ALPHA, 16, 24},
};

// Scales a sample of `depth` bits to 0..255, rounded to the nearest by adding half the divisor: at
// depth 2, `top` is 3 and sample 1 gives (255 + 1) / 3 = 85. At 16 bits the largest sum, 65535 *
// 255 + 32767 = 16744192, still fits in 32 bits. Samples of 8 bits come out unchanged.
std::uint8_t Eight(std::uint16_t sample, int depth) {
    const unsigned top = (1u << depth) - 1;
    return static_cast<std::uint8_t>((sample * 255u + top / 2) / top);
}

// The block the rules give: the palette (the PNG's, or the greys of the
// depth), then the rows bottom-up, padded to four bytes with zeros.
std::vector<std::uint8_t> ExpectedBlock(const PngPicture& picture, std::uint16_t bitCount) {
    std::vector<std::uint8_t> block;
    if (picture.colourType == PNG_COLOR_TYPE_PALETTE) {
        for (std::size_t i = 0; i < picture.palette.size(); i += 3)
            block.insert(block.end(), {picture.palette[i + 2], picture.palette[i + 1], picture.palette[i], 0});
    } else if (bitCount <= 8) {
        // Greys of 16 bits get the 256-entry palette of 8 bits. A 2-bit grey has just four
        // entries, 0, 85, 170 and 255, though its pixels take 4 bits each.
        const int depth = picture.bitDepth == 16 ? 8 : picture.bitDepth;
        for (unsigned grey = 0; grey < (1u << depth); ++grey) {
            const std::uint8_t value = Eight(static_cast<std::uint16_t>(grey), depth);
            block.insert(block.end(), {value, value, value, 0});
        }
    }
    // Bits per row rounded up to whole 32-bit words: 33 pixels of 1 bit give (33 + 31) / 32 * 4 =
    // 8 bytes, and 7 pixels of 24 bits give 24, of which 3 are padding.
    const std::size_t stride = (std::size_t{picture.width} * bitCount + 31) / 32 * 4;
    const int channels = picture.Channels();
    for (std::uint32_t y = picture.height; y-- > 0;) {
        std::vector<std::uint8_t> row(stride, 0);
        for (std::uint32_t x = 0; x < picture.width; ++x) {
            const std::uint16_t* sample = &picture.samples[(std::size_t{y} * picture.width + x) * channels];
            if (bitCount == 24) {
                // The samples run red, green, blue and the bitmap wants blue first; a fourth
                // sample, alpha, is never read.
                for (int c = 0; c < 3; ++c)
                    row[3 * x + c] = Eight(sample[2 - c], picture.bitDepth);
                continue;
            }
            // Only 16-bit greys are scaled here. Smaller greys and palette indices stay as they
            // are, as the palette written above gives their colours.
            const unsigned value = picture.bitDepth == 16 ? Eight(sample[0], 16) : sample[0];
            const std::size_t bit = std::size_t{x} * bitCount;
            // The leftmost pixel takes the highest bits of its byte. With 4 bits, x = 0 shifts by
            // 4 and x = 1 by 0; with 1 bit, x = 9 lands in byte 1, shifted by 6.
            row[bit / 8] |= static_cast<std::uint8_t>(value << (8 - bitCount - bit % 8));
        }
        block.insert(block.end(), row.begin(), row.end());
    }
    return block;
}

struct Size {
    std::uint32_t width;
    std::uint32_t height;
};

class PngReaderKinds : public ::testing::TestWithParam<Kind> {};

TEST_P(PngReaderKinds, GiveTheStatedBitmapAtEverySize) {
    const Kind kind = GetParam();
    const TempDirectory directory;
    // The block is reused from picture to picture, larger ones first, as
    // the conversion reuses it: nothing of an earlier one may show.
    BitmapBlock block;
    unsigned seed = 1;
    // Widths of 33, 7 and 17 end inside a byte at 1 bit per pixel, and the interlaced 1 x 1
    // picture leaves the Adam7 passes after the first empty.
    for (const Size size : {Size{33, 33}, Size{2001, 2}, Size{1, 1}, Size{7, 5}, Size{2, 3}, Size{17, 9}})
        for (const bool interlaced : {false, true}) {
            const PngPicture picture =
                RandomPngPicture(size.width, size.height, kind.colourType, kind.bitDepth, interlaced, seed++);
            const auto path = directory.Child(L"picture.png");
            ASSERT_TRUE(WriteFileBytes(path, EncodePng(picture)));
            BitmapDesc desc;
            BitmapFindings findings;
            ASSERT_EQ(kBitmapLoaded, ReadPngInto(PathText(path).c_str(), block, desc, findings))
                << findings.libraryMessage;
            const std::vector<std::uint8_t> expected = ExpectedBlock(picture, kind.bitCount);
            const std::string which = std::to_string(size.width) + " x " + std::to_string(size.height) +
                                      (interlaced ? ", interlaced" : "");
            EXPECT_EQ(kind.bitCount, desc.bitCount) << which;
            EXPECT_EQ(static_cast<std::int32_t>(size.width), desc.width) << which;
            EXPECT_EQ(static_cast<std::int32_t>(size.height), desc.height) << which;
            EXPECT_EQ(0u, desc.compression) << which;
            EXPECT_EQ(desc.paletteBytes / 4, desc.coloursUsed) << which;
            // A mismatch ends the test here, so that memcmp below compares two runs of the same
            // length.
            ASSERT_EQ(expected.size(), std::size_t{desc.paletteBytes} + desc.pixelBytes) << which;
            EXPECT_EQ(0, std::memcmp(expected.data(), block.Data(), expected.size())) << which;
            EXPECT_EQ(kind.bitDepth == 16, findings.precisionReduced) << which;
            EXPECT_EQ((kind.colourType & PNG_COLOR_MASK_ALPHA) != 0,
                      findings.pngTransparency == PngTransparency::kAlphaChannel) << which;
        }
}

INSTANTIATE_TEST_SUITE_P(EveryColourTypeAndDepth, PngReaderKinds, ::testing::ValuesIn(kKinds));

TEST(PngReader, ATransparentColourIsNotedAndDropped) {
    for (const int colourType : {PNG_COLOR_TYPE_PALETTE, PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_GRAY}) {
        PngPicture picture = RandomPngPicture(5, 4, colourType, 8, false, 7, 3);
        picture.transparency = {0, 128};
        const TempDirectory directory;
        const auto path = directory.Child(L"t.png");
        ASSERT_TRUE(WriteFileBytes(path, EncodePng(picture)));
        BitmapBlock block;
        BitmapDesc desc;
        BitmapFindings findings;
        ASSERT_EQ(kBitmapLoaded, ReadPngInto(PathText(path).c_str(), block, desc, findings));
        EXPECT_EQ(PngTransparency::kTransparentColours, findings.pngTransparency) << colourType;
        // ExpectedBlock does not look at `transparency`, so equal bytes show that the transparent
        // colours changed neither the palette nor the pixels.
        const std::vector<std::uint8_t> expected = ExpectedBlock(picture, desc.bitCount);
        EXPECT_EQ(0, std::memcmp(expected.data(), block.Data(), expected.size())) << colourType;
    }
}

// A byte changed at `at` (counted from the end when negative), or the file
// cut to `cut` bytes; and whether the damage shows before the pixels.
struct Damage {
    const char* what;
    long at;
    // Zero means no cut, and then the byte at `at` is changed; with a cut, `at` is not used.
    std::size_t cut;
    bool beforePixels;
    const char* words;  // part of libpng's message
};

TEST(PngReader, DamageIsToldInLibpngsWordsWhereItIsFound) {
    const PngPicture picture = RandomPngPicture(40, 40, PNG_COLOR_TYPE_RGB, 8, false, 3);
    const std::vector<std::uint8_t> good = EncodePng(picture);
    const Damage cases[] = {
        {"the signature", 1, 0, true, "Not a PNG file"},
        {"the header's checksum", 29, 0, true, "IHDR: CRC error"},
        {"the pixel data's checksum", -16, 0, false, "IDAT: CRC error"},
        {"cut inside the pixels", 0, 200, false, "cut short"},
        {"cut before the header ends", 0, 20, true, "cut short"},
    };
    const TempDirectory directory;
    for (const Damage& damage : cases) {
        std::vector<std::uint8_t> bytes = good;
        if (damage.cut)
            bytes.resize(damage.cut);
        else
            bytes[damage.at < 0 ? bytes.size() + damage.at : damage.at] ^= 0x55;
        const auto path = directory.Child(L"d.png");
        ASSERT_TRUE(WriteFileBytes(path, bytes));
        BitmapBlock block;
        BitmapDesc desc;
        BitmapFindings findings;
        PngReading reading;
        const int begun = reading.Begin(PathText(path).c_str(), os::FileKind::kUnknown, block, desc, findings);
        if (damage.beforePixels) {
            EXPECT_EQ(kBitmapBadHeader, begun) << damage.what;
        } else {
            ASSERT_EQ(kBitmapLoaded, begun) << damage.what;
            EXPECT_FALSE(reading.DecodePixels(findings)) << damage.what;
        }
        EXPECT_EQ(BitmapRefusal::kInvalidPng, findings.refusal) << damage.what;
        EXPECT_NE(std::string::npos, findings.libraryMessage.find(damage.words))
            << damage.what << ": " << findings.libraryMessage;
    }
}

// A file larger than the reader's window of bytes reads as a small one does:
// in memory and from the disk, each the block the rules give.
TEST(PngReader, AFileLargerThanTheReadingWindowReadsWhole) {
    const PngPicture picture = RandomPngPicture(300, 200, PNG_COLOR_TYPE_RGB, 8, false, 11);
    const std::vector<std::uint8_t> png = EncodePng(picture);
    ASSERT_GT(png.size(), 128u * 1024);
    const std::vector<std::uint8_t> expected = ExpectedBlock(picture, 24);
    const TempDirectory directory;
    const auto path = directory.Child(L"large.png");
    ASSERT_TRUE(WriteFileBytes(path, png));
    BytesInMemory memory(png.data(), png.size());
    for (const bool fromMemory : {true, false}) {
        BitmapBlock block;
        BitmapDesc desc;
        BitmapFindings findings;
        const int result = fromMemory ? ReadPngInto(memory, block, desc, findings)
                                      : ReadPngInto(PathText(path).c_str(), block, desc, findings);
        ASSERT_EQ(kBitmapLoaded, result) << fromMemory << ": " << findings.libraryMessage;
        ASSERT_EQ(expected.size(), std::size_t{desc.paletteBytes} + desc.pixelBytes);
        EXPECT_EQ(0, std::memcmp(block.Data(), expected.data(), expected.size())) << fromMemory;
    }
}

// A damaged ancillary chunk is ignored, as libpng skips it, and told by its
// name, before the pixels or behind them; the image is still taken.
TEST(PngReader, DamagedAncillaryChunksAreIgnoredAndTold) {
    PngPicture picture = RandomPngPicture(8, 8, PNG_COLOR_TYPE_PALETTE, 8, false, 5, 4);
    const std::vector<std::uint8_t> good = EncodePng(picture);
    const std::vector<std::uint8_t> text = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'h', 'i'};
    struct Case {
        const char* type;
        std::vector<std::uint8_t> data;
        const char* before;
    } const cases[] = {
        {"gAMA", {0, 0, 0xB1, 0x8F}, "IDAT"},
        {"tRNS", {0, 0x80}, "IDAT"},
        {"tEXt", text, "IDAT"},
        {"tEXt", text, "IEND"},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> damaged = InsertChunk(good, PngChunk(c.type, c.data, true), c.before);
        BytesInMemory bytes(damaged.data(), damaged.size());
        BitmapBlock block;
        BitmapDesc desc;
        BitmapFindings findings;
        ASSERT_EQ(kBitmapLoaded, ReadPngInto(bytes, block, desc, findings)) << c.type << " before " << c.before;
        EXPECT_EQ(std::vector<std::string>{c.type}, findings.damagedChunks) << c.type << " before " << c.before;
        // A damaged tRNS marks no colour transparent.
        EXPECT_EQ(PngTransparency::kNone, findings.pngTransparency) << c.type;
        // The same chunk undamaged says nothing.
        const std::vector<std::uint8_t> sound = InsertChunk(good, PngChunk(c.type, c.data), c.before);
        BytesInMemory soundBytes(sound.data(), sound.size());
        ASSERT_EQ(kBitmapLoaded, ReadPngInto(soundBytes, block, desc, findings)) << c.type;
        EXPECT_TRUE(findings.damagedChunks.empty()) << c.type;
    }
}

// What the header claims becomes memory only where the compressed data can
// hold it: deflate makes at most 1032 bytes of one, so the IDAT bytes bound
// the rows, however long the file is besides. An image as compressible as
// any (all zeros) is still taken.
TEST(PngReader, TheCompressedDataBoundsTheMemoryAHeaderClaims) {
    PngPicture flat;
    flat.width = 4000;
    flat.height = 2500;
    flat.colourType = PNG_COLOR_TYPE_GRAY;
    flat.samples.assign(std::size_t{flat.width} * flat.height, 0);
    const std::vector<std::uint8_t> zeros = EncodePng(flat);
    ASSERT_LT(zeros.size(), 20000u);
    BytesInMemory zeroBytes(zeros.data(), zeros.size());
    BitmapBlock block;
    BitmapDesc desc;
    BitmapFindings findings;
    ASSERT_EQ(kBitmapLoaded, ReadPngInto(zeroBytes, block, desc, findings)) << findings.libraryMessage;
    EXPECT_EQ(4000 * 2500u, desc.pixelBytes);

    // The same claim with a few bytes of data, and 100 KB beside them.
    const std::vector<std::uint8_t> header = {0, 0, 0x0F, 0xA0, 0, 0, 0x09, 0xC4, 8, 0, 0, 0, 0};
    std::vector<std::uint8_t> data(16);
    uLongf length = static_cast<uLongf>(data.size());
    const std::uint8_t row[4] = {};
    ASSERT_EQ(Z_OK, compress(data.data(), &length, row, sizeof row));
    data.resize(length);
    const std::vector<std::uint8_t> padding(100000, 0);
    const std::vector<std::uint8_t> signature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    for (const bool paddingFirst : {true, false}) {
        std::vector<std::uint8_t> claim = signature;
        for (const std::vector<std::uint8_t>& chunk :
             {PngChunk("IHDR", header), paddingFirst ? PngChunk("vaNt", padding) : std::vector<std::uint8_t>{},
              PngChunk("IDAT", data), PngChunk("IEND", {}), paddingFirst ? std::vector<std::uint8_t>{} : padding})
            claim.insert(claim.end(), chunk.begin(), chunk.end());
        BytesInMemory bytes(claim.data(), claim.size());
        BitmapBlock untouched;
        PngReading reading;
        EXPECT_EQ(kBitmapBadHeader, reading.Begin(bytes, untouched, desc, findings)) << paddingFirst;
        EXPECT_EQ(BitmapRefusal::kInvalidPng, findings.refusal);
        EXPECT_EQ("the image data is too short to hold its pixels", findings.libraryMessage);
        EXPECT_EQ(0u, untouched.Capacity()) << "memory was asked for";
    }
}

#if !defined(_WIN32) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// This process's address space, in bytes.
std::uint64_t AddressSpace() {
    std::FILE* const statm = std::fopen("/proc/self/statm", "r");
    unsigned long long pages = 0;
    if (statm) {
        if (std::fscanf(statm, "%llu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

// Memory that libpng (or zlib through it) cannot have is the machine's
// failure, not damage in the file: told as want of memory, not in libpng's
// words. Run in a process of its own under an address-space limit just above
// what it holds, which libpng's buffers for a row as wide as it takes
// (1 MB each) pass.
TEST(PngReaderDeathTest, MemoryLibpngIsRefusedIsNoDamage) {
    PngPicture wide;
    wide.width = 1000000;
    wide.height = 8;
    wide.colourType = PNG_COLOR_TYPE_GRAY;
    wide.samples.assign(std::size_t{wide.width} * wide.height, 0);
    const std::vector<std::uint8_t> file = EncodePng(wide);
    const auto readUnderLimit = [&] {
        BytesInMemory bytes(file.data(), file.size());
        BitmapBlock block;
        BitmapDesc desc;
        BitmapFindings findings;
        PngReading reading;
        const rlimit limit{AddressSpace() + (256 << 10), RLIM_INFINITY};
        if (setrlimit(RLIMIT_AS, &limit) != 0)
            std::_Exit(2);
        const int result = reading.Begin(bytes, block, desc, findings);
        std::_Exit(result == kBitmapLoaded ? 3 : findings.refusal == BitmapRefusal::kNoMemory ? 0 : 4);
    };
    EXPECT_EXIT(readUnderLimit(), testing::ExitedWithCode(0), "");
}
#endif

#ifndef _WIN32
// Peak memory of the process so far, in bytes.
long long PeakMemory() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<long long>(usage.ru_maxrss) * 1024;
}

// A text, table or profile chunk whose length claims far more than the
// file holds becomes no memory: libpng would reserve and zero the whole
// claim before reading a byte of it. The file is refused as cut short, and
// the same chunk whole is skipped with the image taken. One chunk a case:
// the peak of a process only grows (ctest runs each case in its own).
class PngReaderChunkClaims : public testing::TestWithParam<const char*> {};

TEST_P(PngReaderChunkClaims, BecomeNoMemory) {
    const char* type = GetParam();
    const std::vector<std::uint8_t> good = EncodePng(RandomPngPicture(3, 3, PNG_COLOR_TYPE_RGB, 8, false, 9));
    std::vector<std::uint8_t> claim = InsertChunk(good, PngChunk(type, {'1', 0, '2'}), "IDAT");
    BytesInMemory soundBytes(claim.data(), claim.size());
    BitmapBlock block;
    BitmapDesc desc;
    BitmapFindings findings;
    EXPECT_EQ(kBitmapLoaded, ReadPngInto(soundBytes, block, desc, findings));

    // The chunk's length field, behind the signature and IHDR: 1.5 GiB.
    const std::size_t at = 8 + 25;
    ASSERT_EQ(0, std::memcmp(claim.data() + at + 4, type, 4));
    claim[at] = 0x60;
    const long long before = PeakMemory();
    BytesInMemory bytes(claim.data(), claim.size());
    EXPECT_NE(kBitmapLoaded, ReadPngInto(bytes, block, desc, findings));
    EXPECT_EQ(BitmapRefusal::kInvalidPng, findings.refusal);
    EXPECT_EQ("the file is cut short", findings.libraryMessage);
    EXPECT_LT(PeakMemory() - before, 64 << 20);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PngReaderChunkClaims,
                         testing::Values("iCCP", "sPLT", "tEXt", "zTXt", "iTXt", "pCAL", "sCAL", "eXIf"));
#endif

TEST(PngReader, AFileThatCannotBeOpenedIsToldSo) {
    const TempDirectory directory;
    BitmapBlock block;
    BitmapDesc desc;
    BitmapFindings findings;
    EXPECT_EQ(kBitmapCannotOpen, ReadPngInto(PathText(directory.Child(L"none.png")).c_str(), block, desc, findings));
    EXPECT_EQ(BitmapRefusal::kCannotOpen, findings.refusal);
}

}  // namespace
