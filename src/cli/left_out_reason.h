// Why the conversion left an image out, in a user's words, from the
// reader's result and the file's headers read again: "not a BMP file (it is
// a PNG image)", "the pixel data is cut short (10 of 48 bytes)".
#pragma once

#include <string>

#include "bitmap/bitmap_reader.h"

// `readResult` is what ReadBitmapFile returned for `path` with `headers`, or
// kBitmapLoaded for an image read whole that memory then ran short for.
std::string LeftOutReason(const wchar_t* path, int readResult, BitmapHeaders headers);
