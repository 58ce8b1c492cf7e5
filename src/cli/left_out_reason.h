// Why the conversion left an image out, in a user's words, from what the
// reader found: "not a BMP file (it is a PNG image)", "the pixel data is cut
// short (10 of 48 bytes)".
#pragma once

#include <string>

#include "bitmap/bitmap_findings.h"

std::string LeftOutReason(const BitmapFindings& findings);
