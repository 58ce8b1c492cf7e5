// Loads one PNG file as the classic BMP data a pack holds for an
// uncompressed BMP with a 40-byte header: palette and greyscale images as
// palette images of 1, 4 or 8 bits, colour as 24 bits, rows bottom-up.
// The reading comes in two steps, so that the chunks before the pixels are
// read where the files are read, and the pixels, which take the time, are
// decoded wherever the block is then handed.
#pragma once

#include <memory>

#include "bitmap/bitmap_findings.h"
#include "bitmap/bitmap_reader.h"
#include "os/files.h"

class ByteSource;

class PngReading {
public:
    PngReading();
    ~PngReading();
    PngReading(const PngReading&) = delete;
    PngReading& operator=(const PngReading&) = delete;

    // Opens `path`, which a directory listing found to be `listed`
    // (OpenImageFile), and reads what comes before the pixels: fills `desc`,
    // makes room in `block` for desc.paletteBytes + desc.pixelBytes bytes
    // and puts the palette at its start. Returns kBitmapLoaded, or what
    // ReadBitmapInto returns for a file it refuses, with `findings` telling
    // why; of a file taken, `findings` tells what the pack does not keep.
    // Nothing is asked of memory for pixels that the image's compressed data
    // cannot hold.
    int Begin(const wchar_t* path, os::FileKind listed, BitmapBlock& block, BitmapDesc& desc,
              BitmapFindings& findings);
    // The same from `bytes`, which stay the caller's until DecodePixels.
    int Begin(ByteSource& bytes, BitmapBlock& block, BitmapDesc& desc, BitmapFindings& findings);

    // Once Begin took the file: decodes the pixels into the block behind its
    // palette and closes the file. False when the file turns out damaged;
    // `findings` then says so in libpng's words. Damaged ancillary chunks
    // behind the pixels are added to `findings` either way.
    bool DecodePixels(BitmapFindings& findings);

private:
    int BeginReading(ByteSource& bytes, BitmapBlock& block, BitmapDesc& desc, BitmapFindings& findings);

    struct Library;
    std::unique_ptr<Library> library;
};

// Both steps at once, as ReadBitmapInto reads a BMP file.
int ReadPngInto(ByteSource& bytes, BitmapBlock& block, BitmapDesc& desc, BitmapFindings& findings);
int ReadPngInto(const wchar_t* path, BitmapBlock& block, BitmapDesc& desc, BitmapFindings& findings);
