// Writes the seed images of the fuzz targets into the directory named on
// the command line: bitmaps of every depth the reader accepts with both
// classic header kinds, the later ones, bit fields, run-length data, and a
// few files that lie about themselves; and PNG files of every colour type,
// interlaced or not, with transparency and 16-bit samples.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <png.h>

#include "support/bmp_writer.h"
#include "support/png_writer.h"
#include "support/wide_path.h"

namespace {

// Five pixels a row leave padding in the uncompressed formats: at 8 bits a row takes 8 bytes, at
// 24 bits 15 are padded to 16. Fields not set here keep the defaults of BmpSpec, and callers
// change single ones afterwards to make a special case.
BmpSpec Image(std::uint32_t headerSize, std::uint16_t bitCount, std::uint32_t compression = 0) {
    BmpSpec bmp;
    bmp.headerSize = headerSize;
    bmp.width = 5;
    bmp.height = 3;
    bmp.bitCount = bitCount;
    bmp.compression = compression;
    return bmp;
}

// A failure is reported here and returned, not thrown, so that main can go on with the remaining
// seeds.
bool Write(const std::filesystem::path& directory, const std::string& name, const BmpSpec& bmp) {
    if (WriteBmp(directory / (name + ".bmp"), bmp))
        return true;
    std::fprintf(stderr, "seed_corpus: cannot write %s\n", name.c_str());
    return false;
}

// One row of the table below. `paletteEntries` is 0 for the colour types without a palette; for
// the others it must not exceed what the bit depth can index, as 3 of the 4 possible at 2 bits.
struct PngSeed {
    const char* name;
    int colourType;
    int bitDepth;
    bool interlaced;
    int paletteEntries;
};

// The order matters: main numbers the pictures as it walks the table, so a row put in the middle
// changes the random content of every later one.
const PngSeed kPngSeeds[] = {
    {"png_palette_1", PNG_COLOR_TYPE_PALETTE, 1, false, 2},
    {"png_palette_2", PNG_COLOR_TYPE_PALETTE, 2, false, 3},
    {"png_palette_4", PNG_COLOR_TYPE_PALETTE, 4, false, 16},
    {"png_palette_8_interlaced", PNG_COLOR_TYPE_PALETTE, 8, true, 40},
    {"png_grey_1", PNG_COLOR_TYPE_GRAY, 1, false, 0},
    {"png_grey_8", PNG_COLOR_TYPE_GRAY, 8, false, 0},
    {"png_grey_16", PNG_COLOR_TYPE_GRAY, 16, false, 0},
    {"png_grey_alpha_8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, 0},
    {"png_rgb_8", PNG_COLOR_TYPE_RGB, 8, false, 0},
    {"png_rgb_16_interlaced", PNG_COLOR_TYPE_RGB, 16, true, 0},
    {"png_rgba_8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, 0},
};

bool WritePng(const std::filesystem::path& directory, const std::string& name, const PngPicture& picture) {
    if (WriteFileBytes(directory / (name + ".png"), EncodePng(picture)))
        return true;
    std::fprintf(stderr, "seed_corpus: cannot write %s\n", name.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: seed_corpus <directory>\n");
        return 2;
    }
    const std::filesystem::path directory = argv[1];
    // Missing parents are made as well, and a directory that already exists is no error.
    std::filesystem::create_directories(directory);
    bool written = true;

    // `&=` on bools does not short-circuit, so one failed write never keeps the later seeds from
    // being written, yet `written` stays false to the end.
    for (const std::uint16_t bitCount : {0, 1, 2, 4, 8, 16, 24, 32}) {
        written &= Write(directory, "core_" + std::to_string(bitCount), Image(kCoreHeaderSize, bitCount));
        written &= Write(directory, "info_" + std::to_string(bitCount), Image(kInfoHeaderSize, bitCount));
    }
    written &= Write(directory, "info_16_bitfields", Image(kInfoHeaderSize, 16, kBitFields));
    written &= Write(directory, "info_32_bitfields", Image(kInfoHeaderSize, 32, kBitFields));

    // The header names 16 colours where 8-bit pixels could index 256.
    BmpSpec fewColours = Image(kInfoHeaderSize, 8);
    fewColours.coloursUsed = 16;
    fewColours.coloursImportant = 4;
    written &= Write(directory, "info_8_colours_used_16", fewColours);

    // Pairs of count and colour index: 05 01 is five pixels of colour 1, 00 00 ends the row, 00 01
    // ends the bitmap. The middle row, 03 02, stops after three of its five pixels.
    BmpSpec runLength8 = Image(kInfoHeaderSize, 8, 1);
    runLength8.pixels = Bytes{0x05, 0x01, 0x00, 0x00, 0x03, 0x02, 0x00, 0x00, 0x05, 0x03, 0x00, 0x01};
    written &= Write(directory, "info_8_rle", runLength8);
    // At 4 bits a run alternates between the two halves of its second byte: 05 12 gives the
    // colours 1, 2, 1, 2, 1.
    BmpSpec runLength4 = Image(kInfoHeaderSize, 4, 2);
    runLength4.pixels = Bytes{0x05, 0x12, 0x00, 0x00, 0x05, 0x34, 0x00, 0x00, 0x05, 0x56, 0x00, 0x01};
    written &= Write(directory, "info_4_rle", runLength4);

    // A negative height means that the rows are stored from the top down; there are still three.
    BmpSpec topDown = Image(kInfoHeaderSize, 24);
    topDown.height = -3;
    written &= Write(directory, "info_24_top_down", topDown);
    // The size field covers the 54 bytes of headers and 10 of pixels, while three rows of 16 bytes
    // need 48.
    BmpSpec shortFileSize = Image(kInfoHeaderSize, 24);
    shortFileSize.fileSizeField = 54 + 10;
    written &= Write(directory, "info_24_short_file_size", shortFileSize);
    // After 26 bytes of headers and 256 palette entries of 3 bytes, only 7 bytes remain, one less
    // than the first padded row.
    BmpSpec cutRows = Image(kCoreHeaderSize, 8);
    cutRows.truncateTo = 26 + 256 * 3 + 7;
    written &= Write(directory, "core_8_rows_cut", cutRows);
    written &= Write(directory, "header_124", Image(kVersion5HeaderSize, 32));
    written &= Write(directory, "header_124_8", Image(kVersion5HeaderSize, 8));
    written &= Write(directory, "header_124_32_bitfields", Image(kVersion5HeaderSize, 32, kBitFields));
    written &= Write(directory, "header_108_4", Image(kVersion4HeaderSize, 4));
    // Copied with its run-length pixels, so only the header size differs from info_8_rle.
    BmpSpec laterRunLength = runLength8;
    laterRunLength.headerSize = kVersion5HeaderSize;
    written &= Write(directory, "header_124_8_rle", laterRunLength);

    // Fixed seeds, counted up from 1, give each picture its own content and the same call on every
    // run.
    unsigned seed = 1;
    for (const PngSeed& png : kPngSeeds)
        written &= WritePng(directory, png.name,
                            RandomPngPicture(5, 3, png.colourType, png.bitDepth, png.interlaced, seed++,
                                             png.paletteEntries));
    // Transparency is given for the first two of five palette entries, one fully transparent and
    // one about half; PNG treats entries beyond the list as opaque.
    PngPicture transparent = RandomPngPicture(5, 3, PNG_COLOR_TYPE_PALETTE, 4, false, seed++, 5);
    transparent.transparency = {0, 128};
    written &= WritePng(directory, "png_palette_4_trns", transparent);
    return written ? 0 : 1;
}
