#pragma once
// How the PNG reader and the sheet's PNG writer take libpng's reports:
// an error's text is kept in the buffer given as libpng's error pointer and
// the call jumps back to the setjmp that led to it; warnings (an unknown
// profile, a damaged ancillary chunk it skips) change nothing either writes.
//
// Because of that long jump, every call into libpng goes through a function
// whose frame holds nothing that a jump over it would fail to destroy.

#include <png.h>

#include <cstddef>
#include <cstdio>

namespace libpng_messages {

constexpr std::size_t kMessageBytes = 200;

inline void KeepAndJump(png_structp png, png_const_charp message) {
    std::snprintf(static_cast<char*>(png_get_error_ptr(png)), kMessageBytes, "%s", message);
    png_longjmp(png, 1);
}

inline void Ignore(png_structp, png_const_charp) {}

}  // namespace libpng_messages
