// Writing an 8-bit RGB PNG picture row by row through libpng, so that only
// one row is ever held, however tall the picture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "os/types.h"

class PngRows {
public:
    // Writes to `file`, which the caller opens and closes.
    explicit PngRows(os::FileHandle file);
    ~PngRows();
    PngRows(const PngRows&) = delete;
    PngRows& operator=(const PngRows&) = delete;

    // Each false when libpng or a write failed; nothing more is written then.
    bool Begin(std::uint32_t width, std::uint32_t height);
    bool WriteRow(const std::uint8_t* rgb);  // width × 3 bytes, top row first
    bool Finish();

    // Why the last call failed: libpng's message, empty for a failed write
    // (whose reason os::LastFailureText() gives).
    const std::string& Failure() const { return failure; }

private:
    struct Library;
    std::unique_ptr<Library> library;
    os::FileHandle file;
    std::string failure;
};
