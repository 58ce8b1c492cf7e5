// The first bytes of the formats most often mistaken for another: a bitmap
// listed as a pack, a PNG image renamed to ".bmp".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct KnownFileStart {
    const char* bytes;
    std::size_t count;
    const char* shown;  // the bytes as a user would recognise them
    const char* guess;  // "a PNG image"
};

// The known format that the `count` bytes at `start` begin with, or null.
const KnownFileStart* FindKnownFileStart(const std::uint8_t* start, std::size_t count);

// "89 50 4E 47": bytes in hexadecimal, as a hex dump shows them.
std::string HexBytes(const std::uint8_t* bytes, std::size_t count);
