// Writes a bitmap into a scratch folder whose path has blanks and Cyrillic
// letters, reads it with out-parameters and description set to recognisable
// values, and checks after every read that no handle to the file is left.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "bitmap/bitmap_reader.h"
#include "support/bmp_writer.h"
#include "support/temp_directory.h"

// Where the parts of a built file begin: the information header, and the
// palette behind a core or a 40-byte header.
constexpr std::size_t kHeaderAt = kFileHeaderBytes;
constexpr std::size_t kCorePaletteAt = kFileHeaderBytes + kCoreHeaderSize;
constexpr std::size_t kInfoPaletteAt = kFileHeaderBytes + kInfoHeaderSize;

struct ReadOutcome {
    int result = 0;
    ByteBlock pixels;
    ByteBlock palette;
    BitmapDesc desc;
    // What the out-parameters held before the call.
    const std::uint8_t* pixelsBefore = nullptr;
    const std::uint8_t* paletteBefore = nullptr;

    Bytes PixelBytes() const { return Bytes(pixels.get(), pixels.get() + desc.pixelBytes); }
    Bytes PaletteBytes() const { return Bytes(palette.get(), palette.get() + desc.paletteBytes); }
};

// Every field different and none 0, so that a field written by mistake shows.
BitmapDesc SentinelDesc();

class BitmapReadTest : public ::testing::Test {
protected:
    ReadOutcome Read(const BmpSpec& bmp) { return ReadBytes(BuildBmp(bmp)); }
    ReadOutcome ReadBytes(const Bytes& file);
    ReadOutcome ReadPath(const std::filesystem::path& path);

    void ExpectSameReadIntoOneBlock(const std::wstring& path, const ReadOutcome& outcome);
    // A failure leaves out-parameters and description as the caller set them.
    static void ExpectUntouched(const ReadOutcome& outcome);

    // The header kinds the reads take.
    BitmapHeaders headers = BitmapHeaders::kClassic;

    TempDirectory folder{L"Скины тест"};
    const std::filesystem::path bitmapPath = folder.Child(L"кнопка 12.bmp");
};
