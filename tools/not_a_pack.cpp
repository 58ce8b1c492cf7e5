/*
 * Turns a check result into a one-line guess at what a file is, from its first four bytes. They
 * are compared with a table of known signatures, and shown in hex when none matches. The result is
 * empty unless the check found a wrong magic together with some other problem.
 */
#include "tools/not_a_pack.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The first bytes of the formats most often mistaken for a pack.
struct KnownStart {
    const char* bytes;
    std::size_t count;
    const char* shown;
    const char* guess;
};

// No count may exceed 4, the bytes NotAPackReason reads, or memcmp would run past its buffer.
const KnownStart kKnownStarts[] = {
    {"BM", 2, "BM", "a bitmap"},
    {"\x89PNG", 4, "89 50 4E 47", "a PNG image"},
    {"\xFF\xD8\xFF", 3, "FF D8 FF", "a JPEG image"},
    {"GIF8", 4, "GIF8", "a GIF image"},
    {"PK\x03\x04", 4, "PK", "a zip archive"},
};

std::string Hex(const std::uint8_t* bytes, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        char byte[4];
        // A later byte such as 0x42 gives " 42", three characters and the terminator, which
        // exactly fill the buffer.
        std::snprintf(byte, sizeof byte, i == 0 ? "%02X" : " %02X", bytes[i]);
        text += byte;
    }
    return text;
}

}  // namespace

std::string NotAPackReason(PackBytes& file, const CheckedPack& pack) {
    const bool badMagic = std::any_of(pack.problems.begin(), pack.problems.end(),
                                      [](const PackProblem& p) { return p.fault == PackFault::kBadMagic; });
    if (!badMagic || pack.problems.size() < 2)
        return "";
    std::uint8_t start[4] = {};
    if (!file.Read(0, start, sizeof start))
        return "not a pack";
    for (const KnownStart& known : kKnownStarts) {
        if (std::memcmp(start, known.bytes, known.count) == 0)
            return std::string("not a pack: it starts with ") + known.shown + ", " + known.guess + "?";
    }
    return "not a pack: it starts with " + Hex(start, sizeof start);
}
