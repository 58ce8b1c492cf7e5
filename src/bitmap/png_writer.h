// Writing a PNG picture row by row through libpng, so that only one row is
// ever held, however tall the picture: 8-bit RGB, or a palette picture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "os/types.h"

// How hard the picture is compressed.
enum class PngPreset {
    kFast,  // looked at once and thrown away (a contact sheet)
    kKept,  // a file that is kept: level 9, the filters libpng chooses
};

class PngWriter {
public:
    // Writes to `file`, which the caller opens and closes.
    PngWriter(os::FileHandle file, PngPreset preset);
    ~PngWriter();
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    // Each false when libpng or a write failed; nothing more is written then.
    bool Begin(std::uint32_t width, std::uint32_t height);
    // A palette picture of 1, 2, 4 or 8 bits a pixel; `palette` holds
    // `entries` colours (1 to 2^bitDepth) of red, green and blue.
    bool BeginPalette(std::uint32_t width, std::uint32_t height, int bitDepth, const std::uint8_t* palette,
                      int entries);
    // Width × 3 bytes, or the packed indices of a palette picture; top row first.
    bool WriteRow(const std::uint8_t* row);
    bool Finish();

    // Why the last call failed: libpng's message, empty for a failed write
    // (whose reason os::LastFailure() gives).
    const std::string& Failure() const { return failure; }

private:
    struct Library;
    bool Start(std::uint32_t width, std::uint32_t height, int bitDepth, const std::uint8_t* palette,
               int entries);
    std::unique_ptr<Library> library;
    os::FileHandle file;
    PngPreset preset;
    std::string failure;
};
