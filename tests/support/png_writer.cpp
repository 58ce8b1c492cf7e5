/*
 * Makes PNG files in memory and alters them chunk by chunk. RandomPngPicture draws the samples,
 * and EncodePng turns them into rows through RowBytes and has libpng write the file into a vector
 * through Append. PngChunk and InsertChunk work on the finished bytes without libpng, so they can
 * also produce chunks that it would not write itself. Failures surface as std::runtime_error.
 */
#include "support/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <stdexcept>
#include <string>

int PngPicture::Channels() const {
    switch (colourType) {
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    // Grey and palette pictures both store one sample a pixel.
    default: return 1;
    }
}

PngPicture RandomPngPicture(std::uint32_t width, std::uint32_t height, int colourType, int bitDepth,
                            bool interlaced, unsigned seed, int paletteEntries) {
    // The standard fixes mt19937's sequence, and plain remainders are taken instead of a library
    // distribution, whose results may differ between implementations; a seed therefore names the
    // same picture everywhere.
    std::mt19937 random(seed);
    PngPicture picture;
    picture.width = width;
    picture.height = height;
    picture.colourType = colourType;
    picture.bitDepth = bitDepth;
    picture.interlaced = interlaced;
    int top = (1 << bitDepth) - 1;
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        // Without a requested count, a depth of 4 gives top 15 and so 1 to 16 entries.
        const int entries = paletteEntries > 0 ? paletteEntries : 1 + static_cast<int>(random() % (top + 1));
        for (int i = 0; i < entries * 3; ++i)
            picture.palette.push_back(static_cast<std::uint8_t>(random()));
        // From here top is the highest valid index, so no sample points behind the palette.
        top = entries - 1;
    }
    picture.samples.resize(std::size_t{width} * height * picture.Channels());
    for (std::uint16_t& sample : picture.samples)
        sample = static_cast<std::uint16_t>(random() % (top + 1));
    return picture;
}

namespace {

// libpng calls this for each piece of output; the io pointer is the vector that EncodePng
// registered.
void Append(png_structp png, png_bytep bytes, std::size_t count) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), bytes, bytes + count);
}

// Rows as libpng takes them: one byte a sample below 8 bits (it packs them),
// two bytes big-endian for 16.
std::vector<std::vector<std::uint8_t>> RowBytes(const PngPicture& picture) {
    std::vector<std::vector<std::uint8_t>> rows(picture.height);
    const std::size_t perRow = std::size_t{picture.width} * picture.Channels();
    for (std::uint32_t y = 0; y < picture.height; ++y)
        for (std::size_t i = 0; i < perRow; ++i) {
            const std::uint16_t sample = picture.samples[y * perRow + i];
            // Only 16-bit samples get a high byte: 0x1234 becomes 0x12, 0x34.
            if (picture.bitDepth == 16)
                rows[y].push_back(static_cast<std::uint8_t>(sample >> 8));
            rows[y].push_back(static_cast<std::uint8_t>(sample));
        }
    return rows;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const PngPicture& picture) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<std::vector<std::uint8_t>> rows = RowBytes(picture);
    std::vector<png_bytep> pointers;
    for (std::vector<std::uint8_t>& row : rows)
        pointers.push_back(row.data());
    // libpng reports errors by jumping back here. The rows and their pointers are complete before
    // this point and are not changed after it, so they are still valid when the throw destroys
    // them.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng could not write the test picture");
    }
    png_set_write_fn(png, &out, Append, nullptr);
    png_set_IHDR(png, info, picture.width, picture.height, picture.bitDepth, picture.colourType,
                 picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // An incomplete last entry is dropped: 7 bytes give two colours.
    for (std::size_t i = 0; i + 2 < picture.palette.size(); i += 3)
        palette.push_back({picture.palette[i], picture.palette[i + 1], picture.palette[i + 2]});
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!picture.transparency.empty()) {
        png_color_16 colour = {};
        if (picture.colourType == PNG_COLOR_TYPE_PALETTE)
            png_set_tRNS(png, info, picture.transparency.data(), static_cast<int>(picture.transparency.size()),
                         nullptr);
        else
            png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    png_write_info(png, info);
    // RowBytes spends a whole byte on each small sample; without packing, libpng would take those
    // bytes as already packed pixels.
    if (picture.bitDepth < 8)
        png_set_packing(png);
    // Takes whole rows for interlaced pictures too, as libpng runs the Adam7 passes over them
    // itself.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<std::uint8_t> PngChunk(const char* type, const std::vector<std::uint8_t>& data, bool badChecksum) {
    std::vector<std::uint8_t> chunk;
    const auto put32 = [&chunk](std::uint32_t value) {
        // PNG numbers are big-endian, so the highest byte goes first.
        for (int shift = 24; shift >= 0; shift -= 8)
            chunk.push_back(static_cast<std::uint8_t>(value >> shift));
    };
    put32(static_cast<std::uint32_t>(data.size()));
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    // The checksum covers type and data but not the length field, hence the start at byte 4. Its
    // complement differs in every bit, so it can never be right by chance.
    const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, chunk.data() + 4, static_cast<uInt>(data.size() + 4)));
    put32(badChecksum ? ~crc : crc);
    return chunk;
}

std::vector<std::uint8_t> InsertChunk(const std::vector<std::uint8_t>& png, const std::vector<std::uint8_t>& chunk,
                                      const char* before) {
    // The first chunk follows the 8-byte PNG signature.
    std::size_t at = 8;
    while (at + 8 <= png.size() && std::memcmp(png.data() + at + 4, before, 4) != 0) {
        const std::uint32_t length = std::uint32_t{png[at]} << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
        // Length, type and checksum take 4 bytes each around the data: an IHDR chunk at 8 with 13
        // data bytes leads to 33.
        at += 12 + length;
    }
    // The loop ended either at the wanted chunk's length field or, as tested here, with too few
    // bytes left for another chunk's length and type.
    if (at + 8 > png.size())
        throw std::runtime_error(std::string("no ") + before + " chunk");
    std::vector<std::uint8_t> out(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(at));
    out.insert(out.end(), chunk.begin(), chunk.end());
    out.insert(out.end(), png.begin() + static_cast<std::ptrdiff_t>(at), png.end());
    return out;
}
