// A bitmap file read again, its headers only, to tell the user what the
// reader refused in it or what the pack will lose of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "bitmap/bitmap_header_format.h"

struct BitmapFileStart {
    // The file's first bytes: the file header and up to a 124-byte
    // information header; fewer when the file is shorter.
    std::uint8_t bytes[kFileHeaderBytes + kVersion5HeaderSize] = {};
    std::size_t count = 0;
    std::uint64_t fileBytes = 0;  // the file's length

    bool Holds(std::size_t bytesFromStart) const { return count >= bytesFromStart; }
    // Meaningful only where Holds covers them.
    BitmapFileHeader FileHeader() const { return DecodeFileHeader(bytes); }
    std::uint32_t HeaderSize() const { return GetField(bytes + kFileHeaderBytes, kHeaderSizeField); }
    const std::uint8_t* InfoHeaderBytes() const { return bytes + kFileHeaderBytes; }
};

// False, with the reason ("No such file or directory", "it is a directory"),
// when the file cannot be opened or read.
bool ReadBitmapFileStart(const wchar_t* path, BitmapFileStart& start, std::string& reason);
