// Why the conversion left an image out, in a user's words, from what the
// reader found: "not a BMP file (it is a PNG image)", "the pixel data is cut
// short (10 of 48 bytes)".
#pragma once

#include <string>

#include "bitmap/bitmap_findings.h"
#include "pack/image_files.h"

// `taken`: the files the conversion takes, which decide how a PNG image
// named like a bitmap can be packed.
std::string LeftOutReason(const BitmapFindings& findings, ImageFiles taken);
