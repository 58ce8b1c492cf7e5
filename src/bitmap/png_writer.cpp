#include "bitmap/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>

#include "bitmap/libpng_messages.h"
#include "os/files.h"

namespace {

using libpng_messages::kMessageBytes;

void WriteData(png_structp png, png_bytep bytes, std::size_t count) {
    if (!os::WriteBytes(png_get_io_ptr(png), bytes, count))
        png_error(png, "");
}

void NoFlush(png_structp) {}

// What a picture is: 8-bit RGB, or a palette picture of `bitDepth` bits.
struct Picture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 8;
    const std::uint8_t* palette = nullptr;
    int entries = 0;
};

bool StartPicture(png_structp png, png_infop info, os::FileHandle file, const Picture& picture,
                  PngPreset preset) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, file, WriteData, NoFlush);
    // The sheet's height grows with the pack; libpng's default cap of a
    // million rows is for reading untrusted pictures.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_set_IHDR(png, info, picture.width, picture.height, picture.bitDepth,
                 picture.palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (picture.palette) {
        png_color colours[PNG_MAX_PALETTE_LENGTH];
        for (int entry = 0; entry < picture.entries; ++entry)
            colours[entry] = {picture.palette[3 * entry], picture.palette[3 * entry + 1],
                              picture.palette[3 * entry + 2]};
        png_set_PLTE(png, info, colours, picture.entries);
    }
    if (preset == PngPreset::kFast) {
        // A sheet is looked at once and thrown away: the fastest deflate and
        // the one filter that suits flat rows and horizontal gradients made
        // the bench skin's sheet 3.6 times faster than libpng's defaults,
        // 1.2 times larger.
        png_set_compression_level(png, Z_BEST_SPEED);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    } else {
        // libpng's own filters: adaptive, row by row, for colour; none for a
        // palette picture, which the adaptive ones made 8 % larger on the
        // sample skin.
        png_set_compression_level(png, Z_BEST_COMPRESSION);
    }
    png_write_info(png, info);
    return true;
}

bool PutRow(png_structp png, const std::uint8_t* row) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_write_row(png, row);
    return true;
}

bool EndPicture(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_write_end(png, info);
    return true;
}

}  // namespace

struct PngWriter::Library {
    png_structp png = nullptr;
    png_infop info = nullptr;
    char message[kMessageBytes] = {};
};

PngWriter::PngWriter(os::FileHandle file, PngPreset preset)
    : library(std::make_unique<Library>()), file(file), preset(preset) {
    library->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, library->message,
                                          libpng_messages::KeepAndJump, libpng_messages::Ignore);
    if (library->png)
        library->info = png_create_info_struct(library->png);
}

PngWriter::~PngWriter() {
    png_destroy_write_struct(&library->png, &library->info);
}

namespace {

bool Outcome(bool done, const char* message, std::string& failure) {
    if (!done)
        failure = message;
    return done;
}

}  // namespace

bool PngWriter::Begin(std::uint32_t width, std::uint32_t height) {
    return Start(width, height, 8, nullptr, 0);
}

bool PngWriter::BeginPalette(std::uint32_t width, std::uint32_t height, int bitDepth, const std::uint8_t* palette,
                           int entries) {
    return Start(width, height, bitDepth, palette, entries);
}

bool PngWriter::Start(std::uint32_t width, std::uint32_t height, int bitDepth, const std::uint8_t* palette,
                    int entries) {
    const Picture picture{width, height, bitDepth, palette, entries};
    if (!library->png || !library->info)
        return Outcome(false, "libpng could not start", failure);
    return Outcome(StartPicture(library->png, library->info, file, picture, preset), library->message, failure);
}

bool PngWriter::WriteRow(const std::uint8_t* row) {
    return Outcome(PutRow(library->png, row), library->message, failure);
}

bool PngWriter::Finish() {
    return Outcome(EndPicture(library->png, library->info), library->message, failure);
}
