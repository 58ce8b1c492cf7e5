// The warnings of a conversion: what the pack will do that its maker may not
// expect, one line each on standard error, the pack unchanged.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bitmap/bitmap_findings.h"

// An image that went into the pack, as the conversion met it.
struct PackedImage {
    std::wstring path;
    std::int32_t id = 0;
    BitmapFindings findings;
};

// Warns about the images that went into the pack, in their order: a name
// without a number (element 0), a number read after blanks, with a sign or
// held at the 32-bit range's end, an element that several files give, and
// an alpha mask or PNG transparency or precision that the pack drops, or a
// damaged ancillary PNG chunk ignored; and notes a header that only the
// Windows program would leave out. Returns how many warnings were given (a
// note is none).
int WarnAboutPackedImages(const std::vector<PackedImage>& images, std::FILE* err);
