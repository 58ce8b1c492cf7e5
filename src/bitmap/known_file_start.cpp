/*
 * Recognises a file format by its leading bytes, taking the first matching table row, and spells
 * bytes out as hexadecimal text.
 */
#include "bitmap/known_file_start.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

const KnownFileStart kKnownStarts[] = {
    {"BM", 2, "BM", "a bitmap"},
    {"\x89PNG", 4, "89 50 4E 47", "a PNG image"},
    {"\xFF\xD8\xFF", 3, "FF D8 FF", "a JPEG image"},
    {"GIF8", 4, "GIF8", "a GIF image"},
    {"PK\x03\x04", 4, "PK", "a zip archive"},
};

}  // namespace

const KnownFileStart* FindKnownFileStart(const std::uint8_t* start, std::size_t count) {
    for (const KnownFileStart& known : kKnownStarts) {
        // The length is tested first, so memcmp reads no more than `count` bytes; a shorter start
        // simply fails to match.
        if (count >= known.count && std::memcmp(start, known.bytes, known.count) == 0)
            return &known;
    }
    return nullptr;
}

std::string HexBytes(const std::uint8_t* bytes, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        // Room for a space, two digits and the terminating zero.
        char byte[4];
        std::snprintf(byte, sizeof byte, i == 0 ? "%02X" : " %02X", bytes[i]);
        text += byte;
    }
    return text;
}
